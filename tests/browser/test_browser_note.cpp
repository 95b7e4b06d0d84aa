// SPDX-License-Identifier: GPL-3.0-or-later

// The note typed on the handheld, shown for the previewed photo: a line under the info line
// and the preview's tool tip.

#include "browser/BrowserWindow.h"
#include "browser/NoteLine.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotosTableView.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QLabel>
#include <QTextDocument>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

class Notes : public BrowserTest
{
protected:
    // A Zire user whose Photos database holds a photo with a note, one whose note looks like
    // markup, and one without a note; the list shows them newest first.
    void addZireUser()
    {
        const QByteArray jpeg = makeJpeg(64, 48);
        ASSERT_TRUE(tools::writePhotosDatabase(root.userFolder(QStringLiteral("Zoe")) + QStringLiteral("/Photos"), false, {},
            {{QStringLiteral("Bare.jpg"), 3000000000u, 0, jpeg},
             {QStringLiteral("Markup.jpg"), 3000003600u, 0, jpeg + tools::noteTrailer(QStringLiteral("<b>bold</b> & <img src=x>"))},
             {QStringLiteral("Noted.jpg"), 3000007200u, 0, jpeg + tools::noteTrailer(QStringLiteral("Snow on the pass,\nday one"))}}));
    }

    static void select(BrowserWindow &window, int row)
    {
        window.photosList()->selectionModel()->setCurrentIndex(window.photosList()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static QLabel *noteLine(BrowserWindow &window) { return window.findChild<QLabel *>(QStringLiteral("photoNoteLabel")); }

    // What a reader of the tool tip sees.
    static QString toolTipText(const QWidget *widget)
    {
        QTextDocument document;
        document.setHtml(widget->toolTip());
        return document.toPlainText();
    }
};

TEST_F(Notes, TheLineAndTheToolTipFollowThePreviewedPhoto)
{
    addZireUser();
    BrowserWindow window;
    window.readUsers();
    EXPECT_TRUE(waitForLoads());
    QLabel *line = noteLine(window);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden()); // nothing previewed
    EXPECT_TRUE(partsOf(window).imageView()->toolTip().isEmpty());
    ASSERT_EQ(partsOf(window).model()->rowCount(), 3);
    ASSERT_EQ(partsOf(window).model()->photoAt(0)->imageName(), QStringLiteral("Noted"));

    select(window, 0);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), QStringLiteral("Note: Snow on the pass,\nday one"));
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_EQ(toolTipText(partsOf(window).imageView()), QStringLiteral("Snow on the pass,\nday one"));
    EXPECT_FALSE(line->accessibleName().isEmpty());

    // Markup in a note is text: neither the line nor the tool tip renders it.
    select(window, 1);
    EXPECT_EQ(line->text(), QStringLiteral("Note: <b>bold</b> & <img src=x>"));
    EXPECT_EQ(toolTipText(partsOf(window).imageView()), QStringLiteral("<b>bold</b> & <img src=x>"));

    select(window, 2);
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(partsOf(window).imageView()->toolTip().isEmpty());

    select(window, 0);
    window.photosList()->selectionModel()->clear();
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(partsOf(window).imageView()->toolTip().isEmpty());
}

TEST(NoteTexts, ToolTipEscapesAndKeepsLineBreaks)
{
    EXPECT_EQ(noteToolTip(QStringLiteral("a < b\nc")), QStringLiteral("<p style=\"white-space:pre-wrap\">a &lt; b\nc</p>"));
    EXPECT_EQ(noteLineText(QStringLiteral("Harbour")), QStringLiteral("Note: Harbour"));
}

} // namespace
