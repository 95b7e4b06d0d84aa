// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/NoteLine.h"

#include <QLabel>
#include <QWidget>

namespace pictarn {

QString noteLineText(const QString &note)
{
    //: The line under the info line that shows the previewed photo's note; %1 the note
    return qtTrId("PhotoNoteLine").arg(note);
}

QString noteToolTip(const QString &note)
{
    // A tool tip that looks like markup is shown as markup: escaped, the note reads as typed.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(note.toHtmlEscaped());
}

void showPhotoNote(QLabel *line, QWidget *preview, const CachedPhoto *photo)
{
    const QString note = photo ? photo->note() : QString();
    line->setText(note.isNull() ? QString() : noteLineText(note));
    line->setVisible(!note.isNull());
    preview->setToolTip(note.isNull() ? QString() : noteToolTip(note));
}

} // namespace pictarn
