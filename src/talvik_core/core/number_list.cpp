/*
 * Turns number lists such as "1-3, 5" into ranges, ranges into a set, and a set back into text.
 * parseNumberRanges splits at commas and hands each part to parsePart, which puts the two ends in
 * order so that expandNumberRanges can count upward. The set then merges overlaps, and
 * formatNumberSet relies on its ascending order to find runs.
 */
#include "talvik_core/core/number_list.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<std::uint16_t> parseNumber(const QString &text)
{
    bool ok = false;
    // The 16-bit conversion itself enforces the range: "65536" clears ok just as text that is not
    // a number does.
    const ushort value = text.toUShort(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<NumberRange> parsePart(const QString &part)
{
    if (!part.contains(u'-')) {
        const auto number = parseNumber(part);
        if (!number)
            return std::nullopt;
        return NumberRange{*number, *number};
    }
    // Empty ends are dropped before the count, so "5-" and "-5" have one end and fail, while
    // "1--3" still reads as 1 to 3.
    const QStringList ends = part.split(u'-', Qt::SkipEmptyParts);
    if (ends.size() != 2)
        return std::nullopt;
    const auto a = parseNumber(ends[0]);
    const auto b = parseNumber(ends[1]);
    if (!a || !b)
        return std::nullopt;
    return NumberRange{std::min(*a, *b), std::max(*a, *b)};
}

} // namespace

QList<NumberRange> parseNumberRanges(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    QList<NumberRange> ranges;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const auto range = parsePart(part);
        if (!range) {
            if (ok)
                *ok = false;
            break;
        }
        ranges.append(*range);
    }
    return ranges;
}

NumberSet expandNumberRanges(const QList<NumberRange> &ranges)
{
    NumberSet numbers;
    for (const NumberRange &range : ranges) {
        // An int counter: a range ending at 65535 would never end in 16 bits.
        for (int n = range.first; n <= int(range.last); ++n)
            numbers.insert(std::uint16_t(n));
    }
    return numbers;
}

QString formatNumberSet(const NumberSet &numbers)
{
    QString text;
    auto it = numbers.begin();
    while (it != numbers.end()) {
        const int first = *it;
        int last = first;
        // For {1, 2, 3, 5} this stops at 5 with first 1 and last 3, giving "1-3"; the next turn
        // adds ", 5".
        for (++it; it != numbers.end() && int(*it) == last + 1; ++it)
            last = *it;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QString::number(first);
        if (last != first)
            text += u'-' + QString::number(last);
    }
    return text;
}
