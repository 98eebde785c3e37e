#include "forvane/test_schedule.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(TestSchedule)

const QTime &TestSchedule::midnight()
{
    static const QTime value(0, 0, 0, 0);
    return value;
}

void TestSchedule::read(InStream &in)
{
    time = in.readTime();
    in.read(rule);
    if (!time.isValid())
        time = midnight();
    // setType starts the new kind afresh (interval 1), as the old kind 5
    // stored no days of its own.
    if (in.until(lastOldYearlyKindVersion) && rule.getType() == Scheduling::RecurrenceType::Yearly)
        rule.setType(Scheduling::RecurrenceType::YearlyByDate);
}

void TestSchedule::write(OutStream &out) const
{
    out.writeTime(time);
    out.write(rule);
}

} // namespace Forvane
