#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/core/date_time.h"

#include <QtGlobal>

#include <array>

namespace Forvane {

// When one kind of DALI emergency test falls due: a time of day and a
// recurrence. The recurrence's values share an eight-byte payload whose
// layout depends on the kind (and, for months and years, on a mode byte):
//
//   kind 0, every N days:   0-1 N (uint16)
//   kind 1, every N weeks:  0 N, 1 weekday mask (bit 0 Monday .. bit 6 Sunday)
//   kind 2, every N months: 0 N, 1 mode; mode 0: 4 ordinal, 5 weekday;
//                           mode 1: 4-7 day mask (bit d-1 = day d)
//   kind 3, every N years:  0 N, 2-3 month mask (bit m-1 = month m), 4 mode;
//                           mode 0: 5 day of month; mode 1: 5 ordinal, 6 weekday
//
// Ordinals: 0 and 1 the first, 2 to 5 the second to fifth (a fifth that the
// month lacks is its last), 6 the last. Weekdays: 0 none, 1 Monday to 6
// Saturday, 7 Sunday; without a weekday the ordinal names a day of the month.
class DaliTestSchedule : public StoredValue<TypeCode::DaliTestSchedule>
{
public:
    enum Kind : quint8 {
        EveryNDays = 0,
        EveryNWeeks = 1,
        EveryNMonths = 2,
        EveryNYears = 3,
    };
    enum MonthlyMode : quint8 {
        MonthlyByWeekday = 0,
        MonthlyByDays = 1,
    };
    enum YearlyMode : quint8 {
        YearlyByDay = 0,
        YearlyByWeekday = 1,
    };
    static constexpr quint8 lastOrdinal = 6;

    using Payload = std::array<quint8, 8>;

    // 00:00 on the first day of every month.
    DaliTestSchedule();

    // Payloads with N = 1; the time and the kind are the caller's.
    static Payload makeWeekly(quint8 weekdayMask);
    static Payload makeMonthlyByWeekday(quint8 ordinal, quint8 weekday);
    static Payload makeMonthlyByDays(quint32 dayMask);
    static Payload makeYearlyByDay(quint8 day, quint16 monthMask);
    static Payload makeYearlyByWeekday(quint8 ordinal, quint8 weekday, quint16 monthMask);

    // The kind setters keep the time of day.
    void setDaily(quint16 n);
    void setWeekly(quint8 n, quint8 weekdayMask);
    void setMonthly(const Payload &payload);
    void setYearly(const Payload &payload);

    quint8 getHour() const { return m_hour; }
    quint8 getMinute() const { return m_minute; }
    void setTime(quint8 hour, quint8 minute)
    {
        m_hour = hour;
        m_minute = minute;
    }
    quint8 getKind() const { return m_kind; }
    const Payload &getPayload() const { return m_payload; }
    // Sets N in the place the current kind keeps it.
    void setInterval(quint16 n);
    quint16 interval() const;

    // The date on which the test next falls due, seen from now, for a
    // recurrence counted from the reference date. Only the date bytes of out
    // (day, month, year) are written, and only when there is such a date:
    // false, out unchanged, when the schedule can never fall due (N = 0, an
    // empty mask, an unknown kind or mode, an ordinal above 6) or when no
    // date within 400 years from today is a test day that the seven-byte
    // date can hold. A now or reference whose month or day lies outside the
    // calendar raises std::out_of_range (Boost's bad_month or
    // bad_day_of_month).
    static bool nextDate(const DaliTestSchedule &schedule, const DateTime &now, const DateTime &reference,
                         DateTime &out);

    void read(InStream &in);
    void write(OutStream &out) const;

    // The time, the kind and the payload bytes that the kind and mode use.
    friend bool operator==(const DaliTestSchedule &a, const DaliTestSchedule &b);

private:
    quint16 payloadWord(int position) const;
    void setPayloadWord(int position, quint16 value);
    quint32 payloadLong(int position) const;
    void setPayloadLong(int position, quint32 value);

    quint8 m_hour = 0;
    quint8 m_minute = 0;
    quint8 m_kind = EveryNMonths;
    Payload m_payload{};
};

// The two emergency tests of a DALI line or project: schedule 0 the function
// test, schedule 1 the duration test, each with a flag.
struct DaliTestSettings : StoredValue<TypeCode::DaliTestSettings>
{
    enum Test { FunctionTest = 0, DurationTest = 1 };

    std::array<bool, 2> testFlags{};
    std::array<DaliTestSchedule, 2> schedules;

    // The duration test's schedule when second is true, else the function
    // test's.
    const DaliTestSchedule &testSchedule(bool second) const { return schedules[second ? 1 : 0]; }
    // Which 0 or 1; any other value changes nothing.
    void setTestSchedule(qint32 which, const DaliTestSchedule &schedule);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DaliTestSettings &, const DaliTestSettings &) = default;
};

} // namespace Forvane
