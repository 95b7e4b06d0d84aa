// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/Failure.h"

namespace pictarn {

// Joins name and reason into UTF-8 once; m_what must stay declared after both members.
Failure::Failure(QString name, QString reason)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_what((m_name + QLatin1String(": ") + m_reason).toUtf8())
{
}

} // namespace pictarn
