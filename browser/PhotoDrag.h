// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

class QDrag;
class QMimeData;
class QObject;

namespace pictarn {

// A drag of `data` from `source` that shows the photo's thumbnail centred under the
// pointer (nothing without a photo). Qt owns the drag from exec() on and deletes it once
// the target has its data: on X11 the target asks for the data after exec() has returned.
QDrag *newPhotoDrag(QObject *source, QMimeData *data, const CachedPhotoPtr &photo);

} // namespace pictarn
