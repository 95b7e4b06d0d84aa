// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PathUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pictarn {

QString childPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {

// An entry of `folder` whose name differs from `name` only in letter case, or a null string.
QString caseInsensitiveMatch(const QString &folder, const QString &name)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return {};
}

} // namespace

QString resolveEntry(const QString &folder, const QString &name)
{
    const QString exact = childPath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString match = caseInsensitiveMatch(folder, name);
    return match.isNull() ? exact : match;
}

std::optional<QString> existingEntry(const QString &folder, const QString &name)
{
    const QString exact = childPath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString match = caseInsensitiveMatch(folder, name);
    if (!match.isNull() && QFileInfo::exists(match))
        return match;
    return std::nullopt;
}

bool isSafePathComponent(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

QString safePathComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    QString safe = name;
    for (QChar &c : safe) {
        const char16_t code = c.unicode();
        // Control characters (C0, DEL, C1) would reach a terminal that lists the folder.
        if (code == u'/' || code < 0x20 || (code >= 0x7F && code <= 0x9F))
            c = QLatin1Char('_');
    }
    // A leading dot would hide the file in every file manager.
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe;
}

QList<FolderEntry> listFolder(const QString &path)
{
    QList<FolderEntry> entries;
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        FolderEntry listed{QFile::decodeName(entry->d_name)};
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            listed.isFolder = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        } else {
            listed.isFolder = entry->d_type == DT_DIR;
        }
        entries.append(std::move(listed));
    }
    ::closedir(dir);
    return entries;
}

QString fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace pictarn
