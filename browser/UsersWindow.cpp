/*
 * Shows the HotSync users in one list, each with a photo count; reload() empties and refills it,
 * and the constructor calls it once.
 */
#include "browser/UsersWindow.h"

#include "cache/PhotoStorage.h"
#include "hotsync/HSManager.h"

#include <QListWidget>

namespace pictarn {

UsersWindow::UsersWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Pictarn"));
    setCentralWidget(m_list);
    resize(420, 320);
    reload();
}

void UsersWindow::reload()
{
    m_list->clear();
    const HSManager &manager = HSManager::sharedManager();
    const int count = manager.countUsers();
    for (int i = 0; i < count; ++i) {
        const quint32 id = manager.getUserID(i);
        const std::optional<QString> name = manager.getUserNameByID(id);
        // An id without a name is left out of the list.
        if (!name)
            continue;
        const quint32 photos = countPhotosForUser(manager, id);
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(*name).arg(photos), m_list);
        // The id travels with the row, since the text holds only name and count.
        item->setData(Qt::UserRole, id);
        // Users without photos stay visible but cannot be picked.
        if (photos == 0)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

} // namespace pictarn
