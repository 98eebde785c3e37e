/*
 * Checks how a RecurrenceWidget turns a recurrence rule into a kind, a page and control values,
 * and how edits turn back into rules. setRecurrence goes one way and stays silent; picking a kind
 * or changing a control goes the other way and sends editingFinished with a whole rule. The pages
 * keep their values while another page is shown, and several tests build on that by filling them
 * in advance. Sets of week days and of weeks in the month travel as bit masks, the lowest bit
 * being Monday or the first week.
 */
#include "schedule_views/recurrence_widget.h"

#include "talvik_widgets/containers/shrink_wrapped_stacked_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using Scheduling::RecurrenceRule;
using Scheduling::RecurrenceType;

// Unpacks the rule from the signal's first argument. The index must be below the spy's count, so
// callers assert the count first.
RecurrenceRule ruleAt(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<RecurrenceRule>();
}

// The texts of the boxes depend on the default locale, so it is set before a test body creates its
// widget. Afterwards the C locale is set, whatever was in force before.
class RecurrenceWidgetTest : public ::testing::Test
{
protected:
    RecurrenceWidgetTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~RecurrenceWidgetTest() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(RecurrenceWidgetTest, OffersTheKindsAndStartsOnNone)
{
    RecurrenceWidget widget;
    const QStringList texts{"None", "Daily", "Weekly", "Monthly: Day", "Monthly: Date", "Yearly"};
    ASSERT_EQ(widget.kindBox()->count(), texts.size());
    // The item data equals the row number, which is why the tests can use the two alike when they
    // pick a kind.
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(widget.kindBox()->itemText(i), texts[i]);
        EXPECT_EQ(widget.kindBox()->itemData(i).toInt(), i);
    }
    EXPECT_EQ(widget.kindBox()->currentIndex(), 0);
    EXPECT_EQ(widget.pages()->currentIndex(), 0);
    EXPECT_EQ(widget.weeklyPicker()->boxes().front().first->text(), "Monday");
    EXPECT_EQ(widget.weeklyPicker()->boxes().back().first->text(), "Sunday");
    EXPECT_EQ(widget.monthlyWeekPicker()->boxes().back().first->text(), "Last");
}

TEST_F(RecurrenceWidgetTest, FlagBoxesCheckTheMaskAndReportEachChange)
{
    RecurrenceWidget widget;
    FlagCheckboxes &days = *widget.weeklyPicker();
    QSignalSpy changes(&days, &FlagCheckboxes::changeMade);
    // 0x14 is 0x04 + 0x10, bits 2 and 4, so two boxes are toggled and two signals go out. The last
    // one carries the full mask. Going on to 0x10 clears bit 2 alone, which adds a single signal
    // and makes three.
    days.setValue(0x14);
    EXPECT_EQ(days.value(), 0x14u);
    EXPECT_TRUE(days.boxes()[2].first->isChecked()) << "Wednesday";
    EXPECT_TRUE(days.boxes()[4].first->isChecked()) << "Friday";
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().at(0).toUInt(), 0x14u);
    days.setValue(0x10);
    EXPECT_EQ(changes.count(), 3);
}

// Each shown rule picks its page and fills that page's controls, emitting
// nothing.
TEST_F(RecurrenceWidgetTest, ShowsEachRuleOnItsPage)
{
    const struct
    {
        RecurrenceRule rule;
        int kindIndex;
        int page;
    } cases[] = {
        {RecurrenceRule(), 0, 0},
        {RecurrenceRule::makeDaily(3), 1, 1},
        {RecurrenceRule::makeWeekly(0x15), 2, 2},
        {RecurrenceRule::makeMonthlyByDay(0x05, 0x01), 3, 3},
        {RecurrenceRule::makeMonthlyByDate(15), 4, 4},
        {RecurrenceRule::makeYearly(), 5, 0},
    };
    // One widget takes all the rules in turn. The checks after the loop read pages that are no
    // longer shown, so they also prove that a later rule leaves the other pages' controls alone.
    RecurrenceWidget widget;
    QSignalSpy emitted(&widget, &RecurrenceWidget::editingFinished);
    for (const auto &c : cases) {
        widget.setRecurrence(c.rule);
        EXPECT_EQ(widget.kindBox()->currentIndex(), c.kindIndex);
        EXPECT_EQ(widget.pages()->currentIndex(), c.page);
    }
    EXPECT_EQ(widget.daysEdit()->value(), 3);
    EXPECT_EQ(widget.weeklyPicker()->value(), 0x15u);
    EXPECT_EQ(widget.monthlyWeekPicker()->value(), 0x05u) << "First and Third";
    EXPECT_EQ(widget.monthlyDayPicker()->value(), 0x01u) << "Monday";
    EXPECT_EQ(widget.monthlyDateEdit()->value(), 15);
    EXPECT_EQ(emitted.count(), 0);

    // The day count stops at 365, so a rule of 400 days is shown as 365.
    widget.setRecurrence(RecurrenceRule::makeDaily(400));
    EXPECT_EQ(widget.daysEdit()->value(), 365);
    // This kind of yearly rule has no entry in the box, so the index becomes -1. With no page to
    // choose, the daily page from the call before remains.
    widget.setRecurrence(RecurrenceRule::makeYearlyByDate(1, 5, 1));
    EXPECT_EQ(widget.kindBox()->currentIndex(), -1);
    EXPECT_EQ(widget.pages()->currentIndex(), 1) << "the page shown before stays";
    EXPECT_EQ(emitted.count(), 0);
}

