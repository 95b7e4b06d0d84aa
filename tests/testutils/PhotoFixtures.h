// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Fixtures for photo record tests: image library and Photos database records built by
// the project's own PDB writer.

#include "records/CachedPhoto.h"
#include "records/PalmDB.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QSettings>

#include <memory>

namespace pictarn::testing {

// Fixed date and time formats, so list names read the same on every machine.
inline void useIsoDateFormats()
{
    QSettings settings;
    settings.setValue(QStringLiteral("shortDateFormat"), QStringLiteral("%Y-%m-%d"));
    settings.setValue(QStringLiteral("timeFormat"), QStringLiteral("%H:%M:%S"));
}

inline std::shared_ptr<PalmDB> openWritten(const tools::PdbWriter &writer)
{
    return PalmDB::dbWithBytes(writer.toBytes(), QStringLiteral("fixture.pdb"));
}

// An image database holding `stream` in chained records of `pieceSize` bytes, IDs from `firstUID`.
inline tools::PdbWriter chainedImageDB(const QByteArray &stream, int pieceSize, quint32 firstUID = 1)
{
    tools::PdbWriter writer;
    const int pieces = int((stream.size() + pieceSize - 1) / pieceSize);
    for (int i = 0; i < pieces; ++i) {
        QByteArray record(4, '\0');
        tools::putLE32(record, 0, i + 1 < pieces ? firstUID + quint32(i) + 1 : 0);
        record.append(stream.mid(qsizetype(i) * pieceSize, pieceSize));
        writer.addRecord(record, 0, firstUID + quint32(i));
    }
    return writer;
}

inline PalmRecord definitionRecord(const QByteArray &bytes, quint8 category = 0)
{
    return PalmRecord(bytes, category, 1);
}

// A handheld photo with the given capture time and name, through the image library initialiser.
inline CachedPhotoPtr photoAt(quint32 captureTime, const QByteArray &name = "photo")
{
    const QByteArray jpeg = makeJpeg(8, 8);
    auto imageDB = openWritten(chainedImageDB(jpeg, 4000));
    const QByteArray definition = tools::imageLibDefinition(name, 1, captureTime, quint32(jpeg.size()));
    return CachedPhoto::fromDefinition(definitionRecord(definition), *imageDB, {});
}

} // namespace pictarn::testing
