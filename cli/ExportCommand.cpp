// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cache/OrderedParallel.h"
#include "cli/TerminalProgress.h"
#include "export/ExportFiles.h"
#include "export/PhotoExport.h"
#include "export/QTGraphicsExportManager.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace pictarn::cli {

namespace {

const QTGraphicsExportComponent *findExporter(const QString &format)
{
    const QString wanted = format.toLower().remove(QLatin1Char('.'));
    if (wanted == originalFormat().name().toLower())
        return &originalFormat();
    const QTGraphicsExportManager &registry = QTGraphicsExportManager::sharedManager();
    for (const QTGraphicsExportComponent &exporter : registry.exporters())
        if (exporter.extension() == wanted || QString::fromLatin1(exporter.component()) == wanted)
            return &exporter;
    if (wanted == QLatin1String("jpeg") || wanted == QLatin1String("jpg")) {
        const int jpeg = registry.jpegFormatIndex();
        return jpeg >= 0 ? &registry.componentAtIndex(jpeg) : nullptr;
    }
    return nullptr;
}

enum class Outcome { Written, Kept, Failed };

struct PhotoOutcome {
    Outcome outcome = Outcome::Failed;
    QString failure;
};

PhotoOutcome exportOne(const CachedPhoto &photo, const QTGraphicsExportComponent &format, const ExportFolder &folder,
                       const QString &name, bool overwrite)
{
    const EntryKind kind = folder.entryKind(name);
    if (kind == EntryKind::Folder)
        //: Why a photo could not be written: a folder has the file's name
        return {Outcome::Failed, qtTrId("ExportFolderInTheWay")};
    if (kind == EntryKind::File && !overwrite)
        return {Outcome::Kept, {}};
    try {
        const QString failure = writeExportContents(folder, name, exportContents(format, photo), photo);
        return {failure.isEmpty() ? Outcome::Written : Outcome::Failed, failure};
    } catch (const std::exception &exception) {
        return {Outcome::Failed, QString::fromLocal8Bit(exception.what())};
    }
}

} // namespace

ExportSummary &ExportSummary::operator+=(const ExportSummary &other)
{
    photos += other.photos;
    written += other.written;
    kept += other.kept;
    failed += other.failed;
    return *this;
}

QStringList exportFormatNames()
{
    QStringList names{QStringLiteral("original (%1)").arg(originalFormat().name())};
    for (const QTGraphicsExportComponent &exporter : QTGraphicsExportManager::sharedManager().exporters())
        names.append(QStringLiteral("%1 (%2)").arg(exporter.extension(), exporter.name()));
    return names;
}

std::optional<ExportTarget> openExportTarget(const ExportOptions &options, QTextStream &err)
{
    ExportTarget target;
    target.format = findExporter(options.format);
    if (!target.format) {
        err << "pictarn-cli: no image format \"" << options.format << "\"; the formats are: "
            << exportFormatNames().join(QStringLiteral(", ")) << '\n';
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    // Checked before the folder is made, and again on the folder that was opened.
    const auto refuse = [&] {
        err << "pictarn-cli: will not write into the HotSync folder \"" << options.hotsyncRoot << "\"\n";
        return std::nullopt;
    };
    if (!options.hotsyncRoot.isEmpty() && isInsideFolder(path, options.hotsyncRoot))
        return refuse();
    QString error;
    target.folder = ExportFolder::open(path, &error);
    if (!target.folder) {
        err << "pictarn-cli: cannot make the folder \"" << path << "\": " << error << '\n';
        return std::nullopt;
    }
    if (!options.hotsyncRoot.isEmpty() && target.folder->isInside(options.hotsyncRoot))
        return refuse();
    return target;
}

ExportSummary writePhotos(const PhotoList &photos, const QTGraphicsExportComponent &format, const ExportFolder &folder,
                          const ExportOptions &options, QTextStream &err)
{
    QList<ExportFileName> wanted;
    wanted.reserve(qsizetype(photos.size()));
    for (const CachedPhotoPtr &photo : photos)
        wanted.append(exportFileName(format, *photo, options.dateNames));
    const QStringList names = uniqueFileNames(wanted);

    TerminalProgress progress(stderr);
    ExportSummary summary;
    summary.photos = int(photos.size());
    const std::function<PhotoOutcome(int)> work = [&](int i) {
        return exportOne(*photos[size_t(i)], format, folder, names.at(i), options.overwrite);
    };
    const std::function<void(int, PhotoOutcome &)> commit = [&](int i, PhotoOutcome &result) {
        progress.showCacheProgress(i + 1, summary.photos, true);
        if (result.outcome == Outcome::Written) {
            ++summary.written;
        } else if (result.outcome == Outcome::Kept) {
            ++summary.kept;
        } else {
            ++summary.failed;
            err << "\rpictarn-cli: could not write \"" << folder.pathOf(names.at(i)) << "\": " << result.failure << '\n';
            err.flush();
        }
    };
    runOrdered(summary.photos, options.jobs, work, commit);
    progress.hideCacheProgress();
    return summary;
}

QString summaryLine(const ExportSummary &summary, const QString &formatName, const QString &folder)
{
    QString line = QStringLiteral("exported %1 of %2 photos as %3 to %4")
                       .arg(summary.written).arg(summary.photos).arg(formatName, folder);
    if (summary.kept)
        line += QStringLiteral(", %1 kept (already there; --overwrite replaces them)").arg(summary.kept);
    if (summary.failed)
        line += QStringLiteral(", %1 could not be written").arg(summary.failed);
    return line;
}

int exportPhotos(const PhotoList &photos, const ExportOptions &options, QTextStream &out, QTextStream &err)
{
    const std::optional<ExportTarget> target = openExportTarget(options, err);
    if (!target)
        return 2;
    const ExportSummary summary = writePhotos(photos, *target->format, *target->folder, options, err);
    out << summaryLine(summary, target->format->name(), target->folder->path()) << '\n';
    return summary.failed ? 1 : 0;
}

} // namespace pictarn::cli
