#pragma once

#include "record_kit/record_base.h"
#include "scheduling/event/recurrence_rule.h"

#include <QMetaType>
#include <QTime>

namespace Forvane {

// When a test runs: a time of day and the days on which it recurs. The RDM
// settings and the DALI test records hold these, framed by its code.
struct TestSchedule : StoredValue<TypeCode::TestSchedule>
{
    // Up to format 684 a test schedule stored as kind 5 the yearly test that
    // is kind 6 now.
    static constexpr quint16 lastOldYearlyKindVersion = 684;

    // 00:00:00.000, the time of a new schedule and of one stored without a
    // valid time.
    static const QTime &midnight();

    QTime time = midnight();
    Scheduling::RecurrenceRule rule;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const TestSchedule &, const TestSchedule &) = default;
};

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::TestSchedule)
