// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoCache.h"

#include <QString>
#include <QTextStream>

namespace pictarn::cli {

struct ExportOptions {
    QString folder;
    QString format = QStringLiteral("jpg");
    bool dateNames = false;   // name files by capture time instead of the photo's name
    bool overwrite = false;   // replace files that are already there
    int jobs = 1;
    QString hotsyncRoot;      // nothing is ever written under it
};

// Writes every photo into the folder through the exporter registry and prints a summary
// line. Exit status: 0 when every photo was written (or kept because it was there),
// 1 when any could not be written, 2 for a bad format or folder.
int exportPhotos(const PhotoList &photos, const ExportOptions &options, QTextStream &out, QTextStream &err);

// The formats --format takes, as "ext (Name)" texts.
QStringList exportFormatNames();

} // namespace pictarn::cli
