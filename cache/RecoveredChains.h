// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSet>
#include <QString>

namespace pictarn {

class PalmDB;

// The first data records the sound definitions of an image library's main database name:
// records long enough for a definition, of a size a stream can have, with a first record.
// Records that cannot be read name nothing; without a main database nothing is named.
QSet<quint32> namedChainStarts(const PalmDB *mainDB);

// The photos an image library holds in chains no definition names, counted without
// assembling any: the chains whose first piece begins as a JPEG or a raw bitmap does.
quint32 countRecoveredChains(const QString &backupsFolder);

} // namespace pictarn
