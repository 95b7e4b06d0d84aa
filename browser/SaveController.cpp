// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/SaveController.h"

#include "presentation/PhotoRotation.h"

#include "browser/ExportPopUp.h"
#include "browser/ProgressSheet.h"
#include "browser/SavePanel.h"
#include "browser/UserDefaults.h"
#include "browser/WindowAlert.h"
#include "export/ExportFiles.h"
#include "export/ExportFolder.h"
#include "export/ExportFormats.h"
#include "export/PhotoExport.h"
#include "records/PathUtils.h"
#include "session/PhotoSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace pictarn {

SaveController::SaveController(QWidget *window, const PhotoSession &session, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_session(session)
    , m_sheet(new ProgressSheet(window))
{
    m_sheet->setObjectName(QStringLiteral("exportProgress"));
    connect(m_sheet, &ProgressSheet::cancelRequested, this, [this] {
        if (m_job)
            m_job->cancel();
    });
    buildFileFormatView();
}

SaveController::~SaveController()
{
    // The files being written are finished before the photos go.
    delete m_job;
}

void SaveController::buildFileFormatView()
{
    m_fileFormatView = std::make_unique<QWidget>();
    m_fileFormatView->setObjectName(QStringLiteral("fileFormatView"));
    auto *layout = new QHBoxLayout(m_fileFormatView.get());
    layout->setContentsMargins(0, 0, 0, 0);
    //: Label of the format pop-up in the save and folder panels
    auto *label = new QLabel(qtTrId("FileFormatLabel"), m_fileFormatView.get());
    m_fileFormatPop = new QComboBox(m_fileFormatView.get());
    m_fileFormatPop->setObjectName(QStringLiteral("fileFormatPop"));
    m_fileFormatPop->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_fileFormatPop);
    layout->addWidget(label);
    layout->addWidget(m_fileFormatPop);
    //: In the folder panel: copies of one handheld hold the same photos; each is written once
    m_skipDuplicates = new QCheckBox(qtTrId("SkipDuplicates"), m_fileFormatView.get());
    m_skipDuplicates->setObjectName(QStringLiteral("skipDuplicates"));
    layout->addWidget(m_skipDuplicates);
    layout->addStretch(1);
    connect(m_fileFormatPop, &QComboBox::activated, this, &SaveController::formatChosen);
}

// The pop-up index for a remembered format: the format itself when it is in the list,
// else "Original".
int SaveController::exportFormatIndex(const QByteArray &remembered) const
{
    const int index = exportFormatItem(ExportFormats::system(), remembered);
    return index >= 0 ? index : 0;
}

const ExportFormat *SaveController::chosenFormat() const
{
    return exportFormatAtItem(ExportFormats::system(), m_fileFormatPop->currentIndex());
}

QStringList SaveController::fileNames(const std::vector<CachedPhotoPtr> &photos, const ExportFormat &format) const
{
    QList<ExportFileName> names;
    for (const CachedPhotoPtr &photo : photos)
        names.append(exportFileName(format, *photo));
    return uniqueFileNames(names);
}

void SaveController::exportSelection()
{
    const std::vector<CachedPhotoPtr> items = m_session.selectedPhotos();
    const ExportFormats &formats = ExportFormats::system();
    QByteArray remembered = UserDefaults::exportFormat(formats);
    if (remembered.isEmpty()) {
        remembered = ExportFormat::original().writerFormat;
        UserDefaults::setExportFormat(remembered);
    }
    prepareExportPopUpButton(formats, m_fileFormatPop);
    m_fileFormatPop->setCurrentIndex(exportFormatIndex(remembered));
    if (!chosenFormat() || (m_currentSavePanel && m_currentSavePanel->isVisible()))
        return;
    if (items.size() == 1)
        showSavePanel(items.front());
    else if (items.size() > 1)
        showChooseFolderPanel();
}