// A new kind goes out with its defaults, then with what the controls show.
TEST_F(RecurrenceWidgetTest, PickingAKindEmitsItsDefaultsThenTheControls)
{
    const struct
    {
        int index;
        RecurrenceRule defaults;
        RecurrenceRule fromControls;
    } cases[] = {
        {2, RecurrenceRule::makeWeekly(0x01), RecurrenceRule::makeWeekly(0x06)},
        {1, RecurrenceRule::makeDaily(1), RecurrenceRule::makeDaily(4)},
        {3, RecurrenceRule::makeMonthlyByDay(0x01, 0x01), RecurrenceRule::makeMonthlyByDay(0x10, 0x40)},
        {4, RecurrenceRule::makeMonthlyByDate(1), RecurrenceRule::makeMonthlyByDate(20)},
        {5, RecurrenceRule::makeYearly(), RecurrenceRule::makeYearly()},
        {0, RecurrenceRule(), RecurrenceRule()},
    };
    // Fills the four pages with values that differ from the defaults, so that the two signals of a
    // pick can be told apart. The closing empty rule puts the kind back to None, so that picking
    // row 2 below is a real change.
    RecurrenceWidget widget;
    widget.setRecurrence(RecurrenceRule::makeWeekly(0x06));
    widget.setRecurrence(RecurrenceRule::makeDaily(4));
    widget.setRecurrence(RecurrenceRule::makeMonthlyByDay(0x10, 0x40));
    widget.setRecurrence(RecurrenceRule::makeMonthlyByDate(20));
    widget.setRecurrence(RecurrenceRule());
    for (const auto &c : cases) {
        // A new spy for each round starts from zero, which keeps the indexes 0 and 1 valid for
        // every kind.
        QSignalSpy emitted(&widget, &RecurrenceWidget::editingFinished);
        widget.kindBox()->setCurrentIndex(c.index);
        ASSERT_EQ(emitted.count(), 2) << c.index;
        EXPECT_EQ(ruleAt(emitted, 0), c.defaults) << c.index;
        EXPECT_EQ(ruleAt(emitted, 1), c.fromControls) << c.index;
    }
}

TEST_F(RecurrenceWidgetTest, EachControlStepEmitsOneRule)
{
    RecurrenceWidget widget;
    widget.setRecurrence(RecurrenceRule::makeWeekly(0x01));
    QSignalSpy emitted(&widget, &RecurrenceWidget::editingFinished);
    // Box 4 adds 0x10 to the 0x01 already set, which gives 0x11.
    widget.weeklyPicker()->boxes()[4].first->setChecked(true);
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_EQ(ruleAt(emitted, 0), RecurrenceRule::makeWeekly(0x11));
    widget.weeklyPicker()->boxes()[0].first->setChecked(false);
    widget.weeklyPicker()->boxes()[4].first->setChecked(false);
    ASSERT_EQ(emitted.count(), 3);
    EXPECT_EQ(ruleAt(emitted, 2).getWeekDays(), 0u) << "an empty mask still goes out";

    // Showing the new rule may emit nothing, but the spy still holds the three earlier signals, so
    // it is cleared before the steps. Two single steps from 2 give two rules, the last for 4 days.
    widget.setRecurrence(RecurrenceRule::makeDaily(2));
    emitted.clear();
    widget.daysEdit()->stepBy(1);
    widget.daysEdit()->stepBy(1);
    ASSERT_EQ(emitted.count(), 2);
    EXPECT_EQ(ruleAt(emitted, 1), RecurrenceRule::makeDaily(4));
}

} // namespace
