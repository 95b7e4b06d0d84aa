// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/ExportFolder.h"
#include "export/ExportFormat.h"
#include "records/CachedPhoto.h"

#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>
#include <memory>
#include <mutex>

class QThread;

namespace pictarn {

// How the files of an export are named.
enum class ExportNaming {
    PhotoNames,   // after the photo
    CaptureDates, // after its capture time ("2005-05-27 00-53-20")
};

// What an export does with a file that is already there under a photo's name.
enum class ExistingFiles {
    Replace, // the photo's file takes its place
    Keep,    // the file stays and the photo is not written
};

// What became of one photo.
struct ExportOutcome {
    enum Kind {
        NotStarted,      // the export was cancelled before it came to the photo
        Written,         // its file is in the folder
        WrittenAsStored, // its bytes are in the folder as stored; they cannot be shown
        Kept,            // a file of its name was there already and stays
        Failed,          // it has no file: `reason` says why
        Duplicate,       // its bytes equal those of a photo written before in the export
    };
    Kind kind = NotStarted;
    QString fileName; // within the folder
    QString reason;   // why it has no file, or why its stored bytes cannot be shown
    bool hasFile() const { return kind == Written || kind == WrittenAsStored || kind == Kept; }
};

// How many photos of an export came to what.
struct ExportSummary {
    int photos = 0;
    int written = 0;
    int asStored = 0; // written as stored, they cannot be shown
    int kept = 0;
    int failed = 0;
    int notStarted = 0;
    int unreadable = 0; // photos that could not be read at all: nothing to write
    int duplicates = 0;
    bool cancelled = false;
    void add(ExportOutcome::Kind kind);
    void addUnreadable(int count);
    ExportSummary &operator+=(const ExportSummary &other);
};

// The contents written so far by one export, which may span several jobs (one per user):
// a photo whose bytes equal one of them is written once. Safe from several threads.
class ExportedContents
{
public:
    // True when these contents were not written before; they count as written from now on.
    bool claim(const QByteArray &digest);

private:
    std::mutex m_mutex;
    QSet<QByteArray> m_digests;
};

// One export: every photo written into the opened folder in one format, on worker threads
// (the cores, at most 8 by default), each photo's outcome reported in the photos' order.
// The window and the command line both export through it.
//
// start() runs it off the calling thread: the signals then arrive through the event loop of
// the receivers' thread. run() runs it to its end on the calling thread (workers still do
// the photos), the signals delivered before each report returns. cancel() may be called
// from any thread: photos not yet begun are left out, the ones being written finish.
class ExportJob : public QObject
{
    Q_OBJECT
public:
    ExportJob(std::shared_ptr<const ExportFolder> folder, ExportFormat format, PhotoList photos,
              QObject *parent = nullptr);
    // Cancels a running export and waits for it: the files being written finish.
    ~ExportJob() override;

    void setNaming(ExportNaming naming) { m_naming = naming; }
    // Names given by the caller, one per photo, instead of the naming rule.
    void setFileNames(const QStringList &names) { m_givenNames = names; }
    void setExistingFiles(ExistingFiles existing) { m_existing = existing; }
    // How many photos are written at once.
    void setJobs(int jobs);
    // Writes a photo whose bytes equal those of one written before in the export only once;
    // the photos are then written one after another, so the first in order is the one kept.
    void setSkipDuplicates(std::shared_ptr<ExportedContents> written) { m_duplicates = std::move(written); }
    // The quarter turns clockwise the user gave each photo for viewing, one per photo (none:
    // every photo as it stands), applied as exportContents() applies them.
    void setQuarterTurns(std::vector<int> turns) { m_turns = std::move(turns); }

    const ExportFolder &folder() const { return *m_folder; }
    const ExportFormat &format() const { return m_format; }
    const PhotoList &photos() const { return m_photos; }
    // The file name of every photo in the folder, none repeated (ignoring letter case).
    QStringList fileNames() const;

    // Runs on a thread of its own; finished() follows at the end.
    void start();
    ExportSummary run();
    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    bool isRunning() const;
    // Waits for a job start() began.
    void wait();

signals:
    // Photo `index` of the list has been dealt with; in index order.
    void photoExported(int index, const pictarn::ExportOutcome &outcome);
    // `done` photos of `total` dealt with.
    void progress(int done, int total);
    void finished(const pictarn::ExportSummary &summary);

private:
    ExportOutcome exportOne(int index, const QString &name) const;
    QString writeCaption(const CachedPhoto &photo, const QString &photoFileName) const;

    std::shared_ptr<const ExportFolder> m_folder;
    ExportFormat m_format;
    PhotoList m_photos;
    ExportNaming m_naming = ExportNaming::PhotoNames;
    ExistingFiles m_existing = ExistingFiles::Replace;
    QStringList m_givenNames;
    int m_jobs;
    std::shared_ptr<ExportedContents> m_duplicates;
    std::vector<int> m_turns;
    std::atomic<bool> m_cancelled{false};
    QThread *m_thread = nullptr;
};

} // namespace pictarn

Q_DECLARE_METATYPE(pictarn::ExportOutcome)
Q_DECLARE_METATYPE(pictarn::ExportSummary)
