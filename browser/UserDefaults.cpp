// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/UserDefaults.h"

#include "export/ExportFormats.h"
#include "hotsync/HSManager.h"

#include <QSettings>

namespace pictarn::UserDefaults {

namespace {
QVariantMap &defaults()
{
    // Local to the function, so the map exists from its first use, whatever the order in which
    // other statics are set up.
    static QVariantMap map;
    return map;
}
} // namespace

void registerDefaults()
{
    // The initialiser of a local static runs once, so later calls change nothing.
    static const bool registered = [] {
        defaults() = {
            {SelectedHotsyncUser, QVariant::fromValue(HSManager::sharedManager().getCurrentUserID())},
            {PhotoSortOrder, 0},
            {PhotoSortOrderDirection, 0},
            {ExportFormat, QString()},
            {SlideshowInterval, 3},
            {ViewMode, 0},
            {ThumbnailSize, 128},
        };
        return true;
    }();
    Q_UNUSED(registered);
}

QVariant value(const QString &key)
{
    QSettings settings;
    // A stored value wins even when it is empty. A key neither stored nor registered gives an
    // invalid QVariant.
    if (settings.contains(key))
        return settings.value(key);
    return defaults().value(key);
}

qint64 integerForKey(const QString &key)
{
    bool ok = false;
    const qint64 number = value(key).toLongLong(&ok);
    // Text that is not a number reads as 0.
    return ok ? number : 0;
}

void setValue(const QString &key, const QVariant &value)
{
    QSettings settings;
    settings.setValue(key, value);
}

QByteArray exportFormat(const ExportFormats &formats)
{
    const QVariant stored = value(ExportFormat);
    bool isPosition = false;
    // A name such as "jpeg" or the empty default fails to parse and is returned as it is; a 2,
    // stored as number or text, is a position.
    const qint64 position = stored.toLongLong(&isPosition);
    if (!isPosition)
        return stored.toString().toLatin1();
    // A position outside the list becomes an empty name, and that is written back too.
    const QByteArray name = position >= 0 && position < formats.count() ? formats.at(int(position)).writerFormat
                                                                        : QByteArray();
    setExportFormat(name);
    return name;
}

void setExportFormat(const QByteArray &writerFormat)
{
    setValue(ExportFormat, QString::fromLatin1(writerFormat));
}

} // namespace pictarn::UserDefaults
