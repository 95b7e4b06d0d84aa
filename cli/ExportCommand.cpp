// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cli/TerminalProgress.h"
#include "export/ExportFiles.h"
#include "export/PhotoExport.h"
#include "cli/TerminalText.h"
#include "export/ExportFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace pictarn::cli {

namespace {

// The format named by its extension or its writer's name, with or without the dot.
const ExportFormat *findFormat(const QString &name)
{
    // Case and dots are dropped from the user's text only, so ".JPG" is compared as "jpg". The
    // extension and the writer's name are compared as the list holds them.
    const QString wanted = name.toLower().remove(QLatin1Char('.'));
    if (wanted == QLatin1String(ExportFormat::OriginalWriterFormat))
        return &ExportFormat::original();
    // The first format that matches wins. The caller keeps the returned pointer in ExportTarget
    // for the whole export, so the list must stay as it is until then.
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == wanted || QString::fromLatin1(format.writerFormat) == wanted)
            return &format;
    return nullptr;
}

} // namespace

QStringList exportFormatNames()
{
    // The original format is not part of the system's list, so it is put in front by hand, as
    // findFormat also tests for it by hand.
    QStringList names{QStringLiteral("%1 (%2)").arg(QLatin1String(ExportFormat::OriginalWriterFormat),
                                                    ExportFormat::original().name)};
    for (const ExportFormat &format : ExportFormats::system().formats())
        names.append(QStringLiteral("%1 (%2)").arg(format.extension, format.name));
    return names;
}

std::optional<ExportTarget> openExportTarget(const ExportOptions &options, QTextStream &err)
{
    ExportTarget target;
    // The format is checked before the folder, so that a mistyped format leaves no new folder
    // behind.
    target.format = findFormat(options.format);
    if (!target.format) {
        err << "pictarn-cli: no image format \"" << terminalText(options.format) << "\"; the formats are: "
            << exportFormatNames().join(QStringLiteral(", ")) << '\n';
        return std::nullopt;
    }
    // Made absolute and freed of "." and ".." so that the comparison with the HotSync folder sees
    // the real place: "out/../photos" run in /home/x becomes /home/x/photos. This works on the
    // text alone and follows no symbolic links.
    const QString path = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    // Checked before the folder is made, and again on the folder that was opened.
    const auto refuse = [&] {
        err << "pictarn-cli: will not write into the HotSync folder \"" << terminalText(options.hotsyncRoot) << "\"\n";
        return std::nullopt;
    };
    // An empty root means there is no HotSync folder to protect, and both checks are skipped.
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

ExportSummary writePhotos(const PhotoList &photos, const ExportFormat &format, std::shared_ptr<const ExportFolder> folder,
                          const ExportOptions &options, QTextStream &err)
{
    // The job takes over the folder pointer here; the code below has to ask job.folder() for it.
    ExportJob job(std::move(folder), format, photos);
    job.setNaming(options.dateNames ? ExportNaming::CaptureDates : ExportNaming::PhotoNames);
    job.setExistingFiles(options.overwrite ? ExistingFiles::Replace : ExistingFiles::Keep);
    job.setJobs(options.jobs);
    // Null writes every photo. The set is shared, not copied: an export of all users passes the
    // same options for each user, so a photo written for one user also counts as a duplicate for
    // the next.
    job.setSkipDuplicates(options.duplicates);
    TerminalProgress progress(stderr);
    QObject::connect(&job, &ExportJob::progress, &job, [&](int done, int total) {
        progress.showCacheProgress(done, total, true);
    });
    // Files that went well are passed over in silence. A message starts with a carriage return, so
    // that it begins at the left edge of the line the bar is drawn on.
    QObject::connect(&job, &ExportJob::photoExported, &job, [&](int, const ExportOutcome &outcome) {
        const QString path = terminalText(job.folder().pathOf(outcome.fileName));
        if (outcome.kind == ExportOutcome::Failed)
            err << "\rpictarn-cli: could not write \"" << path << "\": " << terminalText(outcome.reason) << '\n';
        else if (outcome.kind == ExportOutcome::WrittenAsStored)
            err << "\rpictarn-cli: \"" << path << "\" written as stored; it cannot be shown: "
                << terminalText(outcome.reason) << '\n';
        else
            return;
        // The bar goes to stderr directly while this stream has a buffer of its own; flushing
        // keeps the two in order.
        err.flush();
    });
    // The handlers above hold references to locals of this function, which works because run()
    // returns the finished summary before they go away.
    const ExportSummary summary = job.run();
    progress.hideCacheProgress();
    return summary;
}

namespace {

// A count as a reader takes it in at a glance: "1,930".
QString number(int count)
{
    // A fixed locale, so that the summary reads the same whatever the user's system is set to.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(count);
}

} // namespace

QString summaryLine(const ExportSummary &summary, const QString &formatName, const QString &folder)
{
    // All four texts go in through one arg() call, so a folder whose name contains "%1" is printed
    // as it is and not filled in again.
    QString line = QStringLiteral("exported %1 of %2 photos as %3 to %4")
                       .arg(number(summary.written), number(summary.photos), formatName, terminalText(folder));
    if (summary.asStored)
        line += QStringLiteral("; %1 written as stored, they cannot be shown").arg(number(summary.asStored));
    if (summary.kept)
        line += QStringLiteral(", %1 kept (already there; --overwrite replaces them)").arg(number(summary.kept));
    if (summary.failed)
        line += QStringLiteral(", %1 could not be written").arg(number(summary.failed));
    if (summary.unreadable)
        line += QStringLiteral(", %1 could not be read and have no file").arg(number(summary.unreadable));
    if (summary.duplicates)
        line += QStringLiteral(", %1 skipped (the same bytes as a photo written before)").arg(number(summary.duplicates));
    return line;
}

bool leftSomethingBehind(const ExportSummary &summary)
{
    // Photos that were kept, written as stored or skipped as duplicates do have a file, so they do
    // not count here.
    return summary.failed > 0 || summary.unreadable > 0;
}

int exportPhotos(const PhotoList &photos, int unreadable, const ExportOptions &options, QTextStream &out,
                 QTextStream &err)
{
    const std::optional<ExportTarget> target = openExportTarget(options, err);
    if (!target)
        return 2;
    ExportSummary summary = writePhotos(photos, *target->format, target->folder, options, err);
    // The job has not seen these photos. They are added before the summary line and the exit
    // status are made, since both read the count.
    summary.addUnreadable(unreadable);
    out << summaryLine(summary, target->format->name, target->folder->path()) << '\n';
    return leftSomethingBehind(summary) ? 1 : 0;
}

} // namespace pictarn::cli
