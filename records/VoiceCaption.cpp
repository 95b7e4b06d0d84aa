// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/VoiceCaption.h"

#include "records/PhotoDecoder.h"
#include "records/RecordReader.h"

namespace pictarn {

namespace {

// Recognises AMR and QCP recordings by their leading bytes and works out their length from the
// frame or chunk headers, without decoding sound. readVoiceCaption picks the format and the
// matching duration function; a recognised recording whose length cannot be found is still
// returned, without a duration. readVoiceCaptionFile feeds it the bytes of a file, while the last
// two functions look at names only.
const QByteArrayView AmrMagic("#!AMR\n");

// Bytes of an AMR narrowband frame, its header byte included, by frame type; 0 for the
// reserved types, which end the count.
constexpr int AmrFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 6, 6, 6, 0, 0, 0, 1};

std::optional<qint64> amrDuration(QByteArrayView bytes)
{
    qint64 frames = 0;
    qsizetype at = AmrMagic.size();
    while (at < bytes.size()) {
        // The frame type sits in bits 3 to 6 of the header byte: 0x3C gives type 7, a frame of 32
        // bytes.
        const int size = AmrFrameSizes[(quint8(bytes[at]) >> 3) & 0x0F];
        // A size of zero would never advance the loop, and a last frame that is cut short is not
        // counted.
        if (size == 0 || size > bytes.size() - at)
            break;
        at += size;
        ++frames;
    }
    if (frames == 0)
        return std::nullopt;
    return frames * VoiceCaptionLimits::AmrFrameMilliseconds;
}

std::optional<qint64> qcpDuration(QByteArrayView bytes)
{
    const RecordReader reader(bytes);
    std::optional<quint32> blockSize;
    std::optional<quint32> samplingRate;
    std::optional<quint32> packets;
    qsizetype at = VoiceCaptionLimits::RiffHeaderSize;
    // The limit bounds the work on data made of a great many tiny chunks.
    for (int chunks = 0; chunks < VoiceCaptionLimits::MaximumChunks; ++chunks) {
        const std::optional<QByteArrayView> id = reader.bytes(at, 4);
        const std::optional<quint32> length = reader.le32(at + 4);
        if (!id || !length)
            break;
        const qsizetype body = at + VoiceCaptionLimits::ChunkHeaderSize;
        // A declared length that runs past the end is cut to the bytes present, so fields that are
        // there can still be read.
        const RecordReader chunk(reader.bytes(body, std::min<qsizetype>(*length, bytes.size() - body)).value_or(QByteArrayView()));
        if (*id == QByteArrayView("fmt ")) {
            const std::optional<QByteArrayView> block = chunk.bytes(VoiceCaptionLimits::QcpBlockSizeOffset, 2);
            const std::optional<QByteArrayView> rate = chunk.bytes(VoiceCaptionLimits::QcpSamplingRateOffset, 2);
            // Both values are taken together or not at all, so they come from the same chunk.
            if (block && rate) {
                blockSize = qFromLittleEndian<quint16>(block->data());
                samplingRate = qFromLittleEndian<quint16>(rate->data());
            }
        } else if (*id == QByteArrayView("vrat")) {
            packets = chunk.le32(VoiceCaptionLimits::QcpPacketCountOffset);
        }
        // Chunks are padded to an even length.
        at = body + qsizetype(*length) + (*length & 1);
        if (at >= bytes.size())
            break;
    }
    // A zero rate would divide by zero below. With 50 packets, a block size of 160 and a rate of
    // 8000, the length is 50 * 160 * 1000 / 8000 = 1000 milliseconds; the 64-bit product cannot
    // overflow, as it stays below 2^58.
    if (!blockSize || !samplingRate || !packets || *samplingRate == 0 || *blockSize == 0 || *packets == 0)
        return std::nullopt;
    // A length that rounds to no millisecond says nothing a listener could use.
    const qint64 milliseconds = qint64(*packets) * *blockSize * 1000 / *samplingRate;
    if (milliseconds <= 0)
        return std::nullopt;
    return milliseconds;
}

} // namespace

std::optional<VoiceCaption> readVoiceCaption(QByteArrayView bytes)
{
    if (bytes.startsWith(AmrMagic))
        return VoiceCaption{CaptionFormat::Amr, amrDuration(bytes)};
    // The size test comes first because slicing needs the bytes to exist.
    if (bytes.size() >= VoiceCaptionLimits::RiffHeaderSize && bytes.startsWith(QByteArrayView("RIFF"))
        && bytes.sliced(8, 4) == QByteArrayView("QLCM"))
        return VoiceCaption{CaptionFormat::Qcp, qcpDuration(bytes)};
    return std::nullopt;
}

std::optional<VoiceCaption> readVoiceCaptionFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openRegularFile(path);
    // The size is checked before reading, so an oversized file is not loaded into memory.
    if (!file || file->size() > VoiceCaptionLimits::MaximumSize)
        return std::nullopt;
    return readVoiceCaption(file->readAll());
}

bool isVoiceCaptionName(const QString &fileName)
{
    // A name that is nothing but the ending, such as ".amr", does not count.
    for (const QLatin1String ending : {QLatin1String(".amr"), QLatin1String(".qcp")})
        if (fileName.endsWith(ending, Qt::CaseInsensitive) && fileName.size() > ending.size())
            return true;
    return false;
}

QString captionedFileName(const QString &captionFileName)
{
    // Both endings are four characters long: "a.jpg.AMR" gives "a.jpg", and any other name gives a
    // null string.
    return isVoiceCaptionName(captionFileName) ? captionFileName.chopped(4) : QString();
}

} // namespace pictarn
