// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The reference for the cache build's speed: libjpeg-turbo decoding each stream at the
// smallest M/8 scale that still covers 48 x 36, then a box filter down to 48 x 36.

#include <QByteArray>
#include <QImage>

#include <vector>

namespace pictarn::bench {

// One stream to a 48 x 36 thumbnail; a null image when libjpeg refuses the stream.
QImage referenceThumbnail(const QByteArray &jpeg);
// One stream decoded at full size.
QImage referenceFullDecode(const QByteArray &jpeg);

// Seconds for the loop over every stream, on `threads` threads (1: the calling thread).
double referenceSeconds(const std::vector<QByteArray> &streams, int threads);

} // namespace pictarn::bench
