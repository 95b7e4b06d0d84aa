// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What every fuzz target shares: the process set-up, the checks whose failure is a finding,
// and the folders and files a target writes its inputs into.

#include "records/CachedPhoto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace pictarn::fuzz {

// Once per process: a QCoreApplication, as pictarn-cli has (no window system, no fonts),
// settings in test mode, and Qt's warnings about damaged images silenced (they are
// expected, not findings).
void initialize();

// A broken expectation is a finding: print it and abort, so that the fuzzer keeps the input.
[[noreturn]] void fail(const char *condition, const char *file, int line);

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) \
            ::pictarn::fuzz::fail(#condition, __FILE__, __LINE__); \
    } while (false)

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Asks a photo for everything the browser shows and hands out, and checks what holds for
// every photo: a 48 x 36 thumbnail, an image (perhaps the placeholder), and for a valid
// photo a list name and, when it has an image, its size.
void exercisePhoto(CachedPhoto &photo);

// True when the name holds no control character, as every photo name must.
bool isFilteredName(const QString &name);

// A folder that lives as long as the process (under $TMPDIR) and is removed at its end.
QString processFolder();
// Writes the whole file, replacing what was there; aborts when it cannot, since a target
// that cannot lay out its files tests nothing.
void writeFile(const QString &path, const QByteArray &bytes);

// A small JPEG photo, cheap to decode.
QByteArray smallJpeg(int width, int height, quint32 seed);

} // namespace pictarn::fuzz
