// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoDrag.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

namespace pictarn {

// Only prepares the drag; the caller starts it. The drag takes ownership of the data in
// setMimeData(). A 160x120 thumbnail gets its hot spot at (80, 60).
QDrag *newPhotoDrag(QObject *source, QMimeData *data, const CachedPhotoPtr &photo)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    if (photo) {
        const QImage thumbnail = photo->thumbnail();
        drag->setPixmap(QPixmap::fromImage(thumbnail));
        drag->setHotSpot(QPoint(thumbnail.width() / 2, thumbnail.height() / 2));
    }
    return drag;
}

} // namespace pictarn
