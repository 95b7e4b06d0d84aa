// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace pictarn {

// The streams that decoded during one store's load, by where they come from (an image
// chain's first record and size, an image file's path), so that a stream several records
// name is read, decoded and kept once: the photos share its bytes and thumbnail.
// Safe to use from several workers at once.
class SharedStreams
{
public:
    struct Entry {
        QByteArray stream;
        QSize fullSize;
        QImage thumbnail;
    };

    std::shared_ptr<const Entry> find(const QString &key) const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.value(key);
    }

    void insert(const QString &key, std::shared_ptr<const Entry> entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.insert(key, std::move(entry));
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const Entry>> m_entries;
};

} // namespace pictarn
