// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browser/SavePanel.h"
#include "export/ExportJob.h"
#include "records/CachedPhoto.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QWidget;

namespace pictarn {

class ExportFolder;
class PhotoSession;
class ProgressSheet;
struct ExportFormat;

// Save Selection: the format pop-up, the save panel for one photo, the folder panel for
// several, the alert before files are replaced, and the refusal to write into the HotSync
// folders. The files are written by an export job off the window's thread; a folder export
// shows its progress on a window-modal sheet of its own, whose Cancel stops the job.
class SaveController : public QObject
{
    Q_OBJECT
public:
    // Saves the selected photos of `session`; the panels and alerts are window-modal on `window`.
    SaveController(QWidget *window, const PhotoSession &session, QObject *parent = nullptr);
    ~SaveController() override;

    // Saves or exports the selection: one photo through the save panel, several into a
    // folder chosen in the folder panel. The remembered format is chosen in the pop-up.
    void exportSelection();
    // Writes every selected photo into `folder` in the chosen format, with progress. Cancel
    // stops it after the photos being written; the files written stay, complete, and an
    // alert says how many of how many were written. Returns at once; exportFinished()
    // follows.
    void exportSelectionToFolder(const QString &folder);
    // A save or export running.
    bool isExporting() const { return m_job != nullptr; }

    QWidget *fileFormatView() const { return m_fileFormatView.get(); }
    QComboBox *fileFormatPop() const { return m_fileFormatPop; }
    // In the folder panel: write photos whose bytes equal one written before only once.
    QCheckBox *skipDuplicatesBox() const { return m_skipDuplicates; }
    // The report of how many photos a folder export skipped as duplicates, while it is shown.
    QMessageBox *duplicatesSkippedAlert() const { return m_duplicatesSkippedAlert; }
    // The panel on screen, or the last one while it is going.
    SavePanel *currentSavePanel() const { return m_currentSavePanel; }
    QMessageBox *replaceFilesAlert() const { return m_replaceFilesAlert; }
    QMessageBox *exportStoppedAlert() const { return m_exportStoppedAlert; }
    // The alert naming the photos that were not written, and why, while it is shown.
    QMessageBox *exportFailuresAlert() const { return m_exportFailuresAlert; }

    // The end of the save panel: with 1 (OK), writes the selected photo to the chosen file.
    void saveFileChosen(SavePanel *panel, int result);

    // A photo that gave no file, and why.
    struct Failure {
        QString photo;
        QString reason;
    };

signals:
    // A save or a folder export began writing, through `job`.
    void exportStarted(pictarn::ExportJob *job);
    // It ended (done, cancelled or failed); the alerts are up.
    void exportFinished(const pictarn::ExportSummary &summary);
    // It wrote every photo, `count` files into `folder`.
    void exportSucceeded(int count, const QString &folder);

private:
    void buildFileFormatView();
    int exportFormatIndex(const QByteArray &remembered) const;
    // The selected photos' file names in the chosen format, none repeated.
    QStringList fileNames(const std::vector<CachedPhotoPtr> &photos, const ExportFormat &format) const;
    void showExportFailures(const QList<Failure> &failures, const QList<Failure> &asStored = {});
    // Writes `photos` through a job: names given, or the format's when empty.
    void startExport(std::shared_ptr<const ExportFolder> folder, const ExportFormat &format, PhotoList photos,
                     const QStringList &names, bool withProgress);
    void exportEnded(const ExportSummary &summary, bool withProgress);
    const ExportFormat *chosenFormat() const;
    void formatChosen();
    void showSavePanel(const CachedPhotoPtr &photo);
    void showChooseFolderPanel();
    void folderChosen(SavePanel *panel, int result);
    void showReplaceFilesAlert(const QString &folder);
    void showExportStoppedAlert(int written, int total);
    void showDuplicatesSkippedAlert(int skipped);
    bool isInsideHotSyncFolder(const QString &path) const;
    bool isInsideHotSyncFolder(const ExportFolder &folder) const;
    bool refuseHotSyncFolder(const QString &path);
    void showHotSyncFolderRefusal();

    QWidget *m_window;
    const PhotoSession &m_session;
    ProgressSheet *m_sheet;
    ExportJob *m_job = nullptr;
    QList<Failure> m_failures; // of the running job
    QList<Failure> m_asStored;
    std::unique_ptr<QWidget> m_fileFormatView; // lent to the panel on screen
    QComboBox *m_fileFormatPop = nullptr;
    QCheckBox *m_skipDuplicates = nullptr;
    QPointer<SavePanel> m_currentSavePanel;
    QPointer<QMessageBox> m_replaceFilesAlert;
    QPointer<QMessageBox> m_exportStoppedAlert;
    QPointer<QMessageBox> m_duplicatesSkippedAlert;
    QPointer<QMessageBox> m_exportFailuresAlert;
};

} // namespace pictarn
