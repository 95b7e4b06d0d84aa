// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportJob.h"

#include "cache/OrderedParallel.h"
#include "export/PhotoExport.h"
#include "records/PathUtils.h"

#include <QThread>

#include <exception>
#include <functional>

namespace pictarn {

void ExportSummary::add(ExportOutcome::Kind kind)
{
    ++photos;
    switch (kind) {
    case ExportOutcome::Written:
        ++written;
        break;
    case ExportOutcome::WrittenAsStored:
        ++asStored;
        break;
    case ExportOutcome::Kept:
        ++kept;
        break;
    case ExportOutcome::Failed:
        ++failed;
        break;
    case ExportOutcome::NotStarted:
        ++notStarted;
        break;
    case ExportOutcome::Duplicate:
        ++duplicates;
        break;
    }
}

void ExportSummary::addUnreadable(int count)
{
    photos += count;
    unreadable += count;
}

bool ExportedContents::claim(const QByteArray &digest)
{
    std::lock_guard lock(m_mutex);
    if (m_digests.contains(digest))
        return false;
    m_digests.insert(digest);
    return true;
}

ExportSummary &ExportSummary::operator+=(const ExportSummary &other)
{
    photos += other.photos;
    unreadable += other.unreadable;
    written += other.written;
    asStored += other.asStored;
    kept += other.kept;
    failed += other.failed;
    notStarted += other.notStarted;
    duplicates += other.duplicates;
    cancelled = cancelled || other.cancelled;
    return *this;
}

ExportJob::ExportJob(std::shared_ptr<const ExportFolder> folder, ExportFormat format, PhotoList photos, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_format(std::move(format))
    , m_photos(std::move(photos))
    , m_jobs(defaultJobs())
{
    qRegisterMetaType<ExportOutcome>();
    qRegisterMetaType<ExportSummary>();
}

ExportJob::~ExportJob()
{
    cancel();
    wait();
}

void ExportJob::setJobs(int jobs)
{
    m_jobs = std::max(1, jobs);
}

QStringList ExportJob::fileNames() const
{
    if (m_givenNames.size() == qsizetype(m_photos.size()))
        return m_givenNames;
    QList<ExportFileName> wanted;
    wanted.reserve(qsizetype(m_photos.size()));
    for (const CachedPhotoPtr &photo : m_photos)
        wanted.append(exportFileName(m_format, *photo, m_naming == ExportNaming::CaptureDates));
    return uniqueFileNames(wanted);
}

ExportOutcome ExportJob::exportOne(int index, const QString &name) const
{
    ExportOutcome outcome;
    outcome.fileName = name;
    if (isCancelled())
        return outcome;
    const CachedPhoto &photo = *m_photos[size_t(index)];
    const EntryKind kind = m_folder->entryKind(name);
    if (kind == EntryKind::Folder) {
        outcome.kind = ExportOutcome::Failed;
        //: Why a photo could not be written: a folder has the file's name
        outcome.reason = qtTrId("ExportFolderInTheWay");
        return outcome;
    }
    if (kind == EntryKind::File && m_existing == ExistingFiles::Keep) {
        outcome.kind = ExportOutcome::Kept;
        return outcome;
    }
    try {
        // The decoded image and the bytes go before the next photo.
        const int turns = size_t(index) < m_turns.size() ? m_turns[size_t(index)] : 0;
        const ExportContents contents = exportContents(m_format, photo, turns);
        if (m_duplicates && contents.ok()) {
            const std::optional<QByteArray> digest = contentsDigest(contents);
            if (digest && !m_duplicates->claim(*digest)) {
                outcome.kind = ExportOutcome::Duplicate;
                return outcome;
            }
        }
        outcome.reason = writeExportContents(*m_folder, name, contents, photo);
        if (outcome.reason.isEmpty())
            outcome.reason = writeCaption(photo, name);
        if (!outcome.reason.isEmpty()) {
            outcome.kind = ExportOutcome::Failed;
        } else if (contents.asStored) {
            outcome.kind = ExportOutcome::WrittenAsStored;
            outcome.reason = contents.unshownReason;
        } else {
            outcome.kind = ExportOutcome::Written;
        }
    } catch (const std::exception &exception) {
        outcome.kind = ExportOutcome::Failed;
        outcome.reason = QString::fromLocal8Bit(exception.what());
    }
    return outcome;
}

// A photo's voice caption beside its Original file, under the file's stem and the
// caption's own extension.
QString ExportJob::writeCaption(const CachedPhoto &photo, const QString &photoFileName) const
{
    if (!m_format.isOriginal() || photo.captionPath().isEmpty())
        return {};
    const qsizetype dot = photoFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? photoFileName.left(dot) : photoFileName;
    const QString name = stem + QLatin1Char('.') + fileExtension(photo.captionPath()).toLower();
    const EntryKind kind = m_folder->entryKind(name);
    if (kind == EntryKind::File && m_existing == ExistingFiles::Keep)
        return {};
    const QString failure = kind == EntryKind::Folder ? qtTrId("ExportFolderInTheWay")
                                                      : m_folder->copyFile(name, photo.captionPath(), exportModificationTime(photo));
    //: Why a photo's export is incomplete: its voice caption was not written; %1 says why
    return failure.isEmpty() ? QString() : qtTrId("ExportCaptionFailed").arg(failure);
}

ExportSummary ExportJob::run()
{
    const QStringList names = fileNames();
    const int total = int(m_photos.size());
    ExportSummary summary;
    const std::function<ExportOutcome(int)> work = [&](int i) { return exportOne(i, names.at(i)); };
    const std::function<void(int, ExportOutcome &)> commit = [&](int i, ExportOutcome &outcome) {
        summary.add(outcome.kind);
        emit photoExported(i, outcome);
        emit progress(i + 1, total);
    };
    runOrdered(total, m_duplicates ? 1 : m_jobs, work, commit);
    summary.cancelled = isCancelled() && summary.notStarted > 0;
    emit finished(summary);
    return summary;
}

void ExportJob::start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("export"));
    m_thread->start();
}

void ExportJob::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
}

bool ExportJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void ExportJob::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace pictarn
