// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImageIOHandler>

#include <memory>

class QIODevice;

namespace pictarn {

// A reading handler from Qt's JPEG plugin, or null when the plugin is not installed.
// QImageReader looks its plugin up under one lock for every image it opens, which costs
// more than a small photo takes to decode and keeps the build's workers waiting on each
// other; the plugin here is found once and asked for handlers directly.
std::unique_ptr<QImageIOHandler> createJpegHandler(QIODevice *device);

} // namespace pictarn
