// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace pictarn {

// The extensions of the video clips handhelds recorded: 3GP (GSM models), 3G2 (CDMA
// models), ASF (Zire 72), AVI and MP4. Matched in any letter case.
const QStringList &videoFileExtensions();
bool isVideoFileName(const QString &fileName);

// The image with a film strip's holes along its top and bottom: the mark of a clip.
QImage withFilmStripMark(QImage image);

// A clip's placeholder: a dark frame with a film strip's holes along its top and bottom
// and a play mark in the middle.
QImage videoPlaceholder(qreal width, qreal height);

// "0:12", "1:02:03": a length as minutes and seconds (hours only when it has some).
QString durationText(qint64 milliseconds);

} // namespace pictarn