void SaveController::showSavePanel(const CachedPhotoPtr &photo)
{
    auto *panel = new SavePanel(SavePanel::SaveFile, m_window);
    m_currentSavePanel = panel;
    //: Title of the panel that saves one photo
    panel->setWindowTitle(qtTrId("SavePanelTitle"));
    m_skipDuplicates->hide();
    panel->setAccessoryView(m_fileFormatView.get(), nullptr);
    // The proposed name never names another folder.
    const ExportFileName name = exportFileName(*chosenFormat(), *photo);
    panel->selectFile(name.stem);
    panel->setRequiredFileType(name.extension, chosenFormat()->name);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        saveFileChosen(panel, result);
        panel->deleteLater();
    });
    panel->open();
}

void SaveController::showChooseFolderPanel()
{
    // The export's sheet is made ready, as the export shows it, while the user chooses the
    // folder, so that the export's start does not pay for its first showing.
    if (!m_job) {
        m_sheet->setCancellable(true);
        m_sheet->ensurePolished();
        m_sheet->adjustSize();
        m_sheet->winId();
    }
    auto *panel = new SavePanel(SavePanel::ChooseFolder, m_window);
    m_currentSavePanel = panel;
    //: Title of the panel that chooses the folder for several photos
    panel->setWindowTitle(qtTrId("ChooseFolderTitle"));
    m_skipDuplicates->show();
    panel->setAccessoryView(m_fileFormatView.get(), nullptr);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        folderChosen(panel, result);
        panel->deleteLater();
    });
    panel->open();
}

void SaveController::saveFileChosen(SavePanel *panel, int result)
{
    if (result != QDialog::Accepted || !panel)
        return;
    const ExportFormat *format = chosenFormat();
    const CachedPhotoPtr photo = m_session.currentPhoto();
    const QString path = panel->chosenPath();
    if (!format || !photo || path.isEmpty() || refuseHotSyncFolder(path))
        return;
    // The panel has already asked about an existing file.
    const QFileInfo chosen(path);
    QString failure;
    std::shared_ptr<const ExportFolder> folder = ExportFolder::open(chosen.path(), &failure);
    if (folder && isInsideHotSyncFolder(*folder)) {
        showHotSyncFolderRefusal();
        return;
    }
    if (!folder) {
        showExportFailures({{photo->imageName(), failure}});
        return;
    }
    startExport(std::move(folder), *format, {photo}, {chosen.fileName()}, false);
}

void SaveController::folderChosen(SavePanel *panel, int result)
{
    if (result != QDialog::Accepted || !panel)
        return;
    const std::vector<CachedPhotoPtr> items = m_session.selectedPhotos();
    const QString folder = panel->chosenPath();
    const ExportFormat *format = chosenFormat();
    panel->hide();
    if (folder.isEmpty() || !format || refuseHotSyncFolder(folder))
        return;
    const QStringList names = fileNames(items, *format);
    QList<Failure> folderInTheWay;
    bool filesInTheWay = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const EntryKind kind = entryKindAt(childPath(folder, names.at(qsizetype(i))));
        if (kind == EntryKind::Folder)
            //: Why a photo could not be written: a folder has the file's name
            folderInTheWay.append({items[i]->imageName(), qtTrId("ExportFolderInTheWay")});
        filesInTheWay = filesInTheWay || kind == EntryKind::File;
    }
    if (!folderInTheWay.isEmpty()) {
        showExportFailures(folderInTheWay); // a folder is never replaced: nothing is written
        return;
    }
    if (filesInTheWay) {
        showReplaceFilesAlert(folder);
        return;
    }
    exportSelectionToFolder(folder);
}

