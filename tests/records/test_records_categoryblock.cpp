// SPDX-License-Identifier: GPL-3.0-or-later

// The names of a database's category block.

#include "records/CategoryBlock.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <gtest/gtest.h>

using namespace pictarn;
using pictarn::tools::PdbWriter;

namespace {

// Builds blocks with the writer and reads them back through categoryBlockNames(), which gives a
// full-length list whatever number of names was set.
TEST(CategoryBlock, NamesEndAtTheirFirstZeroOrAfterSixteenBytes)
{
    const QString sixteen = QStringLiteral("ABCDEFGHIJKLMNOP");
    QByteArray withoutNul = PdbWriter::categoryBlock({});
    // The first name starts at offset 2. Sixteen characters fill its slot to the last byte, and
    // replacing equal lengths leaves the later slots in place.
    withoutNul.replace(2, CategoryNameSize, sixteen.toLatin1());
    struct Case {
        const char *quirk;
        QByteArray block;
        QStringList expected; // the first names; the rest are empty
    };
    const std::vector<Case> cases = {
        {"names", PdbWriter::categoryBlock({QStringLiteral("Unfiled"), QStringLiteral("Travel")}),
         {QStringLiteral("Unfiled"), QStringLiteral("Travel")}},
        {"nameWithoutNul", withoutNul, {sixteen}},
        {"unnamedFirst", PdbWriter::categoryBlock({QString(), QStringLiteral("Travel")}),
         {QString(), QStringLiteral("Travel")}},
    };
    for (const Case &c : cases) {
        const QStringList names = categoryBlockNames(c.block);
        ASSERT_EQ(names.size(), CategoryCount) << c.quirk;
        EXPECT_EQ(names.mid(0, c.expected.size()), c.expected) << c.quirk;
        // Empty names from here on also show that the sixteen-character name did not spill into
        // the next slot.
        for (qsizetype i = c.expected.size(); i < names.size(); ++i)
            EXPECT_TRUE(names[i].isEmpty()) << c.quirk << ' ' << i;
    }
}

TEST(CategoryBlock, OneByteShortHasNoNames)
{
    const QByteArray block = PdbWriter::categoryBlock({QStringLiteral("Unfiled")});
    // The written block may be longer than the minimum, so the cuts below are measured from the
    // constant and not from its end.
    ASSERT_GE(block.size(), CategoryBlockMinimumSize);
    // One missing byte gives an empty list, not a shorter one.
    EXPECT_TRUE(categoryBlockNames(block.left(CategoryBlockMinimumSize - 1)).isEmpty());
    EXPECT_TRUE(categoryBlockNames({}).isEmpty());
    EXPECT_EQ(categoryBlockNames(block.left(CategoryBlockMinimumSize)).size(), CategoryCount);
}

} // namespace
