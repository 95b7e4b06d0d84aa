// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QTimeZone>
#include <QString>

#include <cstdint>

namespace pictarn {

// Handheld text is in the handheld's Western character set, Windows-1252.

// The text up to the first zero byte; without a zero byte, all of `bytes`.
// Never reads past the end of `bytes`.
QString stringWithPalmCString(QByteArrayView bytes);
// The text of exactly these bytes.
QString stringWithPalmBytes(QByteArrayView bytes);

// Handheld seconds count from 1904-01-01 00:00:00; the date is made as if that were GMT.
constexpr qint64 PalmEpochOffset = 2082844800;
QDateTime dateWithPalmSeconds(quint32 seconds);

// The text without white space at its start and end.
QString trimWhitespace(const QString &text);

} // namespace pictarn
