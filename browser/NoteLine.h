// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CachedPhoto.h"

#include <QString>

class QLabel;
class QWidget;

namespace pictarn {

// The note typed on the handheld for the previewed photo: a line of its own under the info
// line, hidden when the photo has no note, and the preview's tool tip.
void showPhotoNote(QLabel *line, QWidget *preview, const CachedPhoto *photo);

// The line's text: the note after a short label, its line breaks kept.
QString noteLineText(const QString &note);
// A tool tip that shows the note as the plain text it is, never as markup.
QString noteToolTip(const QString &note);

} // namespace pictarn
