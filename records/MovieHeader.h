// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

namespace pictarn {

// The movie header ("mvhd") of an ISO media file (3GP, 3G2, MP4): boxes of a 32-bit
// big-endian size and a four-character type (size 1: a 64-bit size follows; size 0: the box
// runs to the end of the file); "mvhd" lies in the top-level "moov" box.
struct MovieHeader {
    static constexpr int BoxHeaderSize = 8;
    static constexpr int LargeBoxHeaderSize = 16;
    // Version 0: version and flags (4), creation and modification time (4 each),
    // timescale (4), duration (4). Version 1: the times and the duration take 8 bytes.
    static constexpr int Version0Size = 20;
    static constexpr int Version1Size = 32;
    // Boxes looked at before giving up, so a file of tiny boxes costs little.
    static constexpr int MaximumBoxes = 4096;

    int version = 0;
    // Seconds since 1904-01-01 00:00:00 UTC; 0 when the file does not say.
    quint64 creationTime = 0;
    quint32 timescale = 0;
    quint64 duration = 0;

    // The length in milliseconds; nothing without a timescale.
    std::optional<qint64> durationMilliseconds() const;

    // Reads the header out of the body of an "mvhd" box; nothing when it is cut short or
    // of an unknown version.
    static std::optional<MovieHeader> fromBox(QByteArrayView body);
};

// Finds and reads the movie header of the file. Nothing when the file is no ISO media file,
// has none, or its boxes run past its end.
std::optional<MovieHeader> readMovieHeader(QIODevice &file);
std::optional<MovieHeader> readMovieHeader(QByteArrayView bytes);
std::optional<MovieHeader> readMovieHeaderFromFile(const QString &path);

} // namespace pictarn
