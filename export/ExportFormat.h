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

    // The entry for a format the image writer names, with the name, text and extension
    // this program gives it.
    static ExportFormat forWriterFormat(const QByteArray &writerFormat);
};

// The image as the bytes of a file in `format`, or nothing when it cannot be written.
// TIFF is written uncompressed; every other format at the writer's maximum quality.
std::optional<QByteArray> encodeImage(const ExportFormat &format, const QImage &image);

} // namespace pictarn