void SaveController::showReplaceFilesAlert(const QString &folder)
{
    //: The alert before photos replace files of the same names
    auto *alert = new QMessageBox(QMessageBox::Information, qtTrId("replaceFilesTitle"), qtTrId("replaceFilesAlertText"),
                                  QMessageBox::NoButton, m_window);
    alert->setObjectName(QStringLiteral("replaceFilesAlert"));
    QPushButton *yes = alert->addButton(qtTrId("replaceYes"), QMessageBox::AcceptRole);
    QPushButton *no = alert->addButton(qtTrId("replaceNo"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    alert->setEscapeButton(no);
    alert->setWindowModality(Qt::WindowModal);
    m_replaceFilesAlert = alert;
    // Runs once the alert has gone.
    connect(alert, &QDialog::finished, this, [this, alert, yes, folder] {
        const bool replace = alert->clickedButton() == yes;
        alert->deleteLater();
        if (replace)
            exportSelectionToFolder(folder);
    });
    alert->open();
}

void SaveController::exportSelectionToFolder(const QString &path)
{
    const std::vector<CachedPhotoPtr> items = m_session.selectedPhotos();
    const ExportFormat *format = chosenFormat();
    if (!format || isInsideHotSyncFolder(path))
        return;
    // Opened once: every file goes into this folder, whatever takes its path meanwhile.
    QString error;
    std::shared_ptr<const ExportFolder> folder = ExportFolder::open(path, &error);
    if (!folder || isInsideHotSyncFolder(*folder)) {
        if (folder)
            showHotSyncFolderRefusal();
        else
            showExportFailures({{QDir::toNativeSeparators(path), error}});
        return;
    }
    startExport(std::move(folder), *format, items, {}, true);
}

void SaveController::startExport(std::shared_ptr<const ExportFolder> folder, const ExportFormat &format,
                                 PhotoList photos, const QStringList &names, bool withProgress)
{
    if (m_job)
        return; // one at a time: the sheet of the running one keeps the window
    const int count = int(photos.size());
    m_job = new ExportJob(std::move(folder), format, std::move(photos), this);
    m_job->setExistingFiles(ExistingFiles::Replace); // the user has agreed to replace them
    // The turns the user gave the photos, read here: the workers touch no settings.
    std::vector<int> turns;
    for (const CachedPhotoPtr &photo : m_job->photos())
        turns.push_back(PhotoRotation::quarterTurns(*photo));
    m_job->setQuarterTurns(std::move(turns));
    if (!names.isEmpty())
        m_job->setFileNames(names);
    if (withProgress && m_skipDuplicates->isChecked())
        m_job->setSkipDuplicates(std::make_shared<ExportedContents>());
    m_failures.clear();
    m_asStored.clear();
    connect(m_job, &ExportJob::photoExported, this, [this](int index, const ExportOutcome &outcome) {
        const QString &name = m_job->photos()[size_t(index)]->imageName();
        if (outcome.kind == ExportOutcome::Failed)
            m_failures.append({name, outcome.reason});
        else if (outcome.kind == ExportOutcome::WrittenAsStored)
            m_asStored.append({name, outcome.reason});
    });
    connect(m_job, &ExportJob::finished, this,
            [this, withProgress](const ExportSummary &summary) { exportEnded(summary, withProgress); });
    if (withProgress) {
        // The photo being written, as the sheet counts them.
        connect(m_job, &ExportJob::progress, m_sheet,
                [this](int done, int total) { m_sheet->setProgress(std::min(done + 1, total), total, true); });
        m_sheet->setCancellable(true);
        m_sheet->setProgress(count ? 1 : 0, count, true);
    }
    emit exportStarted(m_job);
    m_job->start();
}

void SaveController::exportEnded(const ExportSummary &summary, bool withProgress)
{
    ExportJob *job = m_job;
    m_job = nullptr;
    job->wait();
    job->deleteLater();
    if (withProgress)
        m_sheet->hideProgress();
    if (!m_failures.isEmpty() || !m_asStored.isEmpty())
        showExportFailures(m_failures, m_asStored);
    if (summary.cancelled)
        showExportStoppedAlert(summary.written + summary.asStored + summary.kept, summary.photos);
    else if (summary.duplicates)
        showDuplicatesSkippedAlert(summary.duplicates);
    const bool wroteEverything = !summary.cancelled && m_failures.isEmpty() && m_asStored.isEmpty()
        && summary.failed == 0 && summary.notStarted == 0 && summary.duplicates == 0 && summary.written + summary.kept > 0;
    m_failures.clear();
    m_asStored.clear();
    if (wroteEverything)
        emit exportSucceeded(summary.written + summary.kept, job->folder().path());
    emit exportFinished(summary);
}

void SaveController::showExportStoppedAlert(int written, int total)
{
    //: A folder export stopped with Cancel: %1 photos written of %2
    auto *alert = newWindowAlert(m_window, QMessageBox::Information, qtTrId("ExportCancelledTitle"),
                                qtTrId("ExportCancelledText").arg(written).arg(total), QStringLiteral("exportStoppedAlert"));
    m_exportStoppedAlert = alert;
    alert->open();
}

void SaveController::showDuplicatesSkippedAlert(int skipped)
{
    //: A folder export wrote each photo once: %n photos were left out as copies of one written before
    auto *alert = newWindowAlert(m_window, QMessageBox::Information, qtTrId("DuplicatesSkippedTitle"),
                                qtTrId("DuplicatesSkippedText", skipped), QStringLiteral("duplicatesSkippedAlert"));
    m_duplicatesSkippedAlert = alert;
    alert->open();
}

void SaveController::showExportFailures(const QList<Failure> &failures, const QList<Failure> &asStored)
{
    constexpr qsizetype ShownInFull = 10;
    QStringList lines;
    for (const Failure &failure : failures)
        //: One photo that was not saved: %1 its name, %2 why
        lines.append(qtTrId("ExportFailureLine").arg(failure.photo, failure.reason));
    for (const Failure &stored : asStored)
        //: One photo written as it was stored, which cannot be shown: %1 its name, %2 why
        lines.append(qtTrId("ExportAsStoredLine").arg(stored.photo, stored.reason));
    QString shown = lines.mid(0, ShownInFull).join(QLatin1Char('\n'));
    if (lines.size() > ShownInFull)
        //: After the first photos that were not saved: how many more there are
        shown += QLatin1Char('\n') + qtTrId("ExportFailuresMore").arg(lines.size() - ShownInFull);
    //: The alert after a save or an export that did not write every photo, or wrote some as stored
    auto *alert = newWindowAlert(m_window, QMessageBox::Warning, qtTrId("ExportFailedTitle"),
                                failures.isEmpty() ? qtTrId("ExportAsStoredText") : qtTrId("ExportFailedText"), QStringLiteral("exportFailuresAlert"));
    alert->setInformativeText(shown);
    if (lines.size() > ShownInFull)
        alert->setDetailedText(lines.join(QLatin1Char('\n')));
    m_exportFailuresAlert = alert;
    alert->open();
}

void SaveController::formatChosen()
{
    const ExportFormat *format = chosenFormat();
    UserDefaults::setExportFormat(format ? format->writerFormat : QByteArray());
    const CachedPhotoPtr photo = m_session.currentPhoto();
    if (format && photo && m_session.selectedPhotos().size() == 1 && m_currentSavePanel
        && m_currentSavePanel->kind() == SavePanel::SaveFile)
        m_currentSavePanel->setRequiredFileType(exportFileName(*format, *photo).extension, format->name);
}

bool SaveController::isInsideHotSyncFolder(const QString &path) const
{
    const std::optional<QString> folder = m_session.userFolder();
    if (!folder)
        return false;
    const QString user = QDir::cleanPath(*folder);
    const QString root = QFileInfo(user).absolutePath();
    return isInsideFolder(path, user) || isInsideFolder(path, root);
}

bool SaveController::isInsideHotSyncFolder(const ExportFolder &folder) const
{
    const std::optional<QString> user = m_session.userFolder();
    if (!user)
        return false;
    return folder.isInside(*user) || folder.isInside(QFileInfo(QDir::cleanPath(*user)).absolutePath());
}

bool SaveController::refuseHotSyncFolder(const QString &path)
{
    if (!isInsideHotSyncFolder(path))
        return false;
    showHotSyncFolderRefusal();
    return true;
}

void SaveController::showHotSyncFolderRefusal()
{
    //: Saving into the HotSync folders is refused: they belong to HotSync
    auto *alert = newWindowAlert(m_window, QMessageBox::Warning, qtTrId("HotSyncFolderTitle"),
                                qtTrId("HotSyncFolderText"), QStringLiteral("hotSyncFolderAlert"));
    alert->open();
}

} // namespace pictarn
