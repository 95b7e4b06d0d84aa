// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QSet>

#include <vector>

namespace pictarn {

class PalmDB;

// The chains of an image library's image database read without their definitions: each
// data record names the next record of its photo (0 at the last), so a record no other
// record names begins a chain.
struct ImageChainLimits {
    static constexpr quint32 MaximumStreamSize = 16777215; // 2^24 - 1
};

struct ImageChain {
    quint32 firstUID = 0;
    quint8 category = 0; // of the first record's entry
    // The pieces in chain order, cut after a JPEG's end-of-image marker or to a raw
    // bitmap's length; empty when they are neither.
    QByteArray stream;
};

struct ImageChainScan {
    // Every chain of the database, by the index of its first record.
    int chains = 0;
    // The chains no sound definition names that hold a photo, in the same order.
    std::vector<ImageChain> unnamed;
};

// Assembles every chain whose first record no other record names as its next and that is
// not in `namedFirstUIDs`. A chain stops at a record already read (by it or another chain),
// at a missing or too short record, or at 2^24 - 1 bytes; the scan reads each record at most
// twice and never outside the database. Records that cannot be read are left out.
ImageChainScan scanImageChains(const PalmDB &imageDB, const QSet<quint32> &namedFirstUIDs);

// The chains scanImageChains() would look at whose first piece begins as a photo, counted
// from the first bytes of each record only.
int countUnnamedPhotoChains(const PalmDB &imageDB, const QSet<quint32> &namedFirstUIDs);

// The pieces of a chain as a photo stream: a JPEG cut after its end-of-image marker (kept
// whole when it breaks off before one), a raw 160 x 120 bitmap cut to its length; nothing
// for anything else.
QByteArray photoStreamOfChain(const QByteArray &pieces);

} // namespace pictarn
