// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace pictarn::testing {

// Stands in for the desktop's image viewer: set as the "file" URL handler, it records what it
// was asked to open.
class ViewerStandIn : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace pictarn::testing
