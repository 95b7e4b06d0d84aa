// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browser/SavePanel.h"
#include "records/CachedPhoto.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QWidget;

namespace pictarn {

class CacheObserver;
class ExportFolder;
class PhotoSelection;
class ProgressSheet;
struct ExportFormat;

// Save Selection: the format pop-up, the save panel for one photo, the folder panel for
// several, the alert before files are replaced, and the refusal to write into the HotSync
// folders.
class SaveController : public QObject
{
    Q_OBJECT
public:
    // `userFolder` gives the current user's HotSync folder; `progress` shows a folder export
    // on `sheet`, whose Cancel button stops it.
    SaveController(QWidget *window, const PhotoSelection &selection, CacheObserver &progress, ProgressSheet &sheet,
                   std::function<std::optional<QString>()> userFolder, QObject *parent = nullptr);
    ~SaveController() override;

    // Saves or exports the selection: one photo through the save panel, several into a
    // folder chosen in the folder panel. The remembered format is chosen in the pop-up.
    void exportSelection();
    // Writes every selected photo into `folder` in the chosen format, with progress. Cancel
    // stops it after the photo being written; the files written stay, complete, and an
    // alert says how many of how many were written.
    void exportSelectionToFolder(const QString &folder);

    QWidget *fileFormatView() const { return m_fileFormatView.get(); }
    QComboBox *fileFormatPop() const { return m_fileFormatPop; }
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

private:
    void buildFileFormatView();
    int exportFormatIndex(const QByteArray &remembered) const;
    // The selected photos' file names in the chosen format, none repeated.
    QStringList fileNames(const std::vector<CachedPhotoPtr> &photos, const ExportFormat &format) const;
    void showExportFailures(const QList<Failure> &failures);
    const ExportFormat *chosenFormat() const;
    void formatChosen();
    void showSavePanel(const CachedPhotoPtr &photo);
    void showChooseFolderPanel();
    void folderChosen(SavePanel *panel, int result);
    void showReplaceFilesAlert(const QString &folder);
    void showExportStoppedAlert(int written, int total);
    bool isInsideHotSyncFolder(const QString &path) const;
    bool isInsideHotSyncFolder(const ExportFolder &folder) const;
    bool refuseHotSyncFolder(const QString &path);
    void showHotSyncFolderRefusal();

    QWidget *m_window;
    const PhotoSelection &m_selection;
    CacheObserver &m_progress;
    ProgressSheet &m_sheet;
    std::function<std::optional<QString>()> m_userFolder;
    std::unique_ptr<QWidget> m_fileFormatView; // lent to the panel on screen
    QComboBox *m_fileFormatPop = nullptr;
    QPointer<SavePanel> m_currentSavePanel;
    QPointer<QMessageBox> m_replaceFilesAlert;
    QPointer<QMessageBox> m_exportStoppedAlert;
    QPointer<QMessageBox> m_exportFailuresAlert;
};

} // namespace pictarn
