// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the targets that need more than one piece of data cut their input, and how the seed
// generator writes inputs of the same shape. Decoding takes any bytes.

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

namespace pictarn::fuzz {

// image_library: [definition length][definition attributes][definition][image database].
struct ImageLibraryInput {
    quint8 attributes = 0;
    QByteArray definition; // at most 255 bytes
    QByteArray imageDB;
};
QByteArray encodeImageLibraryInput(const ImageLibraryInput &input);
std::optional<ImageLibraryInput> decodeImageLibraryInput(const QByteArray &bytes);

// photos_database: [mode][catalogue attributes][catalogue length, 16-bit big-endian][catalogue][image file].
// Mode bit 0: the image file bytes are the stream of a file-stream database written around
// them, in blocks of 64 << ((mode >> 1) & 7) bytes; otherwise they are the whole file.
struct PhotosDatabaseInput {
    quint8 mode = 0;
    quint8 attributes = 0;
    QByteArray catalogue;
    QByteArray imageFile;

    bool wrapsStream() const { return mode & 1; }
    int blockSize() const { return 64 << ((mode >> 1) & 7); }
};
QByteArray encodePhotosDatabaseInput(const PhotosDatabaseInput &input);
std::optional<PhotosDatabaseInput> decodePhotosDatabaseInput(const QByteArray &bytes);

// file_stream: the records of a database, cut before every "DBLK" (bytes before the first
// one make a record of their own). At most `maxRecords` records; the last takes the rest.
QList<QByteArray> splitAtBlockSignatures(const QByteArray &bytes, int maxRecords);

// cache_build: a list of edits of the files of a user folder, each
// [operation][offset, 16-bit big-endian][length][length bytes]. The operation's low six bits
// pick the file (modulo the number of files), its top two bits the kind of edit.
struct FileEdit {
    enum Kind : quint8 { Overwrite = 0, Insert = 1, Truncate = 2, Remove = 3 };
    quint8 file = 0;
    Kind kind = Overwrite;
    quint16 offset = 0;
    QByteArray bytes; // at most 255; ignored by Truncate and Remove
};
QByteArray encodeFileEdits(const std::vector<FileEdit> &edits);
std::vector<FileEdit> decodeFileEdits(const QByteArray &bytes);

} // namespace pictarn::fuzz
