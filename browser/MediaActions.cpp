// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/MediaActions.h"

#include "browser/PhotoSelection.h"
#include "records/PathUtils.h"
#include "records/VideoFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QPainter>

namespace pictarn {

// Offers the current photo's voice caption for playing from a menu, and draws a clip's length onto
// its preview image. The selection is held by reference, so it must outlive this object. The
// command's state is recomputed at construction and whenever the menu is about to show, while a
// failed hand-over to the desktop ends in noPlayer().
MediaActions::MediaActions(const PhotoSelection &selection, QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_selection(selection)
{
    //: Edit menu: hands the selected photo's voice caption to the desktop's player
    m_playCaption = menu->addAction(qtTrId("PlayVoiceCaption"), this, &MediaActions::playVoiceCaption);
    m_playCaption->setObjectName(QStringLiteral("playVoiceCaption"));
    connect(menu, &QMenu::aboutToShow, this, &MediaActions::update);
    update();
}

void MediaActions::update()
{
    const CachedPhotoPtr photo = m_selection.currentPhoto();
    m_playCaption->setEnabled(photo && !photo->captionPath().isEmpty());
}

bool MediaActions::playVoiceCaption()
{
    // Asked again here rather than relying on the action's state; a missing photo or caption
    // returns false without emitting noPlayer().
    const CachedPhotoPtr photo = m_selection.currentPhoto();
    if (!photo || photo->captionPath().isEmpty())
        return false;
    if (play(photo->captionPath()))
        return true;
    emit noPlayer();
    return false;
}

bool MediaActions::play(const QString &path)
{
    return QDesktopServices::openUrl(fileUrl(path));
}

QImage videoPreview(const CachedPhoto &clip)
{
    QImage image = clip.image();
    const std::optional<qint64> length = clip.durationMilliseconds();
    if (!length)
        return image;
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(image.height() / 12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A 320x240 image gets 20-pixel text ending 16 pixels from the right edge and 48 above the
    // bottom.
    const QRect area = image.rect().adjusted(0, 0, -image.width() / 20, -image.height() / 5);
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, durationText(*length));
    return image;
}

} // namespace pictarn
