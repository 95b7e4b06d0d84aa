// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Window tests of saving and transfer: a HotSync root with users, a private runtime folder
// and a home of their own, and a folder to save into.

#include "tests/testutils/ScopedEnv.h"
#include "browser/BrowserWindow.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/PhotosTableView.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pictarn::testing {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QImage decode(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

// The entries of a folder, hidden ones too.
inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Lets a save or export the window is running come to its end.
inline bool finishExport(SaveController *save)
{
    if (!save->isExporting())
        return true;
    QSignalSpy ended(save, &SaveController::exportFinished);
    return ended.wait(30000);
}

// Selects the rows in order; the last one is the row selected last.
inline void selectRows(BrowserWindow &controller, const QList<int> &rows)
{
    QItemSelectionModel *selection = controller.photosList()->selectionModel();
    selection->clearSelection();
    for (const int row : rows)
        selection->setCurrentIndex(controller.photosList()->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class ExportTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData());
        m_homeEnv.emplace("HOME", QFile::encodeName(home.path()).constData());
    }
    void TearDown() override
    {
        m_homeEnv.reset();
        m_runtimeEnv.reset();
        BrowserTest::TearDown();
    }

    // Plain image files in the user's Photos folder, each `size` pixels.
    void addFileUser(const QString &user, const QStringList &fileNames, const QSize &size = QSize(40, 30))
    {
        for (const QString &name : fileNames) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "png");
            root.writeFile(user + QStringLiteral("/Photos/") + name, bytes);
        }
    }

    QString userTemporaryFolder(const BrowserWindow &controller) const
    {
        return runtime.path() + QStringLiteral("/io.github.pictarn.pictarn/") + QString::number(partsOf(controller).session()->currentUserID());
    }

    QTemporaryDir runtime;
    QTemporaryDir home;
    QTemporaryDir out;

private:
    std::optional<ScopedEnv> m_homeEnv;
    std::optional<ScopedEnv> m_runtimeEnv;
};

} // namespace pictarn::testing
