/*
 * Keeps one bit set of allowed values for each of seven calendar units, and tests times against
 * them. The setters for single units go through setUnit, which takes the unit's offset off the
 * calendar value to get a bit index. A new mask has empty sets and matches nothing until every
 * unit has been given a value. matches asks all seven units, while isBeforeStart goes from the
 * year down and stops at the first unit that decides.
 */
#include "forvane/triggers/date_time_mask.h"

#include "talvik_core/archive/stream.h"
#include "talvik_core/core/date_time.h"

#include <optional>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(DateTimeMask)

namespace {

template<std::size_t N>
constexpr std::size_t byteCount()
{
    // Rounds up to whole bytes: 60 bits take 8 bytes, 31 take 4 and 7 take 1.
    return (N + 7) / 8;
}

template<std::size_t N>
void readBits(InStream &in, std::bitset<N> &bits)
{
    std::array<char, byteCount<N>()> bytes{};
    in.readRaw(bytes.data(), qint64(bytes.size()));
    bits.reset();
    for (std::size_t i = 0; i < N; ++i) {
        // Bit 10, for example, is in byte 1 under the mask 4. writeBits uses the same placing, so
        // the two must change together.
        if (quint8(bytes[i / 8]) & (1u << (i % 8)))
            bits.set(i);
    }
}

template<std::size_t N>
void writeBits(OutStream &out, const std::bitset<N> &bits)
{
    std::array<char, byteCount<N>()> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            bytes[i / 8] = char(quint8(bytes[i / 8]) | (1u << (i % 8)));
    }
    out.writeRaw(bytes.data(), qint64(bytes.size()));
}

// The one bit of value - offset, or every bit when value stands for all
// values. The range is checked before anything changes.
template<std::size_t N>
void setUnit(std::bitset<N> &bits, int value, int offset, bool everyValue, bool on, bool exclusive)
{
    // Handled before the range check because values such as -1, or 0 for a day, have no bit of
    // their own and would throw below. exclusive makes no difference here.
    if (everyValue) {
        if (on)
            bits.set();
        else
            bits.reset();
        return;
    }
    const int index = value - offset;
    if (index < 0 || index >= int(N))
        throw std::out_of_range(on ? "bitset set argument out of range" : "bitset reset argument out of range");
    if (exclusive)
        bits.reset();
    // With exclusive set and on false the whole set ends up empty, as it was cleared just above.
    bits.set(std::size_t(index), on);
}

template<std::size_t N>
std::size_t lowest(const std::bitset<N> &bits)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            return i;
    }
    // N lies above every valid index, so an index compared with an empty set counts as lying
    // before its start.
    return N;
}

// The answer of one unit that the time does not satisfy; none when the unit
// allows the time and the next smaller unit decides. bitset::test checks the
// index.
template<std::size_t N>
std::optional<bool> beforeStartOf(const std::bitset<N> &bits, quint8 index)
{
    // A full set is accepted without looking at the index; with any other set, an index of N or
    // more throws std::out_of_range.
    if (bits.all() || bits.test(index))
        return std::nullopt;
    // Only the lowest allowed value is compared. With hours 8 and 18 allowed, index 6 answers true
    // and index 12 answers false.
    return bits.none() || index < lowest(bits);
}

template<std::size_t N>
QString unitText(const std::bitset<N> &bits, int offset)
{
    if (bits.none())
        return QStringLiteral("?");
    if (bits.all())
        return QStringLiteral("*");
    QString text;
    std::size_t i = 0;
    while (i < N) {
        if (!bits.test(i)) {
            ++i;
            continue;
        }
        // Extends the run to its last set bit, so neighbours are joined: bits 0, 1 and 4 with
        // offset 1 give "1-2,5".
        std::size_t last = i;
        while (last + 1 < N && bits.test(last + 1))
            ++last;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(offset + int(i));
        if (last > i)
            text += QLatin1Char('-') + QString::number(offset + int(last));
        i = last + 1;
    }
    return text;
}

} // namespace

// The sets take 8, 8, 3, 1, 4, 2 and 13 bytes, 39 in all. Weekdays come before days, and write
// must keep the same order.
void DateTimeMask::read(InStream &in)
{
    readBits(in, m_seconds);
    readBits(in, m_minutes);
    readBits(in, m_hours);
    readBits(in, m_weekdays);
    readBits(in, m_days);
    readBits(in, m_months);
    readBits(in, m_years);
}

void DateTimeMask::write(OutStream &out) const
{
    writeBits(out, m_seconds);
    writeBits(out, m_minutes);
    writeBits(out, m_hours);
    writeBits(out, m_weekdays);
    writeBits(out, m_days);
    writeBits(out, m_months);
    writeBits(out, m_years);
}

void DateTimeMask::clear()
{
    *this = DateTimeMask();
}

// matches needs an allowed value in every unit, so a mask with even one empty set can match no
// time.
bool DateTimeMask::isComplete() const
{
    return m_seconds.any() && m_minutes.any() && m_hours.any() && m_weekdays.any() && m_days.any() && m_months.any() &&
           m_years.any();
}

