// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace pictarn {

// What FFmpeg's libraries read of a clip: its first picture and its length. Only the clip
// containers handhelds wrote are opened (MP4/3GP/3G2, ASF, AVI) and only from a local file.
// Built without FFmpeg, nothing is read.
struct VideoFrame {
    QImage image;                        // null when no picture decodes
    std::optional<qint64> milliseconds;  // the container's length, when it gives one
};

// Frames of handheld clips are small; a larger one is scaled down to this box.
inline constexpr int VideoFrameMaximumSide = 1280;

bool videoFramesAvailable();
VideoFrame readFirstVideoFrame(const QString &path);

} // namespace pictarn
