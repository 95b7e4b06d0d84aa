// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pictarn {

// The data types photos travel as between applications.
inline const QString TIFFMimeType = QStringLiteral("image/tiff");
inline const QString JPEGMimeType = QStringLiteral("image/jpeg");
inline const QString FileListMimeType = QStringLiteral("text/uri-list");

// The image as an uncompressed TIFF file; empty when it cannot be written (a null image,
// or no TIFF writer on this system).
QByteArray uncompressedTIFFData(const QImage &image);

} // namespace pictarn
