// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "browser/CachedPhotoCell.h"
#include "presentation/PhotoRoles.h"
#include "tests/testutils/testutils.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

// GoogleTest finds `PrintTo` by argument-dependent lookup, so the overload has to stand in the
// namespace of `QRectF`, the global one. Inside `pictarn` it would not be found, and a failure
// would not print the rectangle in this form.
inline void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace pictarn {
namespace {

// The thumbnail size in the geometry cases, with the same 4:3 shape as the 64 by 48 photo that
// `CellPainting` draws.
const QSizeF Thumb(48, 36);

struct GeometryCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and free of spaces
    // and punctuation.
    const char *name;
    QRectF cell;
    // The height of one line; the text block that gets centred is two of them.
    qreal lineHeight;
    QPointF thumbnailTopLeft;
    QRectF text;
};

class CellGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

// The thumbnail starts 5 right of the cell's left edge and the text 4 right of the thumbnail, so 5
// + 48 + 4 = 57 and a 300 wide cell leaves 243 for text. In row40 the thumbnail's top is (40 - 36)
// / 2 = 2 and the text's top (40 - 2 * 16) / 2 = 4; the text rectangle then runs to the cell's
// bottom, 36 high.
TEST_P(CellGeometry, placesThumbnailAndText)
{
    const GeometryCase &c = GetParam();
    EXPECT_EQ(CachedPhotoCell::thumbnailTopLeft(c.cell, Thumb), c.thumbnailTopLeft);
    EXPECT_EQ(CachedPhotoCell::textRect(c.cell, Thumb, c.lineHeight), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CellGeometry,
    ::testing::Values(
        // Two 16-point lines end 4 points above the bottom; the thumbnail spans y + 2 to y + 38.
        GeometryCase{"row40", QRectF(0, 0, 300, 40), 16, QPointF(5, 2), QRectF(57, 4, 243, 36)},
        GeometryCase{"row40Offset", QRectF(10, 100, 300, 40), 16, QPointF(15, 102), QRectF(67, 104, 243, 36)},
        GeometryCase{"row44", QRectF(0, 0, 300, 44), 16, QPointF(5, 4), QRectF(57, 6, 243, 38)},
        // Centring rounds the thumbnail toward larger y and leaves the text unrounded.
        GeometryCase{"row41", QRectF(0, 0, 300, 41), 16, QPointF(5, 3), QRectF(57, 4.5, 243, 36.5)},
        // Lower than two lines: the text starts above the row's top.
        GeometryCase{"row24", QRectF(0, 0, 300, 24), 16, QPointF(5, -6), QRectF(57, -4, 243, 28)}),
    [](const auto &info) { return std::string(info.param.name); });

// The bottom edge stays put: 10 + 40 = 14 + 36 = 50 in the first case. In the second the two lines
// need 32 but the cell has 20, so the top moves up by 6 to 4 while the bottom stays at 30.
TEST(CellGeometry, centerTextRectMovesOnlyTheTop)
{
    EXPECT_EQ(CachedPhotoCell::centerTextRect(QRectF(3, 10, 50, 40), 16), QRectF(3, 14, 50, 36));
    EXPECT_EQ(CachedPhotoCell::centerTextRect(QRectF(3, 10, 50, 20), 16), QRectF(3, 4, 50, 26));
}

// A default `QSizeF` is invalid, which stands for no thumbnail: the inset of 57 is dropped and the
// text gets the full width of 300.
TEST(CellGeometry, withoutThumbnailTextStartsAtTheCellsLeft)
{
    EXPECT_EQ(CachedPhotoCell::textRect(QRectF(10, 0, 300, 40), QSizeF(), 16), QRectF(10, 4, 300, 36));
}

// The four colours differ from one another, so the tests can tell by exact comparison what a pixel
// belongs to.
const QColor Background(Qt::white);
const QColor TextColor(Qt::black);
const QColor Highlight(0, 0, 160);
const QColor HighlightedText(255, 255, 0);
// Covers x 10 to 309 and y 20 to 59, as `QRect::right()` and `bottom()` name the last pixel
// inside. Tests add 1 to `right()` to get an exclusive bound of 310.
const QRect Cell(10, 20, 300, 40);

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the line height independent of the screen's resolution.
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias); // text pixels are exactly the pen colour
    return font;
}

QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Background);
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::Text, TextColor);
    palette.setColor(QPalette::Highlight, Highlight);
    palette.setColor(QPalette::HighlightedText, HighlightedText);
    return palette;
}

