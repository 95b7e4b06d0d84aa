// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PalmText.h"

#include <array>

namespace pictarn {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own code point.
constexpr std::array<char16_t, 32> Windows1252High = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char16_t fromWindows1252(uchar byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return Windows1252High[byte - 0x80];
    return char16_t(byte);
}

} // namespace

QString stringWithPalmCString(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return stringWithPalmBytes(end < 0 ? bytes : bytes.first(end));
}

QString stringWithPalmBytes(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(fromWindows1252(uchar(bytes[i])));
    return text;
}

QDateTime dateWithPalmSeconds(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds) - PalmEpochOffset, Qt::UTC);
}

QString trimWhitespace(const QString &text)
{
    return text.trimmed();
}

} // namespace pictarn
