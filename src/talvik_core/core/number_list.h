#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <set>

// Lists of numbers written as text, as in "1-3, 5".

struct NumberRange
{
    std::uint16_t first = 0;
    std::uint16_t last = 0;

    friend bool operator==(const NumberRange &, const NumberRange &) = default;
};

using NumberSet = std::set<std::uint16_t>;

// Parts separated by "," (empty parts skipped), each a number 0-65535 or two
// such numbers joined by "-", in either order; white space around a number is
// allowed. Parsing stops at the first part that breaks these rules and sets
// *ok to false; the ranges before it are kept. An empty text is an empty list.
QList<NumberRange> parseNumberRanges(const QString &text, bool *ok = nullptr);
// Every number of every range.
NumberSet expandNumberRanges(const QList<NumberRange> &ranges);
// Ascending, runs of consecutive numbers as "first-last", joined by ", ".
QString formatNumberSet(const NumberSet &numbers);
