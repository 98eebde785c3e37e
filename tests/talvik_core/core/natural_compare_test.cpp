/*
 * Pins down a string ordering that compares digit runs without leading zeros by value, so that 9
 * comes before 10, and treats case according to a mode number. One table drives naturalCompare
 * with explicit modes and checks for exactly -1, 0 or 1. The later tests check the wrappers that
 * fix a mode, then use one as the predicate of a real sort.
 */
#include "talvik_core/core/natural_compare.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

struct Case
{
    const char16_t *first;
    const char16_t *second;
    // 0 ignores case and 1 respects it. In 2, a pair of letters differing only in case decides on
    // the spot, so ab sorts after AC although b comes before c.
    int mode;
    int expected;
};

} // namespace

TEST(NaturalCompare, Table)
{
    // The whitespace rows go against plain character order: at index 2 of "a  b" and "a b" a space
    // meets b and would sort first, yet 1 is expected.
    const Case cases[] = {
        // Digit runs by value.
        {u"Clip 9", u"Clip 10", 1, -1},
        {u"Clip 10", u"Clip 9", 1, 1},
        {u"a10b", u"a10b", 1, 0},
        {u"file2", u"file10", 1, -1},
        {u"file12", u"file10", 1, 1},
        {u"a12b3", u"a12b20", 1, -1},
        {u"v1.10", u"v1.9", 1, 1},
        // Leading zeros compare digit by digit.
        {u"x007", u"x07", 1, -1},
        {u"x05", u"x050", 1, -1},
        {u"file02", u"file10", 1, -1},
        {u"x01y", u"x01z", 1, -1},
        // Digits of other scripts count as digits.
        {u"n\u0669", u"n10", 1, -1},
        // Case modes.
        {u"a", u"B", 1, 1},
        {u"a", u"B", 0, -1},
        {u"a", u"A", 0, 0},
        {u"a", u"A", 2, 1},
        {u"A", u"a", 2, -1},
        {u"ab", u"AC", 2, 1}, // the case of the first letter already decides
        {u"a", u"B", 7, 1}, // unknown modes are case-sensitive
        // Shared whitespace.
        {u"a  b", u"a b", 1, 1},
        {u"a b", u"ab", 1, -1},
        {u"a \t b", u"a  b", 1, 1},
        // Prefixes and empties.
        {u"abc", u"abcd", 1, -1},
        {u"abcd", u"abc", 0, 1},
        {u"", u"", 0, 0},
        {u"", u"a", 2, -1},
    };
    for (const Case &c : cases) {
        const QString first = QString::fromUtf16(c.first), second = QString::fromUtf16(c.second);
        EXPECT_EQ(naturalCompare(first, second, c.mode), c.expected)
            << "'" << first.toStdString() << "' vs '" << second.toStdString() << "' mode " << c.mode;
    }
}

TEST(NaturalCompare, EntryPointsFixTheMode)
{
    EXPECT_EQ(naturalCompareCaseSensitive(u"a"_qs, u"B"_qs), 1);
    EXPECT_EQ(naturalCompareCaseInsensitive(u"a"_qs, u"B"_qs), -1);
    EXPECT_EQ(naturalCompareCaseTieBreak(u"a"_qs, u"A"_qs), 1);
    EXPECT_EQ(naturalCompareCaseInsensitive(QString(), QString()), 0);
    EXPECT_EQ(naturalCompareCaseSensitive(QString(), u"x"_qs), -1);
}

TEST(NaturalCompare, SortsNamesAsPeopleExpect)
{
    // Clip 02 precedes Clip 1 because its leading zero makes the runs compare digit by digit, 0
    // before 1.
    QStringList names = {u"Clip 10"_qs, u"clip 2"_qs, u"Clip 1"_qs, u"Clip 02"_qs, u"Clip 9b"_qs, u"Clip 9a"_qs};
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return naturalCompareCaseInsensitive(a, b) < 0; });
    EXPECT_EQ(names,
              (QStringList{u"Clip 02"_qs, u"Clip 1"_qs, u"clip 2"_qs, u"Clip 9a"_qs, u"Clip 9b"_qs, u"Clip 10"_qs}));
}
