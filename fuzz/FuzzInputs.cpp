// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/FuzzInputs.h"

#include <algorithm>

namespace pictarn::fuzz {

namespace {

// Packs several pieces of data into one flat byte string and cuts them out again, using length
// fields. The encoders shorten a piece that its length field could not describe, so what they
// write can be read back. The two decoders of fixed layouts refuse input shorter than its header
// or its stated length, while the edit list and the block splitter make use of whatever bytes they
// get.
const QByteArray BlockSignature = QByteArrayLiteral("DBLK");

// The cast keeps bytes from 0x80 up from turning negative where char is signed. Callers check that
// `at` is in range.
quint8 byteAt(const QByteArray &bytes, qsizetype at)
{
    return quint8(bytes.at(at));
}

} // namespace

QByteArray encodeImageLibraryInput(const ImageLibraryInput &input)
{
    // A size of 256 would be stored as 0, and the definition would then be read as part of the
    // image database.
    const QByteArray definition = input.definition.left(255);
    QByteArray bytes;
    bytes.append(char(definition.size()));
    bytes.append(char(input.attributes));
    bytes.append(definition);
    bytes.append(input.imageDB);
    return bytes;
}

std::optional<ImageLibraryInput> decodeImageLibraryInput(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const qsizetype length = byteAt(bytes, 0);
    // A first byte of 10 asks for at least 12 bytes. Without this check, mid() would quietly
    // return a shorter definition.
    if (bytes.size() < 2 + length)
        return std::nullopt;
    ImageLibraryInput input;
    input.attributes = byteAt(bytes, 1);
    input.definition = bytes.mid(2, length);
    input.imageDB = bytes.mid(2 + length);
    return input;
}

QByteArray encodePhotosDatabaseInput(const PhotosDatabaseInput &input)
{
    const QByteArray catalogue = input.catalogue.left(0xFFFF);
    QByteArray bytes;
    bytes.append(char(input.mode));
    bytes.append(char(input.attributes));
    bytes.append(char(catalogue.size() >> 8));
    bytes.append(char(catalogue.size() & 0xFF));
    bytes.append(catalogue);
    bytes.append(input.imageFile);
    return bytes;
}

std::optional<PhotosDatabaseInput> decodePhotosDatabaseInput(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // Bytes 0x01 and 0x2C give 300.
    const qsizetype length = (qsizetype(byteAt(bytes, 2)) << 8) | byteAt(bytes, 3);
    if (bytes.size() < 4 + length)
        return std::nullopt;
    PhotosDatabaseInput input;
    input.mode = byteAt(bytes, 0);
    input.attributes = byteAt(bytes, 1);
    input.catalogue = bytes.mid(4, length);
    input.imageFile = bytes.mid(4 + length);
    return input;
}

QList<QByteArray> splitAtBlockSignatures(const QByteArray &bytes, int maxRecords)
{
    QList<QByteArray> records;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Searching from start + 1 skips the signature this record begins with: "abDBLKxDBLKy"
        // becomes "ab", "DBLKx" and "DBLKy".
        qsizetype next = bytes.indexOf(BlockSignature, start + 1);
        if (next < 0 || records.size() + 1 >= maxRecords)
            next = bytes.size();
        records.append(bytes.mid(start, next - start));
        start = next;
    }
    return records;
}

QByteArray encodeFileEdits(const std::vector<FileEdit> &edits)
{
    QByteArray bytes;
    for (const FileEdit &edit : edits) {
        const QByteArray data = edit.bytes.left(255);
        // Truncate (2) of file 5 is stored as 0x85.
        bytes.append(char((quint8(edit.kind) << 6) | (edit.file & 0x3F)));
        bytes.append(char(edit.offset >> 8));
        bytes.append(char(edit.offset & 0xFF));
        bytes.append(char(data.size()));
        bytes.append(data);
    }
    return bytes;
}

std::vector<FileEdit> decodeFileEdits(const QByteArray &bytes)
{
    std::vector<FileEdit> edits;
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        FileEdit edit;
        const quint8 operation = byteAt(bytes, at);
        edit.file = operation & 0x3F;
        edit.kind = FileEdit::Kind(operation >> 6);
        edit.offset = quint16((byteAt(bytes, at + 1) << 8) | byteAt(bytes, at + 2));
        // The last edit may promise more bytes than are left; it gets those that are there.
        const qsizetype length = std::min<qsizetype>(byteAt(bytes, at + 3), bytes.size() - (at + 4));
        edit.bytes = bytes.mid(at + 4, length);
        edits.push_back(edit);
        at += 4 + length;
    }
    return edits;
}

} // namespace pictarn::fuzz
