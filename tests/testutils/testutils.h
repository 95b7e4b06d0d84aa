// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <mutex>

namespace pictarn::testing {

// Collects the lines logged through the "pictarn" category while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    int count(const QString &prefix) const; // lines that start with prefix
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// A temporary HotSync users root with helpers to lay out users and files in it.
class TempHotSyncRoot
{
public:
    TempHotSyncRoot();
    ~TempHotSyncRoot();
    TempHotSyncRoot(const TempHotSyncRoot &) = delete;
    TempHotSyncRoot &operator=(const TempHotSyncRoot &) = delete;
    QString path() const { return m_dir.path(); }
    // Makes (if needed) and returns the folder of the named user.
    QString userFolder(const QString &userName) const;
    // Writes a file at a path relative to the root, making its folders; returns its full path.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;
    // Makes a folder at a path relative to the root; returns its full path.
    QString makeFolder(const QString &relativePath) const;

private:
    QTemporaryDir m_dir;
};

// A small JPEG of the given size with a gradient, encoded by Qt.
QByteArray makeJpeg(int width, int height, int quality = 85);

} // namespace pictarn::testing

#include <QDateTime>

#include <ostream>

// Readable failure messages for Qt values, shared by every test.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << bytes.toHex(' ').toStdString();
}
inline void PrintTo(const QDateTime &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}
