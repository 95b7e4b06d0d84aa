// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/TransferTypes.h"

#include "records/ImageExt.h"

namespace pictarn {

// Leaves the writing to encodedImage, whose result, empty or not, goes back unchanged.
QByteArray uncompressedTIFFData(const QImage &image)
{
    return encodedImage(image, QByteArrayLiteral("tiff"), -1, 0);
}

} // namespace pictarn
