// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PathUtils.h"

#include "records/FolderIndex.h"
#include "records/PalmText.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pictarn {

namespace {

// Turns file-system names into text and back without losing a byte, and builds path, lookup and
// listing helpers on that text. pathFromBytes() adds EscapeBase to each byte outside valid UTF-8
// and pathBytes() subtracts it again, so both depend on the same constant. Paths go to the system
// calls through pathBytes(), and names read by listFolder() come back through pathFromBytes(). The
// functions share no mutable state and need no order of calls.
constexpr char16_t EscapeBase = 0xDC00;

// Bytes below 0x80 are valid UTF-8 on their own, so escapes start at 0xDC80. The range lies within
// the low surrogates, so callers must also look at the unit before.
bool isEscape(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0.
int utf8SequenceLength(const uchar *p, qsizetype left, char32_t *codePoint)
{
    // Reads one byte unchecked: `left` must be at least 1.
    const uchar lead = p[0];
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the last branch,
        // as stray continuation bytes do.
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Tested before the loop, so a sequence cut off by the end of the input is not read past it.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and gives 3 * 64 + 0x29 =
        // 0xE9.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF))
        || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

} // namespace

QString pathFromBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        char32_t codePoint = 0;
        const int length = utf8SequenceLength(p + i, size - i, &codePoint);
        if (length == 0) {
            // Only this byte is consumed, so decoding resumes at the very next one: 0xE9 0x41
            // gives U+DCE9 and "A".
            text.append(QChar(char16_t(EscapeBase + p[i])));
            ++i;
            continue;
        }
        // The low half of a real pair can look like an escape: U+10080 becomes 0xD800 0xDC80. This
        // is why the way back checks for a high surrogate before it.
        if (codePoint >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(codePoint)));
            text.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            text.append(QChar(char16_t(codePoint)));
        }
        i += length;
    }
    return text;
}

QByteArray pathBytes(QStringView path)
{
    if (!hasForeignBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    // Three bytes is the most one UTF-16 unit needs; a surrogate pair takes four for its two
    // units.
    bytes.reserve(path.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A low surrogate after a high one is half of a pair, not an escaped byte.
        if (isEscape(unit) && !(i > 0 && QChar::isHighSurrogate(path[i - 1].unicode()))) {
            // The text since the last escape is converted as one run, because toUtf8() cannot turn
            // a lone surrogate back into its byte.
            bytes.append(path.sliced(runStart, i - runStart).toUtf8());
            bytes.append(char(unit - EscapeBase));
            runStart = i + 1;
        }
    }
    bytes.append(path.sliced(runStart).toUtf8());
    return bytes;
}

bool hasForeignBytes(QStringView path)
{
    // Must apply the same test as pathBytes(), which takes its plain UTF-8 shortcut on this
    // answer.
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isEscape(path[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(path[i - 1].unicode())))
            return true;
    return false;
}

QString displayName(QStringView name)
{
    if (!hasForeignBytes(name))
        return name.toString();
    // Each component of a path on its own, so one foreign name leaves the others as they are.
    QString shown;
    // The first component starts where `name` does and gets no slash. For "/x" it is empty, and
    // the second one's different address brings the leading slash back.
    for (const QStringView component : name.split(QLatin1Char('/'))) {
        if (!shown.isEmpty() || component.data() != name.data())
            shown.append(QLatin1Char('/'));
        // One foreign byte switches the whole component to Windows-1252, so a valid two-byte "é"
        // beside it shows as two characters.
        shown.append(hasForeignBytes(component) ? stringWithPalmBytes(pathBytes(component)) : component.toString());
    }
    return shown;
}

QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing and the decoded bytes
    // need not be UTF-8.
    return pathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl fileUrl(const QString &path)
{
    if (!hasForeignBytes(path))
        return QUrl::fromLocalFile(path);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // Slashes stay as separators, byte 0xE9 becomes "%E9" and a literal percent sign "%25", which
    // setPath() then takes as already encoded.
    url.setPath(QString::fromLatin1(pathBytes(path).toPercentEncoding("/")), QUrl::TolerantMode);
    return url;
}

QString childPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    // A lone "/" is kept by the size test, and its last component is then empty.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

PathKind pathKind(const QString &path)
{
    struct stat info;
    // A dangling link fails with ENOENT and counts as missing; a loop of links fails with ELOOP
    // and counts as unreadable.
    if (::stat(pathBytes(path).constData(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? PathKind::Missing : PathKind::Unreadable;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Other;
}

bool entryExists(const QString &path)
{
    const PathKind kind = pathKind(path);
    // An unreadable entry gives false too, so false does not prove that the name is free.
    return kind != PathKind::Missing && kind != PathKind::Unreadable;
}

bool isFolder(const QString &path)
{
    return pathKind(path) == PathKind::Folder;
}

QString resolveEntry(const QString &folder, const QString &name)
{
    const std::optional<QString> found = existingEntry(folder, name);
    return found ? *found : childPath(folder, name);
}

std::optional<QString> existingEntry(const QString &folder, const QString &name)
{
    return FolderIndex(folder).find(name);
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
        // Replacement keeps the length but can make different names equal: "a/b" and "a_b" both
        // end as "a_b".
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

QList<FolderEntry> listFolder(const QString &path, bool *readable)
{
    QList<FolderEntry> entries;
    DIR *dir = ::opendir(pathBytes(path).constData());
    if (readable)
        *readable = dir != nullptr;
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        // The name is converted at once, since the next readdir() may overwrite the entry.
        FolderEntry listed{pathFromBytes(entry->d_name)};
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            // Links are not followed, to match what d_type reports. When the call fails, `info` is
            // not read and both flags stay false.
            const bool known = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
            listed.isFolder = known && S_ISDIR(info.st_mode);
            listed.isLink = known && S_ISLNK(info.st_mode);
        } else {
            listed.isFolder = entry->d_type == DT_DIR;
            listed.isLink = entry->d_type == DT_LNK;
        }
        entries.append(std::move(listed));
    }
    ::closedir(dir);
    return entries;
}

LinkTarget linkTarget(const QString &path)
{
    // stat follows the whole chain and fails with ELOOP on a loop.
    struct stat info;
    if (::stat(pathBytes(path).constData(), &info) != 0)
        return LinkTarget::Nowhere;
    if (S_ISREG(info.st_mode))
        return LinkTarget::File;
    return S_ISDIR(info.st_mode) ? LinkTarget::Folder : LinkTarget::Other;
}

bool isAppleDoubleName(const QString &name)
{
    return name.startsWith(QLatin1String("._"));
}

QString fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Expects a bare file name: "a.tar.gz" gives "gz" and ".hidden" gives "hidden", but a dot in a
    // folder name would count too.
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace pictarn