QImage render(const QModelIndex &index, QStyle::State extra = {}, const QRect &cell = Cell)
{
    // Larger than the default cell on all four sides, so drawing that strays outside it lands in
    // the image and can be detected.
    QImage image(340, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    QStyleOptionViewItem option;
    option.rect = cell;
    option.font = testFont();
    option.palette = testPalette();
    option.state = QStyle::State_Enabled | QStyle::State_Active | extra;
    QPainter painter(&image);
    // Calls the delegate directly, without a view, so the option set up here is the whole input
    // besides the index.
    CachedPhotoCell().paint(&painter, option, index);
    return image;
}

// The rows (image y) in which some pixel of the column range [left, right) has the colour.
QList<int> inkRows(const QImage &image, int left, int right, const QColor &color)
{
    // Rows come out in ascending order and once each, because the inner loop stops at the first
    // hit. Blended pixels do not count; this works for text because `testFont` turns antialiasing
    // off.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (image.pixelColor(x, y) == color) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

class CellPainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = root.writeFile(QStringLiteral("Photos/beach.jpg"), testing::makeJpeg(64, 48));
        photo = CachedPhoto::fromImageFile(path, QStringLiteral("Unfiled"));
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can rely on a
        // photo that decodes.
        ASSERT_FALSE(photo->invalid());
    }

    QModelIndex addRow(const QVariant &photoData, const QString &title)
    {
        auto *item = new QStandardItem(title);
        item->setData(photoData, PhotoRole);
        model.appendRow(item);
        // The index is taken after the row is appended, since an item outside a model has no valid
        // one. The model owns the item from then on.
        return item->index();
    }

    QModelIndex addPhoto(const QString &title)
    {
        return addRow(QVariant::fromValue(photo), title);
    }

    qreal lineHeight() const
    {
        return QFontMetricsF(testFont()).lineSpacing();
    }

    QRectF textRect() const
    {
        // Uses the same font and cell as `render`. Its left edge is 10 + 57 = 67, the column at
        // which the tests start looking for text.
        return CachedPhotoCell::textRect(QRectF(Cell), Thumb, lineHeight());
    }

    testing::TempHotSyncRoot root;
    CachedPhotoPtr photo;
    QStandardItemModel model;
};

TEST_F(CellPainting, thumbnailSitsAtItsOwnSizeCentredInTheImagePart)
{
    // The title is the text made for this photo, but the checks below stay left of x 67 and so do
    // not depend on it.
    const QImage image = render(addPhoto(photoListText(*photo, userShortDateTimeFormat())));
    QImage expected(48, 36, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Background);
    // The temporary painter ends with this statement, so `expected` is complete before its pixels
    // are read. Drawing at the thumbnail's natural size makes the comparison fail if the cell
    // scales it.
    QPainter(&expected).drawImage(0, 0, photo->thumbnail());

    // Row 40 high at y 20: the thumbnail spans x 15 to 63 and y 22 to 58.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(image.pixelColor(15 + x, 22 + y), expected.pixelColor(x, y)) << x << ", " << y;
    // Rows 21 and 58 are the first ones above and below the thumbnail, which fills rows 22 to 57.
    for (int x = 10; x < 67; ++x) {
        EXPECT_EQ(image.pixelColor(x, 21), Background) << x;
        EXPECT_EQ(image.pixelColor(x, 58), Background) << x;
    }
    for (int y = 20; y < 60; ++y) {
        // The first and last columns of the two gaps beside the thumbnail: 10 and 14 on its left,
        // 63 and 66 on its right.
        for (int x : {10, 14, 63, 66})
            EXPECT_EQ(image.pixelColor(x, y), Background) << x << ", " << y;
    }
}

struct LinesCase {
    const char *name;
    const char *title;
    // Whether ink is expected in the second line box; a title without a line break leaves it
    // empty.
    bool lowerLine;
};

class CellLines : public CellPainting, public ::testing::WithParamInterface<LinesCase>
{
};

