// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DecoderMemory.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace pictarn::DecoderMemory {

namespace {

// Counts decoder bytes against one process-wide limit; it allocates nothing itself. reserve() adds
// to the count under the mutex and blocks while too little is left. release(), which a
// Reservation's destructor and move assignment also run, subtracts the bytes and wakes the
// waiters, as setLimit() does.
struct Budget {
    std::mutex mutex;
    std::condition_variable freed;
    qint64 limit = DefaultLimit;
    qint64 used = 0;
    qint64 peak = 0;
};

Budget &budget()
{
    static Budget instance;
    return instance;
}

} // namespace

void setLimit(qint64 bytes)
{
    Budget &b = budget();
    const qint64 limit = std::max<qint64>(bytes, qint64(1) << 20);
    {
        std::lock_guard lock(b.mutex);
        b.limit = limit;
    }
    // Qt's readers check their own images against the same figure.
    QImageReader::setAllocationLimit(int(std::min<qint64>(limit >> 20, INT_MAX)));
    b.freed.notify_all();
}

qint64 limit()
{
    Budget &b = budget();
    std::lock_guard lock(b.mutex);
    return b.limit;
}

qint64 inUse()
{
    Budget &b = budget();
    std::lock_guard lock(b.mutex);
    return b.used;
}

qint64 peak()
{
    Budget &b = budget();
    std::lock_guard lock(b.mutex);
    return b.peak;
}

std::optional<Reservation> reserve(qint64 bytes)
{
    bytes = std::max<qint64>(bytes, 0);
    Budget &b = budget();
    std::unique_lock lock(b.mutex);
    // Refused before waiting, since no release could make room for it.
    if (bytes > b.limit)
        return std::nullopt;
    // Waiting ends when the others gave enough back, or when a larger budget was set.
    b.freed.wait(lock, [&] { return bytes > b.limit || b.used + bytes <= b.limit; });
    // The limit may have dropped during the wait, so the request is checked again before it is
    // counted.
    if (bytes > b.limit)
        return std::nullopt;
    b.used += bytes;
    b.peak = std::max(b.peak, b.used);
    return Reservation(bytes);
}

Reservation &Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_bytes = other.m_bytes;
        // The source now holds zero, so its destructor gives nothing back and the bytes are
        // subtracted once.
        other.m_bytes = 0;
    }
    return *this;
}

void Reservation::release()
{
    if (m_bytes == 0)
        return;
    Budget &b = budget();
    {
        std::lock_guard lock(b.mutex);
        b.used -= m_bytes;
    }
    m_bytes = 0;
    b.freed.notify_all();
}

QString overBudgetText(qint64 bytes)
{
    // The need is rounded up and the limit down: one byte over 256 MB reads as 257 against 256,
    // not as two equal figures.
    return QStringLiteral("decoding needs %1 MB, more than the %2 MB of decoder memory allowed")
        .arg((bytes + (1 << 20) - 1) >> 20)
        .arg(limit() >> 20);
}

QString outOfMemoryText(qint64 bytes)
{
    return QStringLiteral("out of memory: the %1 MB its decoding needs could not be allocated")
        .arg((bytes + (1 << 20) - 1) >> 20);
}

} // namespace pictarn::DecoderMemory
