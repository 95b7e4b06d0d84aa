// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace pictarn {

// One image format this system can write, as the format pop-up and the command line show it.
struct ExportFormat {
    QByteArray writerFormat; // the image writer's name of the format ("jpeg")
    QString name;            // what the pop-up shows ("JPEG")
    QString info;            // the pop-up item's tool tip
    QString extension;       // of the files written, trimmed and in lower case ("jpg")

    bool isJpeg() const { return writerFormat == "jpeg"; }
    bool isOriginal() const { return writerFormat == OriginalWriterFormat; }

    // The "Original" format: the photo's own bytes instead of a re-encoding. A handheld
    // JPEG keeps its JPEG data and gains its capture time and note in EXIF; a plain image
    // file is copied byte for byte; a raw bitmap, which no image file holds, becomes PNG.
    // It has no extension of its own: each photo's file gets the one of its bytes.
    static const ExportFormat &original();
    static constexpr const char *OriginalWriterFormat = "original";

    // The entry for a format the image writer names, with the name, text and extension
    // this program gives it.
    static ExportFormat forWriterFormat(const QByteArray &writerFormat);
};

// The image as the bytes of a file in `format`, or nothing when it cannot be written. No
// format is written uncompressed where it compresses: PNG at the writer's default level,
// TIFF with LZW, the lossy formats at the highest quality.
std::optional<QByteArray> encodeImage(const ExportFormat &format, const QImage &image);

} // namespace pictarn
