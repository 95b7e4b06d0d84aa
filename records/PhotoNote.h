// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace pictarn {

// The note the handheld's Photos application keeps after a photo's JPEG data:
//   "NOTE", 8 bytes, the text (Windows-1252) up to its first zero byte, zero padding,
//   "ARCPHOTOBASE" and 8 final bytes at the very end of the stream.
// A null text when the stream carries no such trailer, when the trailer is cut short
// or lacks the zero byte that ends the text, and for an empty note.
QString noteFromStream(QByteArrayView stream);

} // namespace pictarn
