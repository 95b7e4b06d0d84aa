// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileDialog>
#include <QPointer>

namespace pictarn {

// The panels of Save As: a save panel for one photo, a folder panel for several. Both are
// Qt's own dialog, so that an accessory view (the format pop-up) can be added to them.
class SavePanel : public QFileDialog
{
    Q_OBJECT
public:
    enum Kind { SaveFile, ChooseFolder };

    SavePanel(Kind kind, QWidget *parent);
    // Hands the accessory view back to `accessoryHome` (hidden), so it outlives the panel.
    ~SavePanel() override;

    Kind kind() const { return m_kind; }

    // Shows `view` below the panel's own controls, in place of its file type row.
    void setAccessoryView(QWidget *view, QWidget *accessoryHome);
    QWidget *accessoryView() const { return m_accessory; }

    // The extension every saved name ends with; a name that ends otherwise gets it
    // appended. The name being typed changes with it; `formatName` names the list's filter.
    void setRequiredFileType(const QString &extension, const QString &formatName);
    const QString &requiredFileType() const { return m_requiredFileType; }

    // The path chosen in the panel.
    QString chosenPath() const;

    // Where a panel of `kind` opens: the folder the last one of its kind was confirmed in,
    // while it exists; else the user's Pictures folder, else the home folder.
    static QString startFolder(Kind kind);

public slots:
    void accept() override;
    // Confirmed, remembers the folder for the next panel of this kind.
    void done(int result) override;

private:
    QString typedFileName() const;

    Kind m_kind;
    QString m_requiredFileType;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_accessoryHome;
};

} // namespace pictarn
