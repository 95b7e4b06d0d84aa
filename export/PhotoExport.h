// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pictarn {

class ExportFolder;
struct ExportFormat;

// The modification time an exported file carries: the capture time (its clock reading, as
// local time), or for a plain image file without one the file's own time.
std::optional<QDateTime> exportModificationTime(const CachedPhoto &photo);

// The name of a photo's file, as a stem and an extension.
struct ExportFileName {
    QString stem;      // safe as a path component together with the extension
    QString extension; // without the dot
    QString fileName() const;
};

// The file name a photo gets in a format: its name (a plain file's without its extension,
// which the format's replaces; in "Original" its own name) or, with `dateNames`, its
// capture time. The extension is the format's, or in "Original" the one of the photo's
// own bytes.
ExportFileName exportFileName(const ExportFormat &format, const CachedPhoto &photo, bool dateNames = false);

// The names of one export, in order: a name given before in the same export (ignoring
// letter case) gets " (2)", " (3)", ... before its extension, so no photo replaces another.
QStringList uniqueFileNames(const QList<ExportFileName> &names);

// What one photo's file holds.
struct ExportContents {
    QByteArray bytes; // the file's bytes, unless `copyOf` is set
    QString copyOf;   // a plain image file, copied byte for byte
    QString failure;  // why the photo gives no file; empty when it gives one
    bool asStored = false; // the bytes as stored, which cannot be shown
    QString unshownReason; // why they cannot be shown
    bool ok() const { return failure.isEmpty(); }
};

// The photo in a format. A photo without an image gives no file (never the placeholder).
// A handheld photo's note goes into a JPEG file's EXIF segment as its description.
// `quarterTurns` turns it clockwise as the user turned it for viewing: a re-encoded picture
// is turned, an Original JPEG takes the turn in its EXIF orientation (its picture data kept).
ExportContents exportContents(const ExportFormat &format, const CachedPhoto &photo, int quarterTurns = 0);

// A digest of the bytes the contents stand for (a copied file's as read); nothing when the
// file to copy cannot be read.
std::optional<QByteArray> contentsDigest(const ExportContents &contents);

// Writes one photo's file as `name` in the folder, replacing what is there, and dates it.
// An empty text, or why it failed.
QString writeExportContents(const ExportFolder &folder, const QString &name, const ExportContents &contents,
                            const CachedPhoto &photo);

// A file name for the photo from its capture time ("2005-05-27 00-53-20"); plain files
// without one keep their own name without its extension.
QString dateFileStem(const CachedPhoto &photo);

} // namespace pictarn
