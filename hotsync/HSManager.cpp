#include "hotsync/HSManager.h"

namespace pictarn {
// Placeholder until the binding lands.
HSManager &HSManager::sharedManager()
{
    static HSManager instance(defaultLibraryPath());
    return instance;
}
HSManager::HSManager(const QString &) {}
HSManager::~HSManager() = default;
QString HSManager::defaultLibraryPath() { return QStringLiteral("libpictarn-hotsync.so.1"); }
bool HSManager::basicHSMCallsFound() const { return false; }
bool HSManager::allHSMCallsFound() const { return false; }
quint32 HSManager::getHSMVersion() const { return 0; }
int HSManager::countUsers() const { return 0; }
quint32 HSManager::getUserID(int) const { return 0; }
std::optional<QString> HSManager::getUserName(int) const { return std::nullopt; }
std::optional<QString> HSManager::getUserNameByID(quint32) const { return std::nullopt; }
bool HSManager::isUserInstalled(quint32) const { return true; }
bool HSManager::isUserProfile(quint32) const { return true; }
std::optional<QUrl> HSManager::userDirectory(quint32) const { return std::nullopt; }
std::optional<QUrl> HSManager::userInstallDirectory(quint32) const { return std::nullopt; }
std::optional<QUrl> HSManager::userInstallDirectory(quint32, int) const { return std::nullopt; }
quint32 HSManager::getCurrentUserID() const { return 0; }
std::optional<QStringList> HSManager::getSlotInstallLocations(quint32) const { return std::nullopt; }
} // namespace pictarn