TEST_P(CellLines, drawLinesInTheirLineBoxes)
{
    const QImage image = render(addPhoto(QString::fromUtf8(GetParam().title)));
    const QRectF text = textRect();
    const QList<int> rows = inkRows(image, 67, Cell.right() + 1, TextColor);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GE(rows.first(), text.top());
    // The upper line box ends one line height below the text's top, so the first inked row from
    // there on belongs to the lower line.
    const auto lower = std::find_if(rows.cbegin(), rows.cend(), [&](int y) { return y >= text.top() + lineHeight(); });
    EXPECT_EQ(lower != rows.cend(), GetParam().lowerLine);
    EXPECT_LT(rows.last(), text.top() + 2 * lineHeight());
    // Nothing is drawn between the image part and the text.
    EXPECT_TRUE(inkRows(image, 63, 67, TextColor).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Titles, CellLines,
                         ::testing::Values(LinesCase{"plainFile", "beach.jpg", false},
                                           LinesCase{"handheldPhoto", "Beach\n06.03.2005 19:08", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellPainting, selectedRowUsesTheHighlightedTextColour)
{
    const QImage image = render(addPhoto(QStringLiteral("Beach\n06.03.2005 19:08")), QStyle::State_Selected);
    EXPECT_FALSE(inkRows(image, 67, Cell.right() + 1, HighlightedText).isEmpty());
    // No pixel may keep the normal text colour, which shows that both lines switch and not just
    // the first.
    EXPECT_TRUE(inkRows(image, 67, Cell.right() + 1, TextColor).isEmpty());
    // These corners lie one pixel inside the cell, at (308, 58) and (11, 21), so the highlight has
    // to reach behind the image part as well as the text.
    EXPECT_EQ(image.pixelColor(Cell.right() - 1, Cell.bottom() - 1), Highlight);
    EXPECT_EQ(image.pixelColor(Cell.left() + 1, Cell.top() + 1), Highlight);
}

TEST_F(CellPainting, longNameIsCutAtTheRowsEnd)
{
    const QRect narrow(10, 20, 120, 40);
    const QImage image = render(addPhoto(QStringLiteral("A rather long photo name\n06.03.2005 19:08")), {}, narrow);
    EXPECT_FALSE(inkRows(image, 67, narrow.right() + 1, TextColor).isEmpty());
    // The narrow cell ends at x 129. Columns 130 to 339 must stay free of text, although the image
    // has room for the whole name there.
    EXPECT_TRUE(inkRows(image, narrow.right() + 1, image.width(), TextColor).isEmpty());
}

TEST_F(CellPainting, rowWithoutPhotoDrawsNoThumbnail)
{
    // Covers both ways of having no photo: no data under the role at all, and data that holds a
    // null pointer. The empty title means nothing else can leave ink either, so the whole image
    // must stay background.
    for (const QVariant &data : {QVariant(), QVariant::fromValue(CachedPhotoPtr())}) {
        const QModelIndex index = addRow(data, QString());
        EXPECT_EQ(CachedPhotoCell::photo(index), nullptr);
        const QImage image = render(index);
        EXPECT_TRUE(inkRows(image, 0, image.width(), TextColor).isEmpty());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), Background) << x << ", " << y;
    }
}

TEST_F(CellPainting, rowRoleHandsThePhoto)
{
    EXPECT_EQ(CachedPhotoCell::photo(addPhoto(QStringLiteral("beach.jpg"))), photo);
}

TEST_F(CellPainting, tableViewShowsTheThumbnailInASelectedRow)
{
    addPhoto(QStringLiteral("Beach\n06.03.2005 19:08"));
    QTableView table;
    CachedPhotoCell cell;
    table.setModel(&model);
    table.setItemDelegateForColumn(0, &cell);
    // The thumbnail's top is (44 - 36) / 2 = 4 below the row's. If the grid line takes one pixel
    // of the row, 3.5 rounds up to the same 4.
    table.verticalHeader()->setDefaultSectionSize(44);
    table.resize(300, 200);
    table.selectRow(0);
    table.show();
    const QRect row = table.visualRect(model.index(0, 0));
    // `visualRect` is in viewport coordinates, so the viewport is grabbed and not the table with
    // its headers.
    const QImage image = table.viewport()->grab().toImage();
    const QImage thumbnail = photo->thumbnail().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint topLeft = row.topLeft() + QPoint(5, 4);
    // The four corners and one inner point suffice to notice a thumbnail that was shifted or
    // scaled.
    for (const QPoint p : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 35), QPoint(47, 35), QPoint(20, 17)})
        EXPECT_EQ(image.pixelColor(topLeft + p), thumbnail.pixelColor(p)) << p.x() << ", " << p.y();
    // The style and palette of the running platform decide the selection's colour, so the test
    // asks only that it differs from the unselected base.
    const QColor base = table.palette().color(QPalette::Base);
    EXPECT_NE(image.pixelColor(row.left() + 1, row.top() + 1), base);
    EXPECT_NE(image.pixelColor(row.right() - 1, row.bottom() - 1), base);
}

TEST_F(CellPainting, sizeHintFitsThumbnailAndTwoLines)
{
    const QModelIndex index = addPhoto(QStringLiteral("Beach\n06.03.2005 19:08"));
    QStyleOptionViewItem option;
    option.font = testFont();
    const QSize hint = CachedPhotoCell().sizeHint(option, index);
    const QFontMetricsF metrics(testFont());
    const qreal longest = metrics.horizontalAdvance(QStringLiteral("06.03.2005 19:08"));
    // The date line is the wider of the two, and it starts after the 57 pixels taken by the
    // thumbnail and its gaps.
    EXPECT_EQ(hint.width(), int(std::ceil(57 + longest)));
    // The larger of two needs: 36 + 4 = 40 for the thumbnail, or two lines plus 4. A line height
    // of 16 gives 36, so 40 wins; a line height of 20 gives 44.
    EXPECT_EQ(hint.height(), int(std::ceil(std::max<qreal>(40, 2 * lineHeight() + 4))));
}

} // namespace
} // namespace pictarn
