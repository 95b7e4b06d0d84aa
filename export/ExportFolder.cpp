// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportFolder.h"

#include "records/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictarn {

namespace {

constexpr int OpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int TemporaryAttempts = 16;
constexpr qsizetype CopyChunk = 256 * 1024;

QString errorText(int code)
{
    if (code == EISDIR)
        //: Why a photo could not be written: a folder has the file's name
        return qtTrId("ExportFolderInTheWay");
    return qt_error_string(code);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString copyContents(int from, int to)
{
    QByteArray buffer(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errorText(errno);
        }
        if (got == 0)
            return {};
        if (!writeAllBytes(to, buffer.constData(), got))
            return errorText(errno);
    }
}

} // namespace

ExportFolder::ExportFolder(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

ExportFolder::~ExportFolder()
{
    ::close(m_fd);
}

std::unique_ptr<ExportFolder> ExportFolder::open(const QString &path, QString *error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(absolute).isDir() && !QDir().mkpath(absolute)) {
        //: Why an export found no folder to write into
        setError(error, QFileInfo(absolute).exists() ? qt_error_string(ENOTDIR) : qtTrId("ExportFolderNotMade"));
        return nullptr;
    }
    // Links on the way are resolved here, once; the opened folder is what every write uses.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    const int fd = canonical.isEmpty() ? -1 : ::open(QFile::encodeName(canonical).constData(), OpenFolderFlags);
    if (fd < 0) {
        setError(error, qt_error_string(canonical.isEmpty() ? ENOENT : errno));
        return nullptr;
    }
    return std::unique_ptr<ExportFolder>(new ExportFolder(fd, absolute));
}

QString ExportFolder::pathOf(const QString &name) const
{
    return childPath(m_path, name);
}

std::unique_ptr<ExportFolder> ExportFolder::subfolder(const QString &name, QString *error) const
{
    if (!isSafePathComponent(name) || name.isEmpty()) {
        setError(error, qt_error_string(EINVAL));
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(name);
    if (::mkdirat(m_fd, native.constData(), 0777) != 0 && errno != EEXIST) {
        setError(error, qt_error_string(errno));
        return nullptr;
    }
    const int fd = ::openat(m_fd, native.constData(), OpenFolderFlags);
    if (fd < 0) {
        setError(error, qt_error_string(errno));
        return nullptr;
    }
    return std::unique_ptr<ExportFolder>(new ExportFolder(fd, pathOf(name)));
}

bool ExportFolder::isInside(const QString &folder) const
{
    struct stat outer;
    // The HotSync folders go by the bytes of their names, which need not be UTF-8.
    if (::stat(pathBytes(folder).constData(), &outer) != 0 || !S_ISDIR(outer.st_mode))
        return false;
    // Up from the opened folder itself, by "..", never by its path. What cannot be
    // checked counts as inside: it is not written into.
    int current = ::dup(m_fd);
    struct stat info;
    if (current < 0 || ::fstat(current, &info) != 0) {
        if (current >= 0)
            ::close(current);
        return true;
    }
    for (;;) {
        if (sameEntry(info, outer)) {
            ::close(current);
            return true;
        }
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        struct stat parentInfo;
        if (parent < 0)
            return true;
        if (::fstat(parent, &parentInfo) != 0) {
            ::close(parent);
            return true;
        }
        if (sameEntry(parentInfo, info)) { // the root of the file system
            ::close(parent);
            return false;
        }
        info = parentInfo;
        current = parent;
    }
}

EntryKind ExportFolder::entryKind(const QString &name) const
{
    struct stat info;
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::None;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::File;
}

QByteArray ExportFolder::temporaryName()
{
    return ".pictarn-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

// Gives the finished unnamed file `fd` its name: linked in when the name is free, else
// linked under a temporary name that then replaces what is there.
QString ExportFolder::linkInPlace(int fd, const QByteArray &name) const
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), m_fd, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return {};
    if (errno != EEXIST)
        return errorText(errno);
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        const QByteArray temporary = temporaryName();
        if (::linkat(AT_FDCWD, self.constData(), m_fd, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return errorText(errno);
        }
        if (::renameat(m_fd, temporary.constData(), m_fd, name.constData()) == 0)
            return {};
        const int failure = errno;
        ::unlinkat(m_fd, temporary.constData(), 0);
        return errorText(failure);
    }
    return errorText(EEXIST);
}

template <typename Fill>
QString ExportFolder::writeThroughTemporary(const QString &name, const std::optional<QDateTime> &modificationTime,
                                            Fill fill) const
{
    if (name.isEmpty() || !isSafePathComponent(name))
        return qt_error_string(EINVAL);
    const QByteArray native = QFile::encodeName(name);
    // An unnamed file first: nothing of a failed write is ever seen in the folder. It is
    // named through /proc, which a system without it lacks.
    static const bool canNameUnnamedFiles = ::access("/proc/self/fd", X_OK) == 0;
    int fd = canNameUnnamedFiles ? ::openat(m_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    QByteArray temporary;
    for (int attempt = 0; fd < 0 && attempt < TemporaryAttempts; ++attempt) {
        // A file system without unnamed files: a temporary name that is renamed in place.
        temporary = temporaryName();
        fd = ::openat(m_fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return errorText(errno);
    QString failure = fill(fd);
    if (failure.isEmpty() && modificationTime)
        setFileModificationTime(fd, *modificationTime); // a file whose date could not be set is still written
    if (temporary.isEmpty()) {
        if (failure.isEmpty())
            failure = linkInPlace(fd, native);
        ::close(fd);
        return failure;
    }
    if (::close(fd) != 0 && failure.isEmpty())
        failure = errorText(errno);
    if (failure.isEmpty() && ::renameat(m_fd, temporary.constData(), m_fd, native.constData()) != 0)
        failure = errorText(errno);
    if (!failure.isEmpty())
        ::unlinkat(m_fd, temporary.constData(), 0);
    return failure;
}

QString ExportFolder::writeFile(const QString &name, const QByteArray &bytes,
                                const std::optional<QDateTime> &modificationTime) const
{
    return writeThroughTemporary(name, modificationTime, [&](int fd) {
        return writeAllBytes(fd, bytes.constData(), bytes.size()) ? QString() : errorText(errno);
    });
}

QString ExportFolder::copyFile(const QString &name, const QString &source,
                               const std::optional<QDateTime> &modificationTime) const
{
    // Never blocks on a fifo, and copies nothing but a plain file.
    FileDescriptor from(::open(pathBytes(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (from.get() < 0)
        return errorText(errno);
    if (::fstat(from.get(), &info) != 0)
        return errorText(errno);
    if (!S_ISREG(info.st_mode))
        return qt_error_string(EINVAL);
    ::fcntl(from.get(), F_SETFL, ::fcntl(from.get(), F_GETFL) & ~O_NONBLOCK);
    return writeThroughTemporary(name, modificationTime, [&](int fd) { return copyContents(from.get(), fd); });
}

} // namespace pictarn
