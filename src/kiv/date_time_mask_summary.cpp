/*
 * Turns a date and time mask into a short translated sentence, and logs the sun times of a date.
 * dateTimeMaskSummary first sorts the mask's bit sets into a time pattern and a date pattern, and
 * hands the mask to the general text unless both are recognised. Only then are single bits turned
 * into numbers, so the early return guards what follows it.
 */
#include "kiv/date_time_mask_summary.h"

#include "forvane/triggers/date_time_mask.h"
#include "talvik_core/core/calendar.h"
#include "talvik_core/core/date_time.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/sun_time.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <QByteArray>

#include <bitset>
#include <cstddef>

using Forvane::DateTimeMask;

namespace {

template<std::size_t N>
bool hasOneBit(const std::bitset<N> &bits)
{
    return bits.count() == 1;
}

// The index of the one set bit; callers check there is exactly one.
template<std::size_t N>
int onlyBit(const std::bitset<N> &bits)
{
    // Gives the lowest set bit, and -1 for an empty set. With several bits set the others would be
    // dropped silently, hence the hasOneBit checks before it is used.
    for (std::size_t i = 0; i < N; ++i) {
        if (bits.test(i))
            return int(i);
    }
    return -1;
}

// Trace lines go to the log at 130 + 8 × category + detail.
constexpr unsigned traceLevelBase = 130;
constexpr unsigned traceTimeCategory = 2;

void logTrace(unsigned category, unsigned detail, const QByteArray &text)
{
    // Category 2 with detail 1 gives 130 + 16 + 1 = 147, and detail 2 gives 148. The text is
    // passed as an argument of "%s", so a percent sign in it is not taken as a format.
    logText(traceLevelBase + 8 * category + detail, "%s", text.constData());
}

} // namespace

namespace Kiv {

QString dateTimeMaskSummary(const DateTimeMask &mask)
{
    const bool oneMinuteAndSecond = hasOneBit(mask.getMinutes()) && hasOneBit(mask.getSeconds());
    const bool hourly = oneMinuteAndSecond && mask.getHours().all();
    const bool daily = oneMinuteAndSecond && hasOneBit(mask.getHours());

    const bool singleDate = hasOneBit(mask.getYears()) && hasOneBit(mask.getMonths()) && hasOneBit(mask.getDays());
    const DateTimeMask::Weekdays &weekdays = mask.getWeekdays();
    const bool mondayToFriday = weekdays.to_ulong() == DateTimeMask::mondayToFriday;
    // A weekday set of another shape, such as Saturday and Sunday together, matches none of the
    // three cases and ends in the general text.
    const bool everyDate = mask.getYears().all() && mask.getMonths().all() && mask.getDays().all() &&
                           (hasOneBit(weekdays) || weekdays.all() || mondayToFriday);

    // Past this point minutes and seconds have exactly one bit each, and so do the hours unless
    // the mask is hourly.
    if (!(hourly || daily) || !(singleDate || everyDate))
        return Forvane::dateTimeMaskText(mask);

    const int minute = onlyBit(mask.getMinutes());
    const int second = onlyBit(mask.getSeconds());
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // firstHour() counts from 1, so 8 shows as 07. It is dereferenced only in the daily case,
    // where an hour is known to be set.
    const QString time =
        hourly ? QCoreApplication::translate("QObject", "Hourly at %1m %2s").arg(twoDigits(minute), twoDigits(second))
               : QStringLiteral("%1:%2:%3").arg(twoDigits(*mask.firstHour() - 1), twoDigits(minute), twoDigits(second));

    // Whole sentences, so that each language orders the time and the days
    // its own way.
    if (singleDate) {
        // Bits count from 0 but QDate counts months and days from 1: month bit 11 with day bit 24
        // is 25 December.
        const QDate date(DateTimeMask::firstYear + onlyBit(mask.getYears()), onlyBit(mask.getMonths()) + 1,
                         onlyBit(mask.getDays()) + 1);
        return QCoreApplication::translate("QObject", "%1 on %2", "a time of day on a date")
            .arg(time, QLocale().toString(date, QLocale::ShortFormat));
    }
    if (mondayToFriday)
        return QCoreApplication::translate("QObject", "%1 on weekdays", "a time of day").arg(time);
    if (hasOneBit(weekdays))
        return QCoreApplication::translate("QObject", "%1 on %2", "a time of day on a weekday")
            .arg(time, dayName(onlyBit(weekdays)));
    // Of the cases everyDate lets through, only the full week is left here.
    return QCoreApplication::translate("QObject", "%1 every day", "a time of day").arg(time);
}

void logSunTimes(const DateTime &date)
{
    // An event the day does not have gives an empty time.
    const auto line = [](unsigned detail, const char *label, const DateTime &time) {
        logTrace(traceTimeCategory, detail, QByteArray("Next ") + label + ": " + formatTimeOfDay(time, false) + '\n');
    };
    line(1, "sunrise", SunTimeCache::sunrise(date));
    line(1, "sunset", SunTimeCache::sunset(date));
    line(2, "civil dawn", SunTimeCache::civilDawn(date));
    line(2, "civil dusk", SunTimeCache::civilDusk(date));
    line(2, "nautical dawn", SunTimeCache::nauticalDawn(date));
    line(2, "nautical dusk", SunTimeCache::nauticalDusk(date));
}

} // namespace Kiv
