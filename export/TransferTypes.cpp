// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/TransferTypes.h"

#include <QBuffer>
#include <QImageWriter>

namespace pictarn {

QByteArray uncompressedTIFFData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(0);
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace pictarn
