// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The messages of a Qt translation source (.ts) file, read with QXmlStreamReader.

#include <QMap>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

namespace pictarn::testing {

struct TsMessage {
    QString source;
    QStringList translations; // one text, or one per plural form
    bool numerus = false;
    bool finished = true; // false when marked unfinished, vanished or obsolete
};

class TsFile
{
public:
    // Reads the file; error() tells what went wrong when it is not empty.
    explicit TsFile(const QString &path);

    QString error() const { return m_error; }
    QString language() const { return m_language; }
    const QMap<QString, TsMessage> &messages() const { return m_messages; }

    // The distinct arguments (%1, %2, %n; %L1 counts as %1) of a text, sorted.
    static QStringList placeholders(const QString &text);

private:
    void readMessage(QXmlStreamReader &xml);

    QString m_error;
    QString m_language;
    QMap<QString, TsMessage> m_messages;
};

} // namespace pictarn::testing