void DateTimeMask::setSecond(int second, bool on, bool exclusive)
{
    setUnit(m_seconds, second, 0, second == -1, on, exclusive);
}

void DateTimeMask::setMinute(int minute, bool on, bool exclusive)
{
    setUnit(m_minutes, minute, 0, minute == -1, on, exclusive);
}

void DateTimeMask::setHour(int hour, bool on, bool exclusive)
{
    setUnit(m_hours, hour, 0, hour == -1, on, exclusive);
}

void DateTimeMask::setWeekday(int weekday, bool on, bool exclusive)
{
    // Here 7 stands for every weekday, and -1 is out of range and throws, unlike in the other
    // setters.
    setUnit(m_weekdays, weekday, 0, weekday == everyWeekday, on, exclusive);
}

void DateTimeMask::setDay(int day, bool on, bool exclusive)
{
    setUnit(m_days, day, 1, day == -1 || day == 0, on, exclusive);
}

void DateTimeMask::setMonth(int month, bool on, bool exclusive)
{
    setUnit(m_months, month, 1, month == -1 || month == 0, on, exclusive);
}

void DateTimeMask::setYear(int year, bool on, bool exclusive)
{
    // 2025 becomes bit 25, and 2100 gives index 100, one past the last bit, and throws.
    setUnit(m_years, year, firstYear, year == -1 || year == anyYear, on, exclusive);
}

void DateTimeMask::setDate(int year, int month, int day)
{
    // The units are set one after another, so a day out of range throws when the year and month
    // have already changed.
    setYear(year, true, true);
    setMonth(month, true, true);
    setDay(day, true, true);
}

void DateTimeMask::setTime(int hour, int minute, int second)
{
    setHour(hour, true, true);
    setMinute(minute, true, true);
    setSecond(second, true, true);
}

void DateTimeMask::setDateFrom(const DateRecord &record)
{
    // The year byte is an offset, so 1999 (every year) cannot be meant.
    setYear(firstYear + record[6], true, true);
    // Month and day count from 1 in the record, and the setters take the 1 off; matches expects
    // indexes already counted from 0. The record's weekday, byte 3, is not used, so the weekday
    // set stays as it was.
    setMonth(record[5], true, true);
    setDay(record[4], true, true);
}

void DateTimeMask::setTimeFrom(const DateRecord &record)
{
    setHour(record[2], true, true);
    setMinute(record[1], true, true);
    setSecond(record[0], true, true);
}

void DateTimeMask::setWeekdaysMondayToFriday()
{
    m_weekdays = Weekdays(mondayToFriday);
}

bool DateTimeMask::isMondayToFriday() const
{
    // The whole set is compared, so a mask that also allows Saturday answers false.
    return m_weekdays.to_ulong() == mondayToFriday;
}

bool DateTimeMask::matches(const TimeIndexes &time) const
{
    // Every index is tested, so a bad one throws whatever the others give.
    const bool second = m_seconds.test(time[0]);
    const bool minute = m_minutes.test(time[1]);
    const bool hour = m_hours.test(time[2]);
    const bool weekday = m_weekdays.test(time[3]);
    const bool day = m_days.test(time[4]);
    const bool month = m_months.test(time[5]);
    const bool year = m_years.test(time[6]);
    return second && minute && hour && weekday && day && month && year;
}

bool DateTimeMask::matches(const DateTime &time) const
{
    return matches(time.bytes());
}

bool DateTimeMask::isBeforeStart(const TimeIndexes &time) const
{
    // A unit that allows the time gives no answer and passes the question down. With only hour 8
    // and minute 30 allowed and the larger units full, 8:10 passes the hour and answers true at
    // the minute, while 8:45 answers false there.
    if (const auto answer = beforeStartOf(m_years, time[6]))
        return *answer;
    if (const auto answer = beforeStartOf(m_months, time[5]))
        return *answer;
    // A weekday rule only applies to masks that allow every day of the month.
    if (const auto answer = m_days.all() ? beforeStartOf(m_weekdays, time[3]) : beforeStartOf(m_days, time[4]))
        return *answer;
    if (const auto answer = beforeStartOf(m_hours, time[2]))
        return *answer;
    if (const auto answer = beforeStartOf(m_minutes, time[1]))
        return *answer;
    if (m_seconds.all())
        return true;
    return time[0] < lowest(m_seconds);
}

QString DateTimeMask::toString() const
{
    // Largest unit first, the reverse of the stored order except that days still follow weekdays
    // in storage and precede them here. A cleared mask after setTime(8, 30, 0) gives "(? - ? - ? -
    // ? - 8 - 30 - 0)".
    return QStringLiteral("(%1 - %2 - %3 - %4 - %5 - %6 - %7)")
        .arg(unitText(m_years, firstYear), unitText(m_months, 1), unitText(m_days, 1), unitText(m_weekdays, 0),
             unitText(m_hours, 0), unitText(m_minutes, 0), unitText(m_seconds, 0));
}

} // namespace Forvane
