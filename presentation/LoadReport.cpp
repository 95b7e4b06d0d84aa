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

// Why, in words, from the technical line's reason: ": the file is cut short", or nothing
// when the reason is none of the usual ones.
QString reasonPhrase(const QString &technical)
{
    const qsizetype colon = technical.indexOf(QLatin1String("\": "));
    const QString reason = colon < 0 ? QString() : technical.mid(colon + 3);
    const char *id = nullptr;
    if (reason.contains(QLatin1String("shorter than")) || reason.contains(QLatin1String("but the file has only"))
        || reason.contains(QLatin1String("lies outside")) || reason.contains(QLatin1String("shrank")))
        //: Why a store could not be read, after a colon
        id = "UnreadableReasonCutShort";
    else if (reason.startsWith(QLatin1String("is not a regular file")))
        //: Why a store could not be read, after a colon
        id = "UnreadableReasonNotAFile";
    else if (reason.startsWith(QLatin1String("cannot be opened")) || reason.startsWith(QLatin1String("cannot be read (")))
        //: Why a store could not be read, after a colon
        id = "UnreadableReasonNoAccess";
    else if (reason.contains(QLatin1String("more than the")))
        //: Why a store could not be read, after a colon
        id = "UnreadableReasonTooLarge";
    return id ? QStringLiteral(": ") + qtTrId(id) : QString();
}

} // namespace

QString unreadableStoreSentence(const QString &userName, const QString &technical)
{
    const QString path = quotedPath(technical);
    const QString file = QFileInfo(path).fileName();
    if (technical.startsWith(QLatin1String("Folder ")))
        //: A folder of the user that could not be listed: %1 the user, %2 the folder's name, %3 why or nothing
        return qtTrId("UnreadableFolderSentence").arg(userName, file.isEmpty() ? path : file, reasonPhrase(technical));
    if (file.startsWith(QLatin1String("ImageLib_"), Qt::CaseInsensitive))
        //: The Treo's image library could not be read: %1 the user, %2 why or nothing
        return qtTrId("UnreadableImageLibrarySentence").arg(userName, reasonPhrase(technical));
    if (file.startsWith(QLatin1String("PhotosDB"), Qt::CaseInsensitive))
        //: The Zire's Photos database could not be read: %1 the user, %2 why or nothing
        return qtTrId("UnreadablePhotosDatabaseSentence").arg(userName, reasonPhrase(technical));
    //: Another store of photos could not be read: %1 the user, %2 its file name, %3 why or nothing
    return qtTrId("UnreadableStoreSentence").arg(userName, file.isEmpty() ? technical : file, reasonPhrase(technical));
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
