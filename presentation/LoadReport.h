// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace pictarn {

// What a load tells the user about what it could not read, in words: which stores of the
// user were lost as a whole, and how many single photos. Empty when nothing was lost.
QString loadReportText(const QString &userName, int invalid, const QStringList &unreadable);

// The sentence for one store or folder that could not be read at all, from its technical
// line ('Database "…/ImageLib_imageDB.pdb": …' or 'Folder "…": cannot be read').
QString unreadableStoreSentence(const QString &userName, const QString &technical);

} // namespace pictarn
