// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cache/OrderedParallel.h"
#include "cli/TerminalProgress.h"
#include "export/ExportFiles.h"
#include "export/PhotoExport.h"
#include "cli/TerminalText.h"
#include "export/ExportFormats.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace pictarn::cli {

namespace {

// The format named by its extension or its writer's name, with or without the dot.
const ExportFormat *findFormat(const QString &name)
{
    const QString wanted = name.toLower().remove(QLatin1Char('.'));
    if (wanted == QLatin1String(ExportFormat::OriginalWriterFormat))
        return &ExportFormat::original();
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == wanted || QString::fromLatin1(format.writerFormat) == wanted)
            return &format;
    return nullptr;
}

enum class Outcome { Written, Kept, Failed };

struct PhotoOutcome {
    Outcome outcome = Outcome::Failed;
    QString failure;
};

PhotoOutcome exportOne(const CachedPhoto &photo, const ExportFormat &format, const ExportFolder &folder,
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
    QStringList names{QStringLiteral("%1 (%2)").arg(QLatin1String(ExportFormat::OriginalWriterFormat),
                                                    ExportFormat::original().name)};
    for (const ExportFormat &format : ExportFormats::system().formats())
        names.append(QStringLiteral("%1 (%2)").arg(format.extension, format.name));
    return names;
}

std::optional<ExportTarget> openExportTarget(const ExportOptions &options, QTextStream &err)
{
    ExportTarget target;
    target.format = findFormat(options.format);
    if (!target.format) {
        err << "pictarn-cli: no image format \"" << terminalText(options.format) << "\"; the formats are: "
            << exportFormatNames().join(QStringLiteral(", ")) << '\n';
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    // Checked before the folder is made, and again on the folder that was opened.
    const auto refuse = [&] {
        err << "pictarn-cli: will not write into the HotSync folder \"" << terminalText(options.hotsyncRoot) << "\"\n";
        return std::nullopt;
    };
    if (!options.hotsyncRoot.isEmpty() && isInsideFolder(path, options.hotsyncRoot))
        return refuse();
    QString error;
    target.folder = ExportFolder::open(path, &error);
    if (!target.folder) {
        err << "pictarn-cli: cannot make the folder \"" << terminalText(path) << "\": " << error << '\n';
        return std::nullopt;
    }
    if (!options.hotsyncRoot.isEmpty() && target.folder->isInside(options.hotsyncRoot))
        return refuse();
    return target;
}

ExportSummary writePhotos(const PhotoList &photos, const ExportFormat &format, const ExportFolder &folder,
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
            err << "\rpictarn-cli: could not write \"" << terminalText(folder.pathOf(names.at(i))) << "\": " << result.failure << '\n';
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
                       .arg(summary.written).arg(summary.photos).arg(formatName, terminalText(folder));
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
    out << summaryLine(summary, target->format->name, target->folder->path()) << '\n';
    return summary.failed ? 1 : 0;
}

} // namespace pictarn::cli
