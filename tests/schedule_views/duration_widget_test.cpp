/*
 * Checks that a DurationWidget splits a duration into a box of whole days and a box for the
 * remaining time, and joins the two again without loss. setValue fills both boxes silently, while
 * a change to either box sends valueChanged with the joined duration. The longest value is 31 days
 * and 23:59:59.
 */
#include "schedule_views/duration_widget.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using std::chrono::seconds;

// Whatever the editor is given within its range reads back unchanged: whole
// days keep no extra minute and short durations keep their seconds.
TEST(DurationWidget, RoundTripsEveryValueInItsRange)
{
    // 90061 is 86400 + 3600 + 60 + 1, hence one day and 01:01:01. Neighbours such as 86399 and
    // 86400 show a carry into the wrong box.
    const struct
    {
        qint64 value;
        int days;
        QTime time;
    } cases[] = {
        {1, 0, QTime(0, 0, 1)},
        {30, 0, QTime(0, 0, 30)},
        {59, 0, QTime(0, 0, 59)},
        {60, 0, QTime(0, 1)},
        {3600, 0, QTime(1, 0)},
        {86399, 0, QTime(23, 59, 59)},
        {86400, 1, QTime(0, 0)},
        {86430, 1, QTime(0, 0, 30)},
        {90061, 1, QTime(1, 1, 1)},
        {31 * 86400, 31, QTime(0, 0)},
        {32 * 86400 - 1, 31, QTime(23, 59, 59)},
    };
    DurationWidget widget;
    QSignalSpy changed(&widget, &DurationWidget::valueChanged);
    for (const auto &c : cases) {
        widget.setValue(seconds(c.value));
        EXPECT_EQ(widget.daysBox()->value(), c.days) << c.value;
        EXPECT_EQ(widget.timeBox()->time(), c.time) << c.value;
        EXPECT_EQ(widget.value(), seconds(c.value));
    }
    EXPECT_EQ(changed.count(), 0) << "showing a value is no edit";
}

TEST(DurationWidget, LongerThanItsRangeShowsTheLongest)
{
    DurationWidget widget;
    // 40 days are cut to 31 days and 23:59:59, one second short of 32 days.
    widget.setValue(seconds(40 * 86400));
    EXPECT_EQ(widget.daysBox()->value(), 31);
    EXPECT_EQ(widget.value(), seconds(32 * 86400 - 1));
}

TEST(DurationWidget, ReportsEditsOfEitherBox)
{
    DurationWidget widget;
    widget.setValue(seconds(3600));
    QSignalSpy changed(&widget, &DurationWidget::valueChanged);
    // The report joins both boxes although one changed: 86400 for the step plus the 3600 set
    // before.
    widget.daysBox()->stepBy(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<seconds>(), seconds(86400 + 3600));
    widget.timeBox()->setTime(QTime(0, 0, 45));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).value<seconds>(), seconds(86400 + 45));
    EXPECT_EQ(widget.daysBox()->suffix(), "d");
    EXPECT_EQ(widget.timeBox()->displayFormat(), "hh:mm:ss");
    EXPECT_EQ(widget.timeBox()->timeSpec(), Qt::UTC);
}

} // namespace
