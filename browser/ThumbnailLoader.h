// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CachedPhoto.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>

namespace pictarn {

// Thumbnails of the grid at the size it shows them, decoded from the kept photo on worker
// threads. Only what the grid paints is asked for, so only visible photos are decoded; the
// last asked for is decoded first. Finished thumbnails are kept up to a memory budget.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // The thumbnail of `photo` that fits a square of `pixels` device pixels, turned as the
    // user turned it; null while it is being decoded (thumbnailReady() follows).
    QImage thumbnail(const CachedPhotoPtr &photo, int pixels);
    // Forgets every thumbnail, for a new list or after a photo was turned.
    void clear();
    void forget(const CachedPhoto *photo);
    // Waits until the decodes asked for so far have ended (benchmarks and tests).
    void waitForDone();
    int pendingCount() const { return int(m_pending.size()); }

    // A photo's image scaled to fit a square of `pixels` (never enlarged past the photo's own
    // pixels times two), with `turns` quarter turns clockwise.
    static QImage scaledThumbnail(const CachedPhoto &photo, int pixels, int turns);

signals:
    void thumbnailReady(const CachedPhoto *photo);

private:
    struct Entry {
        QImage image;
        int pixels = 0;
        int turns = 0;
    };
    void finished(const CachedPhoto *photo, int pixels, int turns, quint64 generation, const QImage &image);

    QThreadPool m_pool;
    QCache<const CachedPhoto *, Entry> m_done;
    // Photos being decoded, with the size asked for; each holds its photo until it ends.
    QHash<const CachedPhoto *, int> m_pending;
    int m_priority = 0;
    quint64 m_generation = 0;
};

} // namespace pictarn
