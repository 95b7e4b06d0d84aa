// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PalmText.h"

#include "tests/testutils/testutils.h"

#include <gtest/gtest.h>

namespace pictarn {
namespace {

TEST(PalmText, decodesWindows1252)
{
    struct Row {
        QByteArray bytes;
        std::u16string text;
    };
    const std::vector<Row> rows = {
        {QByteArrayLiteral("Beach"), u"Beach"},
        {QByteArrayLiteral("\x80"), u"\u20AC"},
        {QByteArrayLiteral("\xE9t\xE9"), u"\u00E9t\u00E9"},
        {QByteArrayLiteral("\x82\x83\x8A\x8C\x8E\x91\x92\x99\x9F"), u"\u201A\u0192\u0160\u0152\u017D\u2018\u2019\u2122\u0178"},
        {QByteArrayLiteral("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D"},
        {QByteArrayLiteral("\xA0\xFF\x7F"), u"\u00A0\u00FF\u007F"},
        {QByteArray(), u""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytes.toHex().toStdString());
        EXPECT_EQ(stringWithPalmBytes(row.bytes), QString::fromStdU16String(row.text));
    }
}

TEST(PalmText, everyByteIsOneCharacter)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString text = stringWithPalmBytes(QByteArrayView(&c, 1));
        ASSERT_EQ(text.size(), 1);
        if (byte < 0x80 || byte >= 0xA0) {
            EXPECT_EQ(text[0].unicode(), byte);
        }
    }
}

TEST(PalmText, countedBytesKeepZeroBytes)
{
    EXPECT_EQ(stringWithPalmBytes(QByteArrayView("a\0b", 3)), QString::fromStdU16String(std::u16string(u"a\0b", 3)));
}

TEST(PalmText, cStringStopsAtTheFirstZeroOrTheEnd)
{
    const QByteArray storage = QByteArrayLiteral("name\0rest\0");
    struct Row {
        const char *name;
        QByteArrayView bytes;
        QString text;
    };
    const std::vector<Row> rows = {
        {"terminated", storage, QStringLiteral("name")},
        {"withoutTerminator", QByteArrayView(storage).first(3), QStringLiteral("nam")},
        {"startsWithZero", QByteArrayView(storage).sliced(4), QString()},
        {"empty", QByteArrayView(), QString()},
        {"highBytes", QByteArrayView("Caf\xE9\0x", 6), QStringLiteral("Café")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stringWithPalmCString(row.bytes), row.text);
    }
}

TEST(PalmText, datesCountFrom1904InUtc)
{
    struct Row {
        quint32 seconds;
        QDateTime date;
    };
    const std::vector<Row> rows = {
        {0, QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)},
        {quint32(PalmEpochOffset), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)},
        {0xC3A2B1F4, QDateTime(QDate(2008, 1, 3), QTime(15, 38, 28), Qt::UTC)},
        {0xFFFFFFFF, QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15), Qt::UTC)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.seconds);
        const QDateTime date = dateWithPalmSeconds(row.seconds);
        EXPECT_EQ(date, row.date);
        EXPECT_EQ(date.timeSpec(), Qt::UTC);
    }
}

TEST(PalmText, trimsWhitespaceAtBothEnds)
{
    EXPECT_EQ(trimWhitespace(QStringLiteral(" \t JPEG Image \n")), QStringLiteral("JPEG Image"));
    EXPECT_EQ(trimWhitespace(QStringLiteral("a  b")), QStringLiteral("a  b"));
    EXPECT_EQ(trimWhitespace(QStringLiteral("   ")), QString());
}

} // namespace
} // namespace pictarn
