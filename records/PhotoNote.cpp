// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PhotoNote.h"

#include "records/JpegStructure.h"
#include "records/PalmText.h"

namespace pictarn {

namespace {

constexpr QByteArrayView NoteTag("NOTE");
constexpr QByteArrayView TrailerTag("ARCPHOTOBASE");
constexpr qsizetype NoteHeaderSize = 4 + 8;
constexpr qsizetype TrailerEndSize = 12 + 8;

} // namespace

QString noteFromStream(QByteArrayView stream)
{
    // Most streams carry no trailer: the end is looked at before the JPEG data is walked.
    if (stream.size() < NoteHeaderSize + TrailerEndSize
        || stream.sliced(stream.size() - TrailerEndSize, TrailerTag.size()) != TrailerTag)
        return {};
    const qsizetype trailerEnd = stream.size() - TrailerEndSize;
    // The trailer follows the picture: a "NOTE" inside the JPEG data, or in the text
    // itself, is never taken for its start.
    const std::optional<qsizetype> pictureEnd = jpegDataEnd(stream);
    if (!pictureEnd || *pictureEnd > trailerEnd)
        return {};
    const QByteArrayView trailer = stream.sliced(*pictureEnd, trailerEnd - *pictureEnd);
    const qsizetype tag = trailer.indexOf(NoteTag);
    if (tag < 0 || trailer.size() - tag < NoteHeaderSize)
        return {};
    const QByteArrayView textAndPadding = trailer.sliced(tag + NoteHeaderSize);
    const qsizetype zero = textAndPadding.indexOf('\0');
    if (zero <= 0)
        return {};
    return stringWithPalmBytes(textAndPadding.first(zero));
}

} // namespace pictarn
