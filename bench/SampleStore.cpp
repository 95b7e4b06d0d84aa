// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/SampleStore.h"

#include <QDir>
#include <QFile>

namespace pictarn::bench {

// Lays generated photos out on disk under a user folder, in the form the store name selects. A
// name other than "photosdb" or "files" ends in the image library branch. The plain files carry no
// categories.
bool writeSampleStore(const QString &user, const QString &store, const std::vector<tools::SamplePhoto> &photos)
{
    const QStringList categories = {QStringLiteral("Unfiled"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    if (store == QLatin1String("photosdb"))
        return tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, categories, photos);
    if (store == QLatin1String("files")) {
        // QFile::open creates no missing folders, so the path has to exist first.
        QDir().mkpath(user + QStringLiteral("/Photos"));
        for (const tools::SamplePhoto &photo : photos) {
            QFile file(user + QStringLiteral("/Photos/") + photo.name);
            // A short write counts as a failure too; files written before it stay.
            if (!file.open(QIODevice::WriteOnly) || file.write(photo.stream) != photo.stream.size())
                return false;
        }
        return true;
    }
    return tools::writeImageLibrary(user + QStringLiteral("/Backups"), categories, photos);
}

} // namespace pictarn::bench
