// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalText.h"

#include <algorithm>

namespace pictarn::cli {

namespace {

// Makes text from outside fit to print on a terminal by replacing control characters with visible
// codes. Plain text and finished JSON need different escapes, so each has its own function.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString terminalText(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        // ESC becomes \x1b: two hex digits suffice, as no control character lies above 0x9F.
        if (isControl(c))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QByteArray terminalJson(const QByteArray &json)
{
    QByteArray shown;
    shown.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const uchar byte = uchar(json[i]);
        // In UTF-8, U+0080 to U+009F are exactly 0xC2 followed by 0x80 to 0x9F.
        const bool c1 = byte == 0xC2 && i + 1 < json.size() && uchar(json[i + 1]) >= 0x80 && uchar(json[i + 1]) <= 0x9F;
        if (byte == 0x7F) {
            shown += "\\u007f";
        } else if (c1) {
            shown += QByteArrayLiteral("\\u00") + QByteArray::number(uchar(json[++i]), 16);
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

} // namespace pictarn::cli
