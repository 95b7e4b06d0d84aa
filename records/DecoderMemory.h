// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace pictarn {

// One budget of decoder memory for the whole process, shared by every thread that
// decodes: a decode first reserves what its stream's header says the decode will need
// (pixels, coefficients, rows) and gives it back when done. A reservation that fits the
// budget but not what is left waits for the others; one larger than the whole budget is
// refused, and the photo is unreadable.
namespace DecoderMemory {

inline constexpr qint64 DefaultLimit = qint64(256) << 20;

// The budget in bytes; at least one megabyte. Set it before decoding starts (Qt's readers
// get the same limit for their own images).
void setLimit(qint64 bytes);
qint64 limit();

// The bytes reserved right now, and the most reserved at once since the start (for tests
// and benchmarks).
qint64 inUse();
qint64 peak();

class Reservation
{
public:
    Reservation() = default;
    Reservation(Reservation &&other) noexcept : m_bytes(other.m_bytes) { other.m_bytes = 0; }
    Reservation &operator=(Reservation &&other) noexcept;
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;
    ~Reservation() { release(); }

    qint64 bytes() const { return m_bytes; }
    void release();

private:
    friend std::optional<Reservation> reserve(qint64 bytes);
    explicit Reservation(qint64 bytes) : m_bytes(bytes) {}
    qint64 m_bytes = 0;
};

// Waits until `bytes` fit beside the other reservations; nothing when they exceed the
// whole budget.
std::optional<Reservation> reserve(qint64 bytes);

// The log line of a photo refused for its size.
QString overBudgetText(qint64 bytes);
// The log line of a decode within the budget that the system had no memory for.
QString outOfMemoryText(qint64 bytes);

} // namespace DecoderMemory

} // namespace pictarn
