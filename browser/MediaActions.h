// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QImage>
#include <QObject>

class QAction;
class QMenu;

namespace pictarn {

class PhotoSelection;

// What the selected item brings besides a picture: a photo's voice caption is listened to,
// handed to the desktop's player for its type (a clip plays through Open in Image Viewer,
// which is Play for a clip).
class MediaActions : public QObject
{
    Q_OBJECT
public:
    // Adds Play Voice Caption to `menu`; it follows the selection's current photo.
    MediaActions(const PhotoSelection &selection, QMenu *menu, QObject *parent = nullptr);

    QAction *playVoiceCaptionAction() const { return m_playCaption; }
    // Enables the command for the current photo.
    void update();

    bool playVoiceCaption();
    // Hands the file to the desktop's program for its type, read where it lies.
    static bool play(const QString &path);

signals:
    // The desktop had no program for the file.
    void noPlayer();

private:
    const PhotoSelection &m_selection;
    QAction *m_playCaption = nullptr;
};

// The preview of a clip: its placeholder with its length written on it.
QImage videoPreview(const CachedPhoto &clip);

} // namespace pictarn
