// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportFiles.h"

#include "records/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictarn {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// Loops because write may take fewer bytes than asked; each pass moves on by what was accepted. On
// failure errno still holds the cause, which ExportFolder turns into its error text. A size of
// zero returns true without a call.
bool writeAllBytes(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

namespace {

// The access time left alone, the modification time set; times before 1970 too.
void modificationTimes(const QDateTime &time, timespec (&times)[2])
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecs / 1000);
    times[1].tv_nsec = long(msecs % 1000) * 1000000;
    // Division and remainder round toward zero, but tv_nsec must lie between 0 and 999999999. For
    // -1500 ms they give -1 s and -500000000 ns, which borrowing a second turns into -2 s and
    // 500000000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000;
    }
}

} // namespace

bool setFileModificationTime(int fd, const QDateTime &time)
{
    timespec times[2];
    modificationTimes(time, times);
    return ::futimens(fd, times) == 0;
}

namespace {

// The resolved form of a path whose last components may not exist yet.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // canonicalFilePath gives an empty string for a missing path, so missing names move from the
    // end of `existing` to the front of `rest`. With /a/link pointing to /b and nothing below it,
    // /a/link/x/y resolves to /b/x/y.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        const QString parent = info.path();
        // The root is its own parent, so going on would never end.
        if (parent == existing)
            break;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QDir::cleanPath(path);
    return rest.isEmpty() ? canonical : childPath(canonical, rest);
}

} // namespace

EntryKind entryKindAt(const QString &path)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return EntryKind::None;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(info.st_mode)) {
        struct stat target;
        // A link whose target is missing fails here and counts as a file.
        if (::stat(nativePath(path).constData(), &target) == 0 && S_ISDIR(target.st_mode))
            return EntryKind::Folder;
    }
    return EntryKind::File;
}

bool isSymbolicLink(const QString &path)
{
    struct stat info;
    return ::lstat(nativePath(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool writeFileNoFollow(const QString &path, const QByteArray &bytes, const std::optional<QDateTime> &modificationTime)
{
    const QByteArray native = nativePath(path);
    struct stat info;
    if (::lstat(native.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            if (::unlink(native.constData()) != 0)
                return false;
        } else if (!S_ISREG(info.st_mode)) {
            return false;
        }
    }
    // The entry may change after the lstat above: O_NOFOLLOW refuses a link put there since, and
    // O_NONBLOCK keeps a fifo without a reader from blocking the open. Mode 0600 applies only to a
    // newly created file.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    bool ok = regular && writeAllBytes(fd, bytes.constData(), bytes.size());
    if (ok && modificationTime)
        setFileModificationTime(fd, *modificationTime); // a copy whose date could not be set is still good
    // close can report a write error that was held back until now, so its result counts too.
    if (::close(fd) != 0)
        ok = false;
    if (!ok && regular)
        ::unlink(native.constData());
    return ok;
}

bool setModificationTime(const QString &path, const QDateTime &time)
{
    timespec times[2];
    modificationTimes(time, times);
    return ::utimensat(AT_FDCWD, nativePath(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    const QString inner = resolvedPath(path);
    const QString outer = resolvedPath(folder);
    // An empty folder would leave "/" as the prefix below, which every absolute path matches.
    if (outer.isEmpty())
        return false;
    if (inner == outer)
        return true;
    // The closing slash keeps /a/bc from counting as inside /a/b; the root already ends with one.
    return inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

} // namespace pictarn
