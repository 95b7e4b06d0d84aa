// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/RecordReader.h"

#include <optional>

namespace pictarn {

// The fixed part of an image library definition record, little-endian. The name runs
// from the record's start up to its first zero byte.
struct ImageDefinitionHeader {
    static constexpr int MinimumSize = 68; // 120 bytes normally
    static constexpr int FirstPieceUIDOffset = 40;
    static constexpr int CaptureTimeOffset = 56;
    static constexpr int StreamSizeOffset = 60;

    quint32 firstPieceUID = 0;
    quint32 captureTime = 0;
    quint32 streamSize = 0;

    // Nothing when the record is shorter than MinimumSize.
    static std::optional<ImageDefinitionHeader> read(const RecordReader &record)
    {
        if (record.size() < MinimumSize)
            return std::nullopt;
        return ImageDefinitionHeader{*record.le32(FirstPieceUIDOffset), *record.le32(CaptureTimeOffset),
                                     *record.le32(StreamSizeOffset)};
    }
};

// One piece of an image library stream: the unique ID of the next piece (0 at the last),
// little-endian, then the piece's bytes.
struct ImagePieceHeader {
    static constexpr int NextPieceUIDOffset = 0;
    static constexpr int Size = 4;

    quint32 nextPieceUID = 0;

    static std::optional<ImagePieceHeader> read(const RecordReader &record)
    {
        if (record.size() < Size)
            return std::nullopt;
        return ImagePieceHeader{*record.le32(NextPieceUIDOffset)};
    }
};

// The fixed part of a Photos database catalogue record, big-endian. The name, of
// NameLength bytes, starts NameOffset bytes after the fixed part.
struct CatalogueHeader {
    static constexpr int MinimumSize = 40;
    static constexpr int CaptureTimeOffset = 8;
    static constexpr int NameLengthOffset = 22;
    static constexpr int NameOffsetOffset = 36;

    quint32 captureTime = 0;
    quint8 nameLength = 0;
    quint32 nameOffset = 0;

    // Nothing when the record is shorter than MinimumSize.
    static std::optional<CatalogueHeader> read(const RecordReader &record)
    {
        if (record.size() < MinimumSize)
            return std::nullopt;
        return CatalogueHeader{*record.be32(CaptureTimeOffset), *record.u8(NameLengthOffset),
                               *record.be32(NameOffsetOffset)};
    }
};

} // namespace pictarn
