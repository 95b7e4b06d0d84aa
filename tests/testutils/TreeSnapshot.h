// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A description of a whole folder tree, read without following links and without opening
// anything but regular files, so that two descriptions differ whenever anything in the tree
// was written, replaced, moved, re-dated or had its mode changed.

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace pictarn::testing {

namespace snapshot_detail {

// Expects the mode from lstat, since stat would follow a link and report its target. Character and
// block devices pass none of the five tests and share the last word.
inline QString kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return QStringLiteral("file");
    if (S_ISDIR(mode)) return QStringLiteral("folder");
    if (S_ISLNK(mode)) return QStringLiteral("link");
    if (S_ISFIFO(mode)) return QStringLiteral("fifo");
    if (S_ISSOCK(mode)) return QStringLiteral("socket");
    return QStringLiteral("device");
}

// Pads the nanoseconds to nine digits, so 5 s and 42 ns reads "5.000000042" and cannot be taken
// for 5.42.
inline QString timeText(const timespec &time)
{
    return QStringLiteral("%1.%2").arg(qint64(time.tv_sec)).arg(qint64(time.tv_nsec), 9, 10, QLatin1Char('0'));
}

inline QString contentHash(const QByteArray &path)
{
    // The path may have changed since lstat: O_NOFOLLOW refuses a link put there, and O_NONBLOCK
    // keeps the open from waiting for a writer on a fifo.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
    }
    ::close(fd);
    return QString::fromLatin1(hash.result().toHex());
}

inline QString linkTarget(const QByteArray &path)
{
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(path.constData(), buffer.data(), buffer.size());
    // readlink writes no terminating null, so the count it returns sets the length of the name.
    return n < 0 ? QStringLiteral("unreadable") : QFile::decodeName(QByteArray(buffer.data(), n));
}

// Appends the entry's own line first, then calls itself for each child, so a folder comes before
// its contents. The system calls use the bytes of `path`; the lines show only `relative`.
inline void describe(const QByteArray &path, const QString &relative, QStringList &lines)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        lines.append(relative + QStringLiteral("\tmissing"));
        return;
    }
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so
    // 0100644 prints as "644". The ctime shows a change even when the mtime was put back, and the
    // inode shows a file replaced by an identical one. The access time is left out because the
    // reading done here can move it.
    QString line = QStringLiteral("%1\t%2\tmode %3\towner %4:%5\tsize %6\tmtime %7\tctime %8\tinode %9")
                       .arg(relative, kindOf(info.st_mode), QString::number(info.st_mode & 07777, 8))
                       .arg(info.st_uid)
                       .arg(info.st_gid)
                       .arg(qint64(info.st_size))
                       .arg(timeText(info.st_mtim), timeText(info.st_ctim))
                       .arg(quint64(info.st_ino));
    line += QStringLiteral("\tlinks %1").arg(quint64(info.st_nlink));
    if (S_ISREG(info.st_mode))
        line += QStringLiteral("\tsha256 ") + contentHash(path);
    else if (S_ISLNK(info.st_mode))
        line += QStringLiteral("\t-> ") + linkTarget(path);
    lines.append(line);
    // A link to a folder stops here too, as lstat gave the link's own mode, so links cannot lead
    // the walk out of the tree or into a loop.
    if (!S_ISDIR(info.st_mode))
        return;
    DIR *dir = ::opendir(path.constData());
    if (!dir) {
        lines.append(relative + QStringLiteral("\tunlistable"));
        return;
    }
    // The names are gathered first so that the folder is closed before going deeper, which keeps
    // one folder open at a time however deep the tree is.
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes snapshots of an unchanged tree equal as lists.
    names.sort();
    for (const QString &name : names)
        describe(path + '/' + QFile::encodeName(name), relative + QLatin1Char('/') + name, lines);
}

} // namespace snapshot_detail

// One line per entry of the tree at `root`, the root included, in name order.
inline QStringList treeSnapshot(const QString &root)
{
    QStringList lines;
    snapshot_detail::describe(QFile::encodeName(root), QStringLiteral("."), lines);
    return lines;
}

// The lines only one of the two snapshots holds, marked with - and +.
inline QString snapshotDifference(const QStringList &before, const QStringList &after)
{
    // Lines are compared whole, so an entry whose mode went from 644 to 600 appears twice, its old
    // line under - and its new one under +. Equal snapshots give an empty string.
    QStringList difference;
    for (const QString &line : before)
        if (!after.contains(line))
            difference.append(QStringLiteral("- ") + line);
    for (const QString &line : after)
        if (!before.contains(line))
            difference.append(QStringLiteral("+ ") + line);
    return difference.join(QLatin1Char('\n'));
}

} // namespace pictarn::testing
