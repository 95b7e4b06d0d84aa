// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSet>
#include <QString>

namespace pictarn {

class PalmDB;

// What the sound definitions of an image library's main database name: records long enough
// for a definition, of a size a stream can have, with a first record. Records that cannot be
// read name nothing; without a main database nothing is named.
struct NamedChains {
    QSet<quint32> firstUIDs;
    // The first records more than one of them names: only these streams are worth sharing.
    QSet<quint32> repeatedUIDs;
    // Every non-empty record was read and is a sound definition.
    bool complete = false;
    // The bytes their streams take, each chain once, counting only chains the image
    // database holds.
    qint64 streamBytes = 0;
};
NamedChains namedChains(const PalmDB *mainDB, const PalmDB &imageDB);

// Whether the image database may hold chains no definition names: the main database is
// missing, unreadable or not wholly sound, or the image database holds more bytes than the
// named streams and the record headers account for. Reads the main database's definitions
// and nothing of the image database.
bool mayHoldUnnamedChains(const NamedChains &named, const PalmDB &imageDB, bool mainDBRead);

// The photos an image library holds in chains no definition names, counted without
// assembling any: the chains whose first piece begins as a JPEG or a raw bitmap does.
quint32 countRecoveredChains(const QString &backupsFolder);

} // namespace pictarn
