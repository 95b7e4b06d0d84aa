// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/TextUtils.h"

#include <gtest/gtest.h>

namespace pictarn {
namespace {

using namespace std::string_literals;

// Runs filterImageName over a table of names: codes below 0x20 are dropped wherever they stand,
// everything from the space upwards is kept, and the argument itself stays as it was.
TEST(filterImageName, removesEveryControlCode)
{
    struct Row {
        const char *name;
        std::u16string input;
        std::u16string output;
    };
    // The s suffix on the row with a zero code keeps the literal's full length; a plain literal
    // would end at the zero and leave just the letter a.
    const std::vector<Row> rows = {
        {"plain", u"Beach day", u"Beach day"},
        {"onlyControls", u"\x01\t\n\r\x1F"s, u""},
        {"twoInARow", u"a\r\nb", u"ab"},
        {"lineFeed", u"Beach\nday", u"Beachday"},
        {"nulCode", u"a\0b"s, u"ab"},
        {"leadingAndTrailingControls", u"\x02name\x03", u"name"},
        {"spacesKept", u"  Sun  ", u"  Sun  "},
        {"deleteKept", u"a\x7F", u"a\x7F"},
        {"aboveAsciiKept", u"\u0080caf\u00E9\u20AC", u"\u0080caf\u00E9\u20AC"},
        {"empty", u"", u""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString input = QString::fromStdU16String(row.input);
        const QString filtered = filterImageName(input);
        EXPECT_EQ(filtered, QString::fromStdU16String(row.output));
        EXPECT_FALSE(filtered.isNull());
        EXPECT_EQ(input, QString::fromStdU16String(row.input)); // the argument is unchanged
    }
}

TEST(filterImageName, nullGivesNull)
{
    // Null stays null, whereas the table expects a name emptied by filtering to be empty but not
    // null.
    EXPECT_TRUE(filterImageName(QString()).isNull());
}

} // namespace
} // namespace pictarn
