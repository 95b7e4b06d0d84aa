// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tools/sampledata/SampleData.h"

#include <QString>

#include <vector>

namespace pictarn::bench {

// Writes the photos into the user folder `user` as one store: "imagelib" (the image
// library in Backups), "photosdb" (a Photos database in Photos) or "files" (plain files in
// Photos). False on a write error.
bool writeSampleStore(const QString &user, const QString &store, const std::vector<tools::SamplePhoto> &photos);

} // namespace pictarn::bench
