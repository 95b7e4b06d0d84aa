// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/resources/TsFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace pictarn::testing {

TsFile::TsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && m_error.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS"))
            m_language = xml.attributes().value(QLatin1String("language")).toString();
        else if (xml.name() == QLatin1String("message"))
            readMessage(xml);
        else if (xml.name() != QLatin1String("context"))
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        m_error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
}

void TsFile::readMessage(QXmlStreamReader &xml)
{
    const QString id = xml.attributes().value(QLatin1String("id")).toString();
    TsMessage message;
    message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            message.finished = type.isEmpty();
            if (!message.numerus) {
                message.translations.append(xml.readElementText());
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("numerusform"))
                    message.translations.append(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    if (id.isEmpty())
        m_error = QStringLiteral("line %1: a message without an id").arg(xml.lineNumber());
    else if (m_messages.contains(id))
        m_error = QStringLiteral("line %1: the id %2 twice").arg(xml.lineNumber()).arg(id);
    else
        m_messages.insert(id, message);
}

QStringList TsFile::placeholders(const QString &text)
{
    static const QRegularExpression argument(QStringLiteral("%L?([1-9][0-9]?|n)"));
    QStringList found;
    for (const QRegularExpressionMatch &match : argument.globalMatch(text)) {
        const QString name = QLatin1Char('%') + match.captured(1);
        if (!found.contains(name))
            found.append(name);
    }
    found.sort();
    return found;
}

} // namespace pictarn::testing
