// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <optional>

namespace pictarn {

// Reads fixed-size fields out of one record's bytes. Every read names its offset and byte
// order and is checked against the record's end: a field the record is too short for
// reads as nothing, never as bytes beyond it.
class RecordReader
{
public:
    explicit RecordReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype size() const { return m_bytes.size(); }
    bool holds(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    std::optional<quint8> u8(qsizetype offset) const
    {
        if (!holds(offset, 1))
            return std::nullopt;
        return quint8(m_bytes[offset]);
    }
    std::optional<quint32> le32(qsizetype offset) const
    {
        if (!holds(offset, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(m_bytes.data() + offset);
    }
    std::optional<quint32> be32(qsizetype offset) const
    {
        if (!holds(offset, 4))
            return std::nullopt;
        return qFromBigEndian<quint32>(m_bytes.data() + offset);
    }
    // `length` bytes from `offset`; nothing when the record ends before them.
    std::optional<QByteArrayView> bytes(qsizetype offset, qsizetype length) const
    {
        if (!holds(offset, length))
            return std::nullopt;
        return m_bytes.sliced(offset, length);
    }

private:
    QByteArrayView m_bytes;
};

} // namespace pictarn
