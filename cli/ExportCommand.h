// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoCache.h"
#include "export/ExportFolder.h"
#include "export/ExportJob.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace pictarn {
struct ExportFormat;
}

namespace pictarn::cli {

struct ExportOptions {
    QString folder;
    QString format = QStringLiteral("original");
    bool dateNames = false;   // name files by capture time instead of the photo's name
    bool overwrite = false;   // replace files that are already there
    // Set to write a photo whose bytes equal one written before in the export only once.
    std::shared_ptr<ExportedContents> duplicates;
    int jobs = 1;
    QString hotsyncRoot;      // nothing is ever written under it
};

// The format and the folder of an export, both checked.
struct ExportTarget {
    const ExportFormat *format = nullptr;
    std::shared_ptr<ExportFolder> folder;
};

// The target of `options`; nothing, after a message on `err`, for an unknown format or a
// folder that cannot be had or lies in the HotSync folder.
std::optional<ExportTarget> openExportTarget(const ExportOptions &options, QTextStream &err);

// Writes every photo into `folder` in `format` through one export job, each failure named
// on `err`.
ExportSummary writePhotos(const PhotoList &photos, const ExportFormat &format,
                          std::shared_ptr<const ExportFolder> folder, const ExportOptions &options, QTextStream &err);

// "exported 15 of 15 photos as JPEG to DIR", with what was written as stored, what was
// kept, what failed and what had nothing to write.
QString summaryLine(const ExportSummary &summary, const QString &formatName, const QString &folder);
// Some photo has no file in the export: it could not be written, or could not be read.
bool leftSomethingBehind(const ExportSummary &summary);

// Writes every photo into the folder and prints a summary line; `unreadable` more photos of
// the user's count could not be read at all and have nothing to write. Exit status: 0 when
// every photo has its file (written, written as stored, or kept because it was there), 1
// when any has none, 2 for a bad format or folder.
int exportPhotos(const PhotoList &photos, int unreadable, const ExportOptions &options, QTextStream &out,
                 QTextStream &err);

// The formats --format takes, as "ext (Name)" texts.
QStringList exportFormatNames();

} // namespace pictarn::cli
