// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/SaveController.h"

#include "browser/ExportPopUp.h"
#include "browser/PhotoSelection.h"
#include "browser/SavePanel.h"
#include "browser/UserDefaults.h"
#include "cache/CacheObserver.h"
#include "export/ExportFiles.h"
#include "export/ExportFormats.h"
#include "export/PhotoExport.h"
#include "records/PathUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace pictarn {

SaveController::SaveController(QWidget *window, const PhotoSelection &selection, CacheObserver &progress,
                               std::function<std::optional<QString>()> userFolder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_selection(selection)
    , m_progress(progress)
    , m_userFolder(std::move(userFolder))
{
    buildFileFormatView();
}

SaveController::~SaveController() = default;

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
    layout->addStretch(1);
    connect(m_fileFormatPop, &QComboBox::activated, this, &SaveController::formatChosen);
}

// The pop-up index for a remembered format: the format itself when it is in the list,
// else the JPEG format, else the first.
int SaveController::exportFormatIndex(const QByteArray &remembered) const
{
    const ExportFormats &formats = ExportFormats::system();
    if (const int index = formats.indexOf(remembered); index >= 0)
        return index;
    if (formats.jpegIndex() >= 0)
        return formats.jpegIndex();
    return formats.count() > 0 ? 0 : -1;
}

const ExportFormat *SaveController::chosenFormat() const
{
    const ExportFormats &formats = ExportFormats::system();
    const int index = m_fileFormatPop->currentIndex();
    if (index < 0 || index >= formats.count())
        return nullptr;
    return &formats.at(index);
}

void SaveController::exportSelection()
{
    const std::vector<CachedPhotoPtr> items = m_selection.selectedPhotos();
    const ExportFormats &formats = ExportFormats::system();
    QByteArray remembered = UserDefaults::exportFormat(formats);
    if (remembered.isEmpty() && formats.jpegIndex() >= 0) {
        remembered = formats.at(formats.jpegIndex()).writerFormat;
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
    panel->setAccessoryView(m_fileFormatView.get(), nullptr);
    // The proposed name never names another folder.
    panel->selectFile(safePathComponent(photo->imageName()));
    const ExportFormat *format = chosenFormat();
    panel->setRequiredFileType(format->extension, format->name);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        saveFileChosen(panel, result);
        panel->deleteLater();
    });
    panel->open();
}

void SaveController::showChooseFolderPanel()
{
    auto *panel = new SavePanel(SavePanel::ChooseFolder, m_window);
    m_currentSavePanel = panel;
    //: Title of the panel that chooses the folder for several photos
    panel->setWindowTitle(qtTrId("ChooseFolderTitle"));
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
    const CachedPhotoPtr photo = m_selection.currentPhoto();
    const QString path = panel->chosenPath();
    if (!format || !photo || path.isEmpty() || refuseHotSyncFolder(path))
        return;
    // Failures are silent; the panel has already asked about an existing file.
    if (const std::optional<QByteArray> bytes = exportPhotoBytes(*format, *photo))
        writeExportedPhoto(path, *bytes, *photo);
}

void SaveController::folderChosen(SavePanel *panel, int result)
{
    if (result != QDialog::Accepted || !panel)
        return;
    const std::vector<CachedPhotoPtr> items = m_selection.selectedPhotos();
    const QString folder = panel->chosenPath();
    const ExportFormat *format = chosenFormat();
    panel->hide();
    if (folder.isEmpty() || !format || refuseHotSyncFolder(folder))
        return;
    bool folderInTheWay = false;
    bool filesInTheWay = false;
    for (const CachedPhotoPtr &photo : items) {
        const EntryKind kind = entryKindAt(exportTargetPath(folder, photo->imageName(), format->extension));
        folderInTheWay = folderInTheWay || kind == EntryKind::Folder;
        filesInTheWay = filesInTheWay || kind == EntryKind::File;
    }
    if (folderInTheWay)
        return; // a folder is never replaced: nothing is written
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

void SaveController::exportSelectionToFolder(const QString &folder)
{
    const std::vector<CachedPhotoPtr> items = m_selection.selectedPhotos();
    const ExportFormat *format = chosenFormat();
    if (!format || isInsideHotSyncFolder(folder))
        return;
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        m_progress.showCacheProgress(i + 1, count, true);
        const CachedPhoto &photo = *items[size_t(i)];
        const QString path = exportTargetPath(folder, photo.imageName(), format->extension);
        if (entryKindAt(path) == EntryKind::Folder)
            continue;
        // The decoded image and the encoded bytes go before the next photo. An existing file
        // is replaced only when the new one is complete.
        if (const std::optional<QByteArray> bytes = exportPhotoBytes(*format, photo))
            writeExportedPhoto(path, *bytes, photo);
    }
    m_progress.hideCacheProgress();
}

void SaveController::formatChosen()
{
    const ExportFormat *format = chosenFormat();
    UserDefaults::setExportFormat(format ? format->writerFormat : QByteArray());
    if (format && m_selection.selectedPhotos().size() == 1 && m_currentSavePanel
        && m_currentSavePanel->kind() == SavePanel::SaveFile)
        m_currentSavePanel->setRequiredFileType(format->extension, format->name);
}

bool SaveController::isInsideHotSyncFolder(const QString &path) const
{
    const std::optional<QString> folder = m_userFolder();
    if (!folder)
        return false;
    const QString user = QDir::cleanPath(*folder);
    const QString root = QFileInfo(user).absolutePath();
    return isInsideFolder(path, user) || isInsideFolder(path, root);
}

bool SaveController::refuseHotSyncFolder(const QString &path)
{
    if (!isInsideHotSyncFolder(path))
        return false;
    //: Saving into the HotSync folders is refused: they belong to HotSync
    auto *alert = new QMessageBox(QMessageBox::Warning, qtTrId("HotSyncFolderTitle"), qtTrId("HotSyncFolderText"),
                                  QMessageBox::Ok, m_window);
    alert->setObjectName(QStringLiteral("hotSyncFolderAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return true;
}

} // namespace pictarn
