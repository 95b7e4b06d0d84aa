// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pictarn {

// A voice caption recorded for a card photo, kept beside it as NAME.jpg.amr (AMR narrowband:
// "#!AMR\n", then frames of 20 ms whose first byte gives their size) or NAME.jpg.qcp (a RIFF
// file of form "QLCM" whose "fmt " chunk gives the block size and sampling rate and whose
// "vrat" chunk counts the packets, one block each).
enum class CaptionFormat { Amr, Qcp };

struct VoiceCaption {
    CaptionFormat format = CaptionFormat::Amr;
    // Nothing when the file does not say.
    std::optional<qint64> durationMilliseconds;
};

struct VoiceCaptionLimits {
    // Minutes of speech take a few hundred kilobytes; a caption is read whole.
    static constexpr qint64 MaximumSize = 16 * 1024 * 1024;
    static constexpr int AmrFrameMilliseconds = 20;
    static constexpr int RiffHeaderSize = 12;
    static constexpr int ChunkHeaderSize = 8;
    static constexpr int QcpBlockSizeOffset = 104; // in the "fmt " chunk
    static constexpr int QcpSamplingRateOffset = 106;
    static constexpr int QcpPacketCountOffset = 4; // in the "vrat" chunk
    static constexpr int MaximumChunks = 256;
};

// What the bytes are; nothing when they are neither an AMR nor a QCP file.
std::optional<VoiceCaption> readVoiceCaption(QByteArrayView bytes);
// The same for a file; nothing when it cannot be read or is too large for a caption.
std::optional<VoiceCaption> readVoiceCaptionFile(const QString &path);

// The caption file names that belong to a photo file name: "NAME.jpg" has "NAME.jpg.amr"
// and "NAME.jpg.qcp".
bool isVoiceCaptionName(const QString &fileName);
// The photo file a caption belongs to ("NAME.jpg" for "NAME.jpg.amr").
QString captionedFileName(const QString &captionFileName);

} // namespace pictarn
