// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace pictarn::cli {

// The text with every control character (C0 such as ESC, BEL and CR, DEL, and C1) shown as
// \xHH, its code in hex, so that a name read from a handheld or a folder can never move the
// cursor, retitle or clear the terminal it is printed to. Everything else is unchanged.
QString terminalText(const QString &text);

// A UTF-8 JSON text with DEL and the C1 controls inside its strings written as \u escapes.
// The JSON writer escapes only what JSON requires (below U+0020); the text reads back the
// same either way.
QByteArray terminalJson(const QByteArray &json);

} // namespace pictarn::cli
