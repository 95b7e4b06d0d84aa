// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/VideoFiles.h"

#include "records/PathUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pictarn {

// Tells clips from other files by name alone, and makes the pictures and the text that stand for a
// clip. videoPlaceholder fills a dark frame, passes it through withFilmStripMark and paints the
// play mark over the result. durationText is plain arithmetic, and nothing here opens a clip.
const QStringList &videoFileExtensions()
{
    static const QStringList extensions = {QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("asf"),
                                           QStringLiteral("avi"), QStringLiteral("mp4")};
    return extensions;
}

bool isVideoFileName(const QString &fileName)
{
    // AppleDouble companions carry the extension of the file they belong to but hold only its
    // metadata.
    if (isAppleDoubleName(fileName))
        return false;
    return videoFileExtensions().contains(fileExtension(fileName).toLower());
}

QImage withFilmStripMark(QImage image)
{
    if (image.isNull())
        return image;
    // QPainter cannot draw on every format, indexed ones among them, so the image is converted
    // first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The painter works in logical units: 200 pixels at a ratio of 2 are 100 units wide.
    const qreal w = image.width() / image.devicePixelRatio();
    const qreal h = image.height() / image.devicePixelRatio();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A row of holes in a band along the top and the bottom.
    const qreal band = h / 6.0;
    const qreal hole = band * 0.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(15, 15, 15));
    painter.drawRect(QRectF(0, 0, w, band));
    painter.drawRect(QRectF(0, h - band, w, band));
    painter.setBrush(QColor(200, 200, 200));
    // For 48 x 36 the band is 6 and a hole 3, so holes start at 1.5, 7.5 and so on up to 43.5:
    // eight in each row, none cut at the right edge.
    for (qreal x = hole * 0.5; x + hole <= w; x += hole * 2) {
        painter.drawRect(QRectF(x, (band - hole) / 2, hole, hole));
        painter.drawRect(QRectF(x, h - band + (band - hole) / 2, hole, hole));
    }
    return image;
}

QImage videoPlaceholder(qreal width, qreal height)
{
    const int w = std::max(8, int(std::ceil(width)));
    const int h = std::max(8, int(std::ceil(height)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    image = withFilmStripMark(image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The play mark.
    const qreal size = std::min(w, h) * 0.3;
    const QPointF centre(w / 2.0, h / 2.0);
    QPainterPath play;
    // In a 100 x 100 frame size is 30, which puts the corners at (38, 35), (68, 50) and (38, 65).
    play.moveTo(centre + QPointF(-size * 0.4, -size * 0.5));
    play.lineTo(centre + QPointF(size * 0.6, 0));
    play.lineTo(centre + QPointF(-size * 0.4, size * 0.5));
    play.closeSubpath();
    painter.setBrush(QColor(230, 230, 230));
    painter.drawPath(play);
    return image;
}

QString durationText(qint64 milliseconds)
{
    // Rounds to the nearest second, with negative lengths shown as zero: 12,499 gives 0:12 and
    // 12,500 gives 0:13.
    const qint64 seconds = std::max<qint64>(0, (milliseconds + 500) / 1000);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace pictarn
