// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/FolderIndex.h"

#include "records/PathUtils.h"

namespace pictarn {

// Finds a folder entry first by its exact path, then through a map from folded keys to listed
// names, which is filled on the first miss and not refreshed afterwards.
FolderIndex::FolderIndex(QString folder)
    : m_folder(std::move(folder))
{
}

QString FolderIndex::lookupKey(QStringView name)
{
    // Folding can leave decomposed characters, so composing to NFC comes last.
    return displayName(name).toCaseFolded().normalized(QString::NormalizationForm_C);
}

void FolderIndex::build() const
{
    for (const FolderEntry &entry : listFolder(m_folder)) {
        const QString key = lookupKey(entry.name);
        const auto known = m_byKey.find(key);
        // Of several names with one key, the first in byte order wins, whatever the listing order.
        if (known == m_byKey.end())
            m_byKey.insert(key, entry.name);
        else if (pathBytes(entry.name) < pathBytes(*known))
            *known = entry.name;
    }
}

std::optional<QString> FolderIndex::find(const QString &name) const
{
    const QString exact = childPath(m_folder, name);
    if (entryExists(exact))
        return exact;
    // Threads that miss at the same time wait here until the map is complete.
    std::call_once(m_built, [this] { build(); });
    const auto found = m_byKey.constFind(lookupKey(name));
    if (found == m_byKey.constEnd())
        return std::nullopt;
    // The listing may be out of date, so the entry is checked again.
    const QString path = childPath(m_folder, *found);
    return entryExists(path) ? std::optional<QString>(path) : std::nullopt;
}

} // namespace pictarn
