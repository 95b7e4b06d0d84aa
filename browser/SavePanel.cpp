// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/SavePanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace pictarn {

namespace {

// Where each kind of panel remembers the folder it was last confirmed in.
QString folderKey(SavePanel::Kind kind)
{
    return kind == SavePanel::SaveFile ? QStringLiteral("lastSaveFolder") : QStringLiteral("lastExportFolder");
}

} // namespace

SavePanel::SavePanel(Kind kind, QWidget *parent)
    : QFileDialog(parent)
    , m_kind(kind)
{
    setOption(QFileDialog::DontUseNativeDialog);
    if (kind == SaveFile) {
        setObjectName(QStringLiteral("savePanel"));
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    } else {
        setObjectName(QStringLiteral("chooseDirectoryPanel"));
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
    }
    setDirectory(startFolder(kind));
}

QString SavePanel::startFolder(Kind kind)
{
    const QString remembered = QSettings().value(folderKey(kind)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

SavePanel::~SavePanel()
{
    // A panel that was replaced before it went may no longer hold the view.
    if (m_accessory && m_accessory->parent() == this) {
        m_accessory->hide();
        m_accessory->setParent(m_accessoryHome);
    }
}

void SavePanel::setAccessoryView(QWidget *view, QWidget *accessoryHome)
{
    m_accessory = view;
    m_accessoryHome = accessoryHome;
    // The format pop-up takes the place of the panel's own file type row, or goes below.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    int row = grid ? grid->rowCount() : -1;
    for (const char *name : {"fileTypeCombo", "fileTypeLabel"}) {
        QWidget *own = findChild<QWidget *>(QLatin1String(name));
        if (!own)
            continue;
        own->hide();
        const int index = grid ? grid->indexOf(own) : -1;
        if (index >= 0) {
            int ownRow = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &ownRow, &column, &rowSpan, &columnSpan);
            row = std::min(row, ownRow);
        }
    }
    if (grid)
        grid->addWidget(view, row, 0, 1, 2);
    else if (layout())
        layout()->addWidget(view);
    view->show();
}

void SavePanel::setRequiredFileType(const QString &extension, const QString &formatName)
{
    const QString typed = typedFileName();
    const QString previous = m_requiredFileType;
    m_requiredFileType = extension;
    setDefaultSuffix(extension);
    //: A filter of the save panel: %1 the format's name, %2 its extension
    setNameFilter(qtTrId("SavePanelFilter").arg(formatName, extension));
    if (typed.isEmpty())
        return;
    const QFileInfo info(typed);
    if (!previous.isEmpty() && info.suffix().compare(previous, Qt::CaseInsensitive) == 0)
        selectFile(info.completeBaseName() + QLatin1Char('.') + extension);
    else if (info.suffix().compare(extension, Qt::CaseInsensitive) != 0)
        selectFile(typed + QLatin1Char('.') + extension);
    else
        selectFile(typed);
}

QString SavePanel::typedFileName() const
{
    if (const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        return edit->text();
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
}

QString SavePanel::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void SavePanel::accept()
{
    if (m_kind == SaveFile && !m_requiredFileType.isEmpty()) {
        const QString typed = typedFileName();
        // A typed folder is opened, not saved to (the dialog would add the suffix to it).
        const QFileInfo folder(QDir(directory()).filePath(typed));
        if (!typed.isEmpty() && folder.isDir()) {
            setDirectory(folder.absoluteFilePath());
            selectFile(QString());
            return;
        }
        if (!typed.isEmpty() && QFileInfo(typed).suffix().compare(m_requiredFileType, Qt::CaseInsensitive) != 0)
            selectFile(typed + QLatin1Char('.') + m_requiredFileType);
    }
    QFileDialog::accept();
}

void SavePanel::done(int result)
{
    // The next panel of this kind opens where the user chose: the saved file's folder, or
    // the folder exported into.
    if (result == QDialog::Accepted) {
        const QString chosen = chosenPath();
        if (!chosen.isEmpty())
            QSettings().setValue(folderKey(m_kind), m_kind == SaveFile ? QFileInfo(chosen).absolutePath()
                                                                       : QFileInfo(chosen).absoluteFilePath());
    }
    QFileDialog::done(result);
}

} // namespace pictarn
