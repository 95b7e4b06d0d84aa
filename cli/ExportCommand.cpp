// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cache/OrderedParallel.h"
#include "cli/TerminalProgress.h"
#include "export/ExportFiles.h"
#include "export/PhotoExport.h"
#include "export/ExportFormats.h"
#include "records/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pictarn::cli {

namespace {

// The format named by its extension or its writer's name, with or without the dot.
const ExportFormat *findFormat(const QString &name)
{
    const QString wanted = name.toLower().remove(QLatin1Char('.'));
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == wanted || QString::fromLatin1(format.writerFormat) == wanted)
            return &format;
    return nullptr;
}

// One file name per photo, in list order: a name already taken in this run gets " (2)",
// " (3)", ..., so that no photo of the batch replaces another.
QStringList targetPaths(const PhotoList &photos, const QString &folder, const QString &extension, bool dateNames)
{
    QStringList paths;
    QSet<QString> taken;
    for (const CachedPhotoPtr &photo : photos) {
        // A plain file's name carries its own extension: the new one replaces it.
        const QString name = dateNames ? dateFileStem(*photo)
            : photo->store() == PhotoStore::File ? QFileInfo(photo->imageName()).completeBaseName() : photo->imageName();
        const QString stem = safePathComponent(name);
        QString path = exportTargetPath(folder, stem, extension);
        for (int n = 2; taken.contains(path.toCaseFolded()); ++n)
            path = exportTargetPath(folder, QStringLiteral("%1 (%2)").arg(stem).arg(n), extension);
        taken.insert(path.toCaseFolded());
        paths.append(path);
    }
    return paths;
}

enum class Outcome { Written, Kept, Failed };

} // namespace

QStringList exportFormatNames()
{
    QStringList names;
    for (const ExportFormat &format : ExportFormats::system().formats())
        names.append(QStringLiteral("%1 (%2)").arg(format.extension, format.name));
    return names;
}

int exportPhotos(const PhotoList &photos, const ExportOptions &options, QTextStream &out, QTextStream &err)
{
    const ExportFormat *exporter = findFormat(options.format);
    if (!exporter) {
        err << "pictarn-cli: no image format \"" << options.format << "\"; the formats are: "
            << exportFormatNames().join(QStringLiteral(", ")) << '\n';
        return 2;
    }
    const QString folder = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    if (!options.hotsyncRoot.isEmpty() && isInsideFolder(folder, options.hotsyncRoot)) {
        err << "pictarn-cli: will not write into the HotSync folder \"" << options.hotsyncRoot << "\"\n";
        return 2;
    }
    if (entryKindAt(folder) == EntryKind::File || !QDir().mkpath(folder)) {
        err << "pictarn-cli: cannot make the folder \"" << folder << "\"\n";
        return 2;
    }
    const QStringList paths = targetPaths(photos, folder, exporter->extension, options.dateNames);
    TerminalProgress progress(stderr);
    int written = 0, kept = 0, failed = 0;
    const std::function<Outcome(int)> work = [&](int i) {
        const QString &path = paths.at(i);
        const EntryKind kind = entryKindAt(path);
        if (kind == EntryKind::Folder)
            return Outcome::Failed; // a folder is never replaced
        if (kind == EntryKind::File && !options.overwrite)
            return Outcome::Kept;
        const CachedPhoto &photo = *photos[size_t(i)];
        const std::optional<QByteArray> bytes = exportPhotoBytes(*exporter, photo);
        return bytes && writeExportedPhoto(path, *bytes, photo) ? Outcome::Written : Outcome::Failed;
    };
    const std::function<void(int, Outcome &)> commit = [&](int i, Outcome &outcome) {
        progress.showCacheProgress(i + 1, int(photos.size()), true);
        if (outcome == Outcome::Written)
            ++written;
        else if (outcome == Outcome::Kept)
            ++kept;
        else {
            ++failed;
            err << "\rpictarn-cli: could not write \"" << paths.at(i) << "\"\n";
            err.flush();
        }
    };
    runOrdered(int(photos.size()), options.jobs, work, commit);
    progress.hideCacheProgress();
    out << "exported " << written << " of " << photos.size() << " photos as " << exporter->name << " to " << folder;
    if (kept)
        out << ", " << kept << " kept (already there; --overwrite replaces them)";
    if (failed)
        out << ", " << failed << " could not be written";
    out << '\n';
    return failed ? 1 : 0;
}

} // namespace pictarn::cli
