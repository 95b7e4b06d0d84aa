// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

namespace pictarn {

// A failure raised by a reader or decoder: a short name and a reason.
// The cache build catches these per photo and per store and logs description().
class Failure : public std::exception
{
public:
    Failure(QString name, QString reason);

    const QString &name() const noexcept { return m_name; }
    const QString &reason() const noexcept { return m_reason; }

    // The text that goes into log lines: the reason, as an exception prints itself.
    QString description() const { return m_reason; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};

} // namespace pictarn
