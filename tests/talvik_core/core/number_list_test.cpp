/*
 * Checks the conversion between text such as "1-3, 5", lists of ranges and sets of numbers up to
 * 65535. Parsing, formatting and expanding are tested alone first and then chained, where unsorted
 * text comes back sorted with neighbours joined.
 */
#include "talvik_core/core/number_list.h"

#include <gtest/gtest.h>

TEST(NumberList, ParseTable)
{
    struct Case
    {
        const char *text;
        QList<NumberRange> ranges;
        bool ok;
    };
    // Reversed ends are swapped, a doubled dash counts as one and empty items are skipped. A bad
    // item ends the parse: "1, x, 3" fails, keeps 1 and leaves out 3.
    const Case cases[] = {
        {"1-3, 5", {{1, 3}, {5, 5}}, true},
        {"5-1", {{1, 5}}, true},
        {"1--3", {{1, 3}}, true},
        {" 7 - 9 ,,10", {{7, 9}, {10, 10}}, true},
        {"0, 65535", {{0, 0}, {65535, 65535}}, true},
        {"", {}, true},
        {"-5", {}, false},
        {"5-", {}, false},
        {"1-2-3", {}, false},
        {"x", {}, false},
        {"65536", {}, false},
        {"x-5", {}, false},
        {"70000-5", {}, false},
        {"1, x, 3", {{1, 1}}, false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so a parser that never writes the flag
        // fails the row.
        bool ok = !c.ok;
        const QList<NumberRange> ranges = parseNumberRanges(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
        EXPECT_EQ(ranges, c.ranges) << "'" << c.text << "'";
    }
    EXPECT_EQ(parseNumberRanges(u"2-4"_qs), (QList<NumberRange>{{2, 4}})); // the flag is optional
}

TEST(NumberList, FormatTable)
{
    struct Case
    {
        NumberSet numbers;
        const char *text;
    };
    const Case cases[] = {
        {{1, 2, 3, 5}, "1-3, 5"},       {{1, 2}, "1-2"}, {{4}, "4"},
        {{1, 3, 4, 5, 9}, "1, 3-5, 9"}, {{}, ""},        {{0, 65534, 65535}, "0, 65534-65535"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumberSet(c.numbers), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberList, ExpandAndRoundTrip)
{
    EXPECT_EQ(expandNumberRanges({{1, 3}, {2, 5}, {9, 9}}), (NumberSet{1, 2, 3, 4, 5, 9}));
    // Expanding does not swap reversed ends as parsing does; 5 to 4 is simply empty.
    EXPECT_TRUE(expandNumberRanges({{5, 4}}).empty());
    EXPECT_EQ(expandNumberRanges({{65534, 65535}}), (NumberSet{65534, 65535})); // must end at the top

    bool ok = false;
    const QString text = u"12, 3-5, 1, 40-42"_qs;
    const NumberSet numbers = expandNumberRanges(parseNumberRanges(text, &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(formatNumberSet(numbers), u"1, 3-5, 12, 40-42"_qs);
}
