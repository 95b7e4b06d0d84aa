// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ThumbnailLoader.h"

#include "presentation/PhotoRotation.h"

#include <QPointer>
#include <QRunnable>
#include <QThread>

#include <algorithm>

namespace pictarn {

namespace {

// Kilobytes of finished thumbnails kept: a few screenfuls of the largest size on a HiDPI screen.
constexpr int BudgetKB = 160 * 1024;

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
    , m_done(BudgetKB)
{
    // Leaves one core to the interface and stays between 1 and 4 threads: 8 cores give 4, 2 give
    // 1, and a single core is raised from 0 to 1.
    m_pool.setMaxThreadCount(std::max(1, std::min(QThread::idealThreadCount() - 1, 4)));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Queued decodes are dropped first, so the wait lasts only as long as those already running.
    m_pool.clear();
    m_pool.waitForDone();
}

QImage ThumbnailLoader::scaledThumbnail(const CachedPhoto &photo, int pixels, int turns)
{
    // Turned before it is measured, so the fit uses the sides as shown.
    QImage image = PhotoRotation::turned(photo.image(), turns);
    if (image.isNull() || pixels <= 0)
        return image;
    // A 160x120 photo asked for at 512 would become 512x384; that is wider than twice 160, so it
    // stops at 320x240.
    const QSize target = image.size().scaled(QSize(pixels, pixels), Qt::KeepAspectRatio);
    if (target.width() > image.width() * 2)
        return image.scaled(image.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ThumbnailLoader::thumbnail(const CachedPhotoPtr &photo, int pixels)
{
    if (!photo)
        return {};
    const CachedPhoto *key = photo.get();
    const int turns = PhotoRotation::quarterTurns(*photo);
    // An entry of another size or turn counts as a miss and stays until the new decode replaces
    // it.
    if (const Entry *entry = m_done.object(key); entry && entry->pixels == pixels && entry->turns == turns)
        return entry->image;
    if (m_pending.value(key, -1) == pixels)
        return {};
    // Asking for a new size overwrites the old one here; finished() then leaves this mark alone
    // when the older decode arrives.
    m_pending.insert(key, pixels);
    const quint64 generation = m_generation;
    QPointer<ThumbnailLoader> self(this);
    // The last one asked for goes first: the grid asks for what it paints now.
    m_pool.start(
        [self, photo, pixels, turns, generation] {
            const QImage image = scaledThumbnail(*photo, pixels, turns);
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, photo, pixels, turns, generation, image] {
                    if (self)
                        self->finished(photo.get(), pixels, turns, generation, image);
                },
                Qt::QueuedConnection);
        },
        ++m_priority);
    return {};
}

void ThumbnailLoader::finished(const CachedPhoto *photo, int pixels, int turns, quint64 generation, const QImage &image)
{
    // Decoded for a list that clear() has since dropped.
    if (generation != m_generation)
        return;
    if (m_pending.value(photo, -1) == pixels)
        m_pending.remove(photo);
    // Cost in kilobytes, as in BudgetKB: a 128x128 image of 4 bytes a pixel costs 64. A null image
    // costs 1 and is kept too, so it is not decoded again at each paint.
    const int cost = std::max(1, int(image.sizeInBytes() / 1024));
    m_done.insert(photo, new Entry{image, pixels, turns}, cost);
    emit thumbnailReady(photo);
}

void ThumbnailLoader::clear()
{
    // Decodes already running cannot be recalled; the new number makes finished() ignore them.
    ++m_generation;
    m_pool.clear();
    m_pending.clear();
    m_done.clear();
}

void ThumbnailLoader::forget(const CachedPhoto *photo)
{
    m_done.remove(photo);
}

void ThumbnailLoader::waitForDone()
{
    // Results arrive through queued calls, so the event loop still has to run before thumbnail()
    // can return them.
    m_pool.waitForDone();
}

} // namespace pictarn
