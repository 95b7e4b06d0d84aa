// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/ExportFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace pictarn {

// The folder an export writes into, opened once: every file is made relative to the opened
// folder, so a folder replaced by a link while the export runs changes nothing (the files
// still go into the folder that was checked).
class ExportFolder
{
public:
    // Opens the folder at `path`, making it and its parents when missing. A link at the
    // path itself is refused. Nothing, with the reason in `error`, when it cannot be had.
    static std::unique_ptr<ExportFolder> open(const QString &path, QString *error = nullptr);
    ~ExportFolder();
    ExportFolder(const ExportFolder &) = delete;
    ExportFolder &operator=(const ExportFolder &) = delete;

    // The path the folder was asked for, for messages.
    const QString &path() const { return m_path; }
    // `name` within the folder, for messages.
    QString pathOf(const QString &name) const;

    // The sub-folder `name` (one path component), made when missing; a link there is refused.
    std::unique_ptr<ExportFolder> subfolder(const QString &name, QString *error = nullptr) const;

    // True when the opened folder is `folder` or lies anywhere inside it.
    bool isInside(const QString &folder) const;

    // What `name` names in the folder, without following a link there.
    EntryKind entryKind(const QString &name) const;

    // Writes `bytes` as `name` through a temporary file that then takes its place, so that
    // a failed write leaves what was there. A file or link named `name` is replaced, never
    // written through; a folder there fails the write. The file carries `modificationTime`
    // when one is given. An empty text, or the reason of the failure.
    QString writeFile(const QString &name, const QByteArray &bytes,
                      const std::optional<QDateTime> &modificationTime = std::nullopt) const;
    // The same with the contents of the file at `source`, copied byte for byte.
    QString copyFile(const QString &name, const QString &source,
                     const std::optional<QDateTime> &modificationTime = std::nullopt) const;

private:
    ExportFolder(int fd, QString path);
    static QByteArray temporaryName();
    QString linkInPlace(int fd, const QByteArray &name) const;
    template <typename Fill>
    QString writeThroughTemporary(const QString &name, const std::optional<QDateTime> &modificationTime, Fill fill) const;

    int m_fd = -1;
    QString m_path;
};

} // namespace pictarn
