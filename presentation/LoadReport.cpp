// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/LoadReport.h"

#include <QFileInfo>

#include <algorithm>

namespace pictarn {

namespace {

// The path a technical line names between its first pair of quotes.
QString quotedPath(const QString &technical)
{
    const qsizetype open = technical.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : technical.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : technical.mid(open + 1, close - open - 1);
}

} // namespace

QString unreadableStoreSentence(const QString &userName, const QString &technical)
{
    const QString path = quotedPath(technical);
    const QString file = QFileInfo(path).fileName();
    if (technical.startsWith(QLatin1String("Folder ")))
        //: A folder of the user that could not be listed: %1 the user, %2 the folder's name
        return qtTrId("UnreadableFolderSentence").arg(userName, file.isEmpty() ? path : file);
    if (file.startsWith(QLatin1String("ImageLib_"), Qt::CaseInsensitive))
        //: The Treo's image library could not be read: %1 the user
        return qtTrId("UnreadableImageLibrarySentence").arg(userName);
    if (file.startsWith(QLatin1String("PhotosDB"), Qt::CaseInsensitive))
        //: The Zire's Photos database could not be read: %1 the user
        return qtTrId("UnreadablePhotosDatabaseSentence").arg(userName);
    //: Another store of photos could not be read: %1 the user, %2 its file name
    return qtTrId("UnreadableStoreSentence").arg(userName, file.isEmpty() ? technical : file);
}

QString loadReportText(const QString &userName, int invalid, const QStringList &unreadable)
{
    QStringList sentences;
    for (const QString &technical : unreadable)
        sentences.append(unreadableStoreSentence(userName, technical));
    // Each store lost as a whole counts as one unreadable photo of the load.
    const int photos = std::max(0, invalid - int(unreadable.size()));
    if (photos > 0)
        sentences.append(qtTrId("invalidPhotosText", photos));
    return sentences.join(QLatin1Char(' '));
}

} // namespace pictarn
