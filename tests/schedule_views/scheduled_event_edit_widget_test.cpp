/*
 * Drives the schedule editing panel through its real controls and checks what lands in the stored
 * event, what the panel then shows and what the undo stack holds. A fixture owns one panel and
 * fixes locale and site; the tests store events, load them by id, set controls and read the event
 * back. One parameterized test runs the same chain of edits twice, once straight into the archive
 * and once through a dialog controller that holds them until it is saved. The others cover
 * loading, limits, durations, recurrence, exceptions, date formats and retranslation. Many tests
 * clear the undo stack after their setup, because their later counts must include the panel's own
 * edits and nothing else.
 */
#include "../edit_commands/scheduled_event_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "schedule_views/astronomical_time_widget.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/duration_widget.h"
#include "schedule_views/recurrence_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>

#include <functional>

namespace {

using namespace EditCommandsTest;
using Scheduling::AstroEventKind;
using Scheduling::AstroTime;
using Scheduling::EventEndType;
using Scheduling::RecurrenceRule;

// A site where the sun rises and sets every day of the year.
LocationData london()
{
    LocationData site;
    // 51 degrees 30 minutes of latitude and 7 minutes of longitude. Far enough from the polar
    // circles that sunrise, sunset and civil dusk have a time on the dates used here.
    site.latitude = GeoCoord{0, 51, 30, 0};
    site.longitude = GeoCoord{1, 0, 7, 0};
    return site;
}

// Archive means that an edit changes the stored event at once and lands on the undo stack. Dialog
// means that edits stay in a DialogUndoController's copy until save().
enum class Mode { Archive, Dialog };

// Gives each test a fresh panel without an event. A test calls widget.setEvent() with a stored id
// before it expects edits to be kept.
class ScheduleEditWidgetTest : public ScheduledEventTest
{
protected:
    ScheduleEditWidgetTest()
    {
        // Expected texts such as "12/03/2026" need day before month, so the default locale cannot
        // be left to the machine. The widget member is already built when this body runs.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        setPreviewSite(london());
    }
    // The default locale is global to the process, and some tests change it again. Resetting it
    // here keeps it from reaching the tests that follow.
    ~ScheduleEditWidgetTest() override { QLocale::setDefault(QLocale::c()); }

    // The event as the panel edits it: the stored one, or the dialog's copy.
    Scheduling::Event shown() const
    {
        // Without a current event this gives a default constructed one, so a check that runs then
        // fails on its values instead of reading through nothing.
        const auto event = widget.currentEvent();
        return event ? Scheduling::Event(*event) : Scheduling::Event();
    }

    QString topUndoText() const
    {
        // index() counts the commands in effect, so the last one done sits at index() - 1. With
        // everything undone the index is 0 and the result is an empty string.
        const QUndoStack &stack = undoStack();
        return stack.index() > 0 ? stack.text(stack.index() - 1) : QString();
    }

    // The const covers only the form's own pointers. The controls they point to can still be
    // changed, so tests also edit through this.
    const Ui::ScheduleEditWidget &ui() const { return widget.form(); }

    ScheduleEditWidget widget{nullptr};
};

// ---- start and end kinds, in both modes ----

struct Step
{
    // One link in a chain of edits: edit works a control, check looks at the event afterwards. The
    // name marks the step in failure output.
    const char *name;
    std::function<void(ScheduleEditWidget &)> edit;
    std::function<void(const Scheduling::Event &)> check;
    // Compared only when the edit has added a command to the stack; in dialog mode it is not read.
    const char *undoText; // archive mode
};

// Adds the Mode parameter to the fixture, so that both ways of editing must pass the same list of
// steps.
class ScheduleEditSteps : public ScheduleEditWidgetTest, public ::testing::WithParamInterface<Mode>
{};

TEST_P(ScheduleEditSteps, EachControlGivesTheStoredEvent)
{
    // The playlist is left empty on purpose: the step from an automatic end back to a duration
    // depends on its length.
    const qint32 playlist = addPlaylist();
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600, playlist);
    const Scheduling::Event original = storedEvent(id);
    const bool dialogMode = GetParam() == Mode::Dialog;
    // Built in both modes but attached only for Dialog. The panel belongs to the fixture and
    // outlives this local object, so it has to be detached before the test ends.
    DialogUndoController controller(&metaData);
    if (dialogMode)
        widget.setDialogUndoController(&controller);
    // Set after the controller is attached, so that in dialog mode the event is loaded with the
    // controller already in place.
    widget.setEvent(int(id));
    ASSERT_TRUE(widget.hasEvent());

    // These helpers build the checks. The inner lambda copies the expected value, because it runs
    // long after the helper's parameter is gone.
    const auto startAstro = [](AstroTime expected) {
        return [expected](const Scheduling::Event &e) {
            EXPECT_TRUE(e.getExtent().isStartAstro());
            EXPECT_EQ(e.getExtent().getStartAstro(), expected);
        };
    };
    const auto startTime = [](QTime expected) {
        return [expected](const Scheduling::Event &e) {
            EXPECT_FALSE(e.getExtent().isStartAstro());
            EXPECT_EQ(e.getExtent().getStartTime(), expected);
        };
    };
    const auto duration = [](qint64 expected) {
        return [expected](const Scheduling::Event &e) {
            EXPECT_EQ(e.getExtent().getEndType(), EventEndType::Duration);
            EXPECT_EQ(e.getDuration(), expected);
        };
    };
    // Also requires the Time kind: an event with a duration could give the same end moment and
    // would pass on getEnd() alone.
    const auto endAt = [](QDateTime expected) {
        return [expected](const Scheduling::Event &e) {
            EXPECT_EQ(e.getExtent().getEndType(), EventEndType::Time);
            EXPECT_EQ(e.getEnd(), expected);
        };
    };
    const auto endAstro = [](AstroTime expected) {
        return [expected](const Scheduling::Event &e) {
            EXPECT_EQ(e.getExtent().getEndType(), EventEndType::Astro);
            EXPECT_EQ(e.getEndAstro(), expected);
        };
    };

    // The order matters, as each step starts from the event the last one left. Offsets are entered
    // in minutes and stored in seconds: -15 gives -900. Back on Time, the start is 12:00 again, as
    // before the astro steps. With the start at 09:30:15 and a duration of 60 seconds, switching
    // to a fixed end gives 09:31:15. After the end is set to 14:00, switching to a duration gives
    // 14:00:00 minus 09:30:15, that is 4 h 29 min 45 s.
    const Step steps[] = {
        {"start Astro", [](ScheduleEditWidget &w) { w.form().startTypeEdit->setCurrentIndex(1); },
         startAstro({AstroEventKind::Sunrise, 0}), "Switch schedule start to astro"},
        {"start at sunset", [](ScheduleEditWidget &w) { w.startAstroEdit()->kindBox()->setCurrentIndex(3); },
         startAstro({AstroEventKind::Sunset, 0}), "Change schedule start"},
        {"15 min before sunset", [](ScheduleEditWidget &w) { w.startAstroEdit()->offsetBox()->setValue(-15); },
         startAstro({AstroEventKind::Sunset, -900}), "Change schedule start"},
        {"40 min after civil dusk",
         [](ScheduleEditWidget &w) {
             // Two edits in one step: the new kind first meets the old offset of -15 minutes, then
             // the offset becomes 40 minutes, or 2400 seconds. Only the final pair is checked.
             w.startAstroEdit()->kindBox()->setCurrentIndex(4);
             w.startAstroEdit()->offsetBox()->setValue(40);
         },
         startAstro({AstroEventKind::CivilDusk, 2400}), "Change schedule start"},
        {"start Time", [](ScheduleEditWidget &w) { w.form().startTypeEdit->setCurrentIndex(0); },
         startTime(QTime(12, 0)), "Switch schedule start to time"},
        {"start 09:30:15", [](ScheduleEditWidget &w) { w.startTimeEdit()->setTime(QTime(9, 30, 15)); },
         startTime(QTime(9, 30, 15)), "Change schedule start"},
        {"end Astro", [](ScheduleEditWidget &w) { w.form().endTypeEdit->setCurrentIndex(2); },
         endAstro({AstroEventKind::Sunset, 0}), "Switch schedule end to astro"},
        {"30 min after sunset", [](ScheduleEditWidget &w) { w.endAstroEdit()->offsetBox()->setValue(30); },
         endAstro({AstroEventKind::Sunset, 1800}), "Set schedule astronomical end"},
        {"end Auto", [](ScheduleEditWidget &w) { w.form().endTypeEdit->setCurrentIndex(3); },
         [](const Scheduling::Event &e) { EXPECT_EQ(e.getExtent().getEndType(), EventEndType::None); },
         "Switch schedule end to auto"},
        // The playlist has nothing to play: it counts as one minute.
        {"end Duration after Auto", [](ScheduleEditWidget &w) { w.form().endTypeEdit->setCurrentIndex(0); },
         duration(60), "Switch schedule end to duration"},
        {"end Time", [](ScheduleEditWidget &w) { w.form().endTypeEdit->setCurrentIndex(1); },
         endAt(wallClock(2026, 3, 10, 9, 31).addSecs(15)), "Switch schedule end to time"},
        {"end 14:00", [](ScheduleEditWidget &w) { w.fixedEndEdit()->setDateTime(wallClock(2026, 3, 10, 14)); },
         endAt(wallClock(2026, 3, 10, 14)), "Set schedule end time"},
        {"end Duration after Time", [](ScheduleEditWidget &w) { w.form().endTypeEdit->setCurrentIndex(0); },
         duration(4 * 3600 + 29 * 60 + 45), "Switch schedule end to duration"},
        {"two hours", [](ScheduleEditWidget &w) { w.durationEdit()->timeBox()->setTime(QTime(2, 0)); }, duration(7200),
         "Set schedule duration"},
        {"a day and a half minute",
         [](ScheduleEditWidget &w) {
             // The days box keeps the two hours of the step before until the time box replaces
             // them, so the duration passes through 93600 seconds on its way to 86400 + 30.
             w.durationEdit()->daysBox()->setValue(1);
             w.durationEdit()->timeBox()->setTime(QTime(0, 0, 30));
         },
         duration(86430), "Set schedule duration"},
        {"start date", [](ScheduleEditWidget &w) { w.form().startDateEdit->setDate(QDate(2026, 4, 1)); },
         [](const Scheduling::Event &e) { EXPECT_EQ(e.getStartDate(), QDate(2026, 4, 1)); },
         "Change schedule start date"},
    };

    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the edit, because a merged command leaves the count as it was and only
        // growth shows that a new command was pushed.
        const int before = undoStack().count();
        step.edit(widget);
        // Reads through the panel, so the same check sees the archive in one mode and the dialog's
        // pending copy in the other.
        step.check(shown());
        // Successive edits of one kind merge into the step below.
        if (!dialogMode && undoStack().count() > before) {
            EXPECT_EQ(topUndoText(), step.undoText);
        }
    }

    if (dialogMode) {
        EXPECT_EQ(undoStack().count(), 0) << "nothing reaches the location before Save";
        // Taken before the save, to compare the dialog's last state with what the archive
        // receives.
        const Scheduling::Event edited = shown();
        ASSERT_TRUE(controller.save());
        // Detached before the undo loop, and before the controller goes out of scope at the end of
        // the test.
        widget.setDialogUndoController(nullptr);
        EXPECT_EQ(undoStack().count(), 1) << "Save is one step";
        Scheduling::Event stored = storedEvent(id);
        EXPECT_EQ(stored.getExtent(), edited.getExtent());
    }
    // Unwinds the whole chain: several commands in archive mode, the single saved one in dialog
    // mode. Both must lead back to an event equal to the first one in full, not only in its
    // extent.
    while (undoStack().canUndo())
        undoStack().undo();
    EXPECT_EQ(storedEvent(id), original);
}

// The suffix becomes part of the test's name, so a failure tells which mode it came from.
INSTANTIATE_TEST_SUITE_P(Modes, ScheduleEditSteps, ::testing::Values(Mode::Archive, Mode::Dialog),
                         [](const auto &info) { return info.param == Mode::Archive ? "Archive" : "Dialog"; });

// ---- loading ----

TEST_F(ScheduleEditWidgetTest, LoadingPushesNothingAndShowsTheEventsKinds)
{
    // Storing a plain event and reading it back gives a complete event to alter. The altered one
    // is stored again under an id of its own.
    Scheduling::Event astro = storedEvent(storeEvent(wallClock(2026, 6, 1, 20), 600));
    // The extent is edited as a separate object and takes effect only once setExtent() puts it
    // back into the event.
    Scheduling::Extent extent = astro.getExtent();
    extent.setStartAstro({AstroEventKind::Sunset, -600});
    extent.setEndAstro({AstroEventKind::CivilDusk, 300});
    astro.setExtent(extent);
    const quint32 astroId = storeEvent(astro);
    const quint32 fixedId = storeEvent(wallClock(2026, 6, 1, 12), 9000);
    commitEdit([&] {
        // An event is created here by length, so a fixed end needs a second edit. 12:00 plus 9000
        // seconds is 14:30, so the kind of end changes while the length stays.
        auto *event = Archive::editObject(Scheduling::Event::arrayId, fixedId).as<Scheduling::Event>();
        event->setEnd(wallClock(2026, 6, 1, 14, 30));
    });
    undoStack().clear();

    widget.setEvent(int(astroId));
    EXPECT_EQ(ui().startTypeEdit->currentIndex(), 1);
    EXPECT_EQ(ui().startWidgets->currentIndex(), 1);
    EXPECT_EQ(widget.startAstroEdit()->time(), (AstroTime{AstroEventKind::Sunset, -600}));
    EXPECT_EQ(ui().endTypeEdit->currentIndex(), 2);
    EXPECT_EQ(widget.endAstroEdit()->time(), (AstroTime{AstroEventKind::CivilDusk, 300}));
    // The panel has not been shown, so isVisible() would be false for everything. isVisibleTo()
    // tells whether the control would appear once the panel does.
    EXPECT_FALSE(ui().recurrenceDescription->isVisibleTo(&widget));
    EXPECT_FALSE(widget.exceptionList()->isVisibleTo(&widget));

    widget.setEvent(int(fixedId));
    EXPECT_EQ(ui().endTypeEdit->currentIndex(), 1);
    EXPECT_EQ(ui().endWidgets->currentIndex(), 1);
    EXPECT_EQ(widget.fixedEndEdit()->dateTime(), wallClock(2026, 6, 1, 14, 30));
    // The start must stay at least a minute before a fixed end on the same day: 14:30 allows 14:29
    // at the latest.
    EXPECT_EQ(widget.startTimeEdit()->maximumTime(), QTime(14, 29));
    // The end control refuses a time before a minute after the start.
    widget.fixedEndEdit()->setDateTime(wallClock(2026, 6, 1, 11));
    EXPECT_EQ(widget.fixedEndEdit()->dateTime(), wallClock(2026, 6, 1, 12, 1));
    // 15:00 is later than 12:01 by the clock but lies on the day before. The limit has to compare
    // date and time together.
    widget.fixedEndEdit()->setDateTime(wallClock(2026, 5, 31, 15));
    EXPECT_EQ(widget.fixedEndEdit()->dateTime(), wallClock(2026, 6, 1, 12, 1));
    // The refused entries above were still stored at the limit, 12:01. Undoing them restores 14:30
    // in the event, and refresh() brings the controls back in line with it.
    while (undoStack().canUndo())
        undoStack().undo();
    undoStack().clear();
    widget.refresh();
    EXPECT_EQ(widget.fixedEndEdit()->dateTime(), wallClock(2026, 6, 1, 14, 30));

    // Switching a 12:00 to 14:30 event to a duration keeps its length.
    ui().endTypeEdit->setCurrentIndex(0);
    // 14:30 minus 12:00 is two and a half hours, or 9000 seconds. Switching back must then rebuild
    // the same end from that length.
    EXPECT_EQ(storedEvent(fixedId).getDuration(), 9000);
    ui().endTypeEdit->setCurrentIndex(1);
    EXPECT_EQ(storedEvent(fixedId).getEnd(), wallClock(2026, 6, 1, 14, 30));
    EXPECT_EQ(undoStack().count(), 1) << "successive switches of the end merge";
    // The events' clock times are kept in UTC. Fields in local time could shift them, or skip an
    // hour when daylight saving time begins.
    EXPECT_EQ(widget.startTimeEdit()->timeSpec(), Qt::UTC);
    EXPECT_EQ(widget.fixedEndEdit()->timeSpec(), Qt::UTC);
    EXPECT_EQ(ui().startDateEdit->timeSpec(), Qt::UTC);
}

TEST_F(ScheduleEditWidgetTest, WithoutAnEventShowsTheDefaultsAndPushesNothing)
{
    // Called with no event ever set, so the controls must fall back to defaults: today, a clock
    // time and a duration of one hour.
    widget.refresh();
    EXPECT_FALSE(widget.hasEvent());
    EXPECT_EQ(ui().startDateEdit->date(), QDate::currentDate());
    EXPECT_EQ(ui().startTypeEdit->currentIndex(), 0);
    EXPECT_EQ(ui().endTypeEdit->currentIndex(), 0);
    EXPECT_EQ(widget.durationEdit()->value(), std::chrono::seconds(3600));
    // The controls still react without an event, but there is nothing to write to, so no command
    // may be pushed.
    ui().endTypeEdit->setCurrentIndex(2);
    ui().startTypeEdit->setCurrentIndex(1);
    widget.durationEdit()->daysBox()->setValue(3);
    EXPECT_EQ(undoStack().count(), 0);
    // No event has been stored under this id. The panel must treat it like having no event.
    widget.setEvent(999);
    EXPECT_FALSE(widget.hasEvent());
    EXPECT_EQ(undoStack().count(), 0);
}

// An end on the next day leaves the whole start day free: 23:00 to 01:00
// shows as it is and the start can move later in its day.
TEST_F(ScheduleEditWidgetTest, FixedEndOnALaterDayLeavesTheStartDayFree)
{
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 23), 7200);
    commitEdit([&] {
        // 23:00 plus 7200 seconds is 01:00 the next day. The edit turns that moment into a fixed
        // end.
        Archive::editObject(Scheduling::Event::arrayId, id).as<Scheduling::Event>()->setEnd(wallClock(2026, 3, 11, 1));
    });
    widget.setEvent(int(id));
    // A limit taken from the end's clock time alone would be 00:59 and would push the start away
    // from 23:00.
    EXPECT_EQ(widget.startTimeEdit()->time(), QTime(23, 0));
    EXPECT_EQ(widget.fixedEndEdit()->dateTime(), wallClock(2026, 3, 11, 1));
    // The end is fixed, so moving the start by half an hour shortens the event from 120 to 90
    // minutes and leaves 01:00 where it is.
    widget.startTimeEdit()->setTime(QTime(23, 30));
    const Scheduling::Event stored = storedEvent(id);
    EXPECT_EQ(stored.getExtent().getStartTime(), QTime(23, 30));
    EXPECT_EQ(stored.getEnd(), wallClock(2026, 3, 11, 1));
    EXPECT_EQ(widget.startTimeEdit()->time(), QTime(23, 30));
}

// ---- durations ----

TEST_F(ScheduleEditWidgetTest, DurationsRoundTripThroughThePanel)
{
    // Values on both sides of a minute, a whole day with no time part, a day with odd seconds, and
    // 31 days with odd seconds, to catch any rounding to minutes or lost days.
    for (const qint64 seconds : {30LL, 59LL, 60LL, 86400LL, 86430LL, 31LL * 86400 + 5}) {
        const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), seconds);
        widget.setEvent(int(id));
        EXPECT_EQ(widget.durationEdit()->value(), std::chrono::seconds(seconds)) << seconds;
        // A day more and a day less leave exactly the stored value.
        const int step = seconds >= 31 * 86400 ? -1 : 1;
        // The 31-day value goes down to 30 and back, so the test never asks the box for more than
        // 31 days. The others go up first, such as 86430 to 172830 and back.
        widget.durationEdit()->daysBox()->stepBy(step);
        EXPECT_EQ(storedEvent(id).getDuration(), seconds + step * 86400) << seconds;
        widget.durationEdit()->daysBox()->stepBy(-step);
        EXPECT_EQ(storedEvent(id).getDuration(), seconds) << seconds;
    }
    // A run of duration edits is one undo step.
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600);
    widget.setEvent(int(id));
    // Cleared because the loop above has left its own commands, and the count below is about the
    // next three edits alone.
    undoStack().clear();
    for (const QTime &typed : {QTime(0, 2), QTime(0, 25), QTime(2, 5)})
        widget.durationEdit()->timeBox()->setTime(typed);
    // The last value typed, 2 h 5 min, is 7200 + 300 seconds. The earlier ones leave no trace of
    // their own.
    EXPECT_EQ(storedEvent(id).getDuration(), 7500);
    EXPECT_EQ(undoStack().count(), 1);
    // No duration at all is refused rather than stored.
    widget.durationEdit()->timeBox()->setTime(QTime(0, 0));
    EXPECT_EQ(storedEvent(id).getDuration(), 7500);
    // The control must return to the last valid value too, or it would show a zero that the event
    // does not have.
    EXPECT_EQ(widget.durationEdit()->value(), std::chrono::seconds(7500));
}

// ---- recurrence ----

TEST_F(ScheduleEditWidgetTest, DescribesEachRule)
{
    // Bit masks start at the lowest bit. For days it is Monday, so 0x15 is 1 + 4 + 16: Monday,
    // Wednesday and Friday. For weeks, 0x05 is the first and third and 0x10 is the last. An empty
    // day mask or an interval of 0 reads as invalid, while the yearly rules by date or by day read
    // as no repeat.
    const struct
    {
        RecurrenceRule rule;
        const char *text;
    } cases[] = {
        {RecurrenceRule::makeDaily(1), "Every day"},
        {RecurrenceRule::makeDaily(3), "Every 3 days"},
        {RecurrenceRule::makeWeekly(0x01), "Every Monday"},
        {RecurrenceRule::makeWeekly(0x11), "Every Monday and Friday"},
        {RecurrenceRule::makeWeekly(0x15), "Every Monday, Wednesday and Friday"},
        {RecurrenceRule::makeMonthlyByDay(0x05, 0x02), "On the First and Third Tuesday of every month"},
        {RecurrenceRule::makeMonthlyByDay(0x10, 0x41), "On the Last Monday and Sunday of every month"},
        {RecurrenceRule::makeMonthlyByDate(15), "On day 15 of every month"},
        {RecurrenceRule::makeYearly(), "Every year"},
        {RecurrenceRule(), "No repeat"},
        {RecurrenceRule::makeYearlyByDate(1, 5, 1), "No repeat"},
        {RecurrenceRule::makeYearlyByDay(1, 1, 1, 1), "No repeat"},
        {RecurrenceRule::makeWeekly(0), "Invalid recurrence"},
        {RecurrenceRule::makeDaily(0), "Invalid recurrence"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScheduleEditWidget::recurrenceDescription(c.rule), c.text) << c.text;
}

// Each page of the recurrence widget stores its rule and shows its
// description; the first recurrence also gets an until date.
TEST_F(ScheduleEditWidgetTest, EachRecurrencePageStoresItsRule)
{
    // 10 March 2026 is a Tuesday, yet the weekly and monthly pages are expected to open on Monday
    // and on day 1: their first values do not follow the event's date.
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600);
    widget.setEvent(int(id));
    RecurrenceWidget &recurrence = *ui().recurrenceWidget;
    // As in the mode test, the cases build on each other and must keep their order. A kind index
    // opens a page, and the case after it changes that page's values.
    const struct
    {
        const char *name;
        std::function<void()> edit;
        RecurrenceRule rule;
        const char *description;
    } cases[] = {
        {"Daily", [&] { recurrence.kindBox()->setCurrentIndex(1); }, RecurrenceRule::makeDaily(1), "Every day"},
        {"every 3 days", [&] { recurrence.daysEdit()->setValue(3); }, RecurrenceRule::makeDaily(3), "Every 3 days"},
        {"Weekly", [&] { recurrence.kindBox()->setCurrentIndex(2); }, RecurrenceRule::makeWeekly(1), "Every Monday"},
        {"and Wednesday, Friday",
         [&] {
             // A box's position is its bit in the mask. Monday is already ticked, so boxes 2 and 4
             // make 0x01 + 0x04 + 0x10 = 0x15.
             recurrence.weeklyPicker()->boxes()[2].first->setChecked(true);
             recurrence.weeklyPicker()->boxes()[4].first->setChecked(true);
         },
         RecurrenceRule::makeWeekly(0x15), "Every Monday, Wednesday and Friday"},
        {"Monthly: Day", [&] { recurrence.kindBox()->setCurrentIndex(3); }, RecurrenceRule::makeMonthlyByDay(1, 1),
         "On the First Monday of every month"},
        {"third Tuesday",
         [&] {
             // Tuesday is ticked before Monday is cleared. The day mask goes from 0x01 over 0x03
             // to 0x02 and is never empty, as an empty one would be refused.
             recurrence.monthlyWeekPicker()->boxes()[2].first->setChecked(true);
             recurrence.monthlyDayPicker()->boxes()[1].first->setChecked(true);
             recurrence.monthlyDayPicker()->boxes()[0].first->setChecked(false);
         },
         RecurrenceRule::makeMonthlyByDay(0x05, 0x02), "On the First and Third Tuesday of every month"},
        {"Monthly: Date", [&] { recurrence.kindBox()->setCurrentIndex(4); }, RecurrenceRule::makeMonthlyByDate(1),
         "On day 1 of every month"},
        {"day 15", [&] { recurrence.monthlyDateEdit()->setValue(15); }, RecurrenceRule::makeMonthlyByDate(15),
         "On day 15 of every month"},
        {"Yearly", [&] { recurrence.kindBox()->setCurrentIndex(5); }, RecurrenceRule::makeYearly(), "Every year"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        const Scheduling::Event stored = storedEvent(id);
        EXPECT_EQ(stored.getRecurrenceRule(), c.rule);
        EXPECT_EQ(ui().recurrenceDescription->text(), c.description);
        EXPECT_TRUE(ui().recurrenceDescription->isVisibleTo(&widget));
        EXPECT_TRUE(ui().recurrenceEndEdit->isVisibleTo(&widget));
        EXPECT_TRUE(widget.exceptionList()->isVisibleTo(&widget));
        // The event started without a recurrence, so this date comes from the panel. It must be
        // stored and not merely displayed.
        EXPECT_TRUE(stored.getRecurrenceEndDate().isValid());
        EXPECT_EQ(ui().recurrenceEndEdit->date(), stored.getRecurrenceEndDate());
    }
    // Index 0 is no recurrence. The rule goes from the event, and the controls that make sense
    // only for a series go with it.
    recurrence.kindBox()->setCurrentIndex(0);
    EXPECT_FALSE(storedEvent(id).getRecurrenceRule().isRecurring());
    EXPECT_FALSE(ui().recurrenceEndEdit->isVisibleTo(&widget));
    EXPECT_FALSE(widget.exceptionList()->isVisibleTo(&widget));
}

// The description under the recurrence takes one line or two as the user
// picks days: the fields below it stand still, in the panel's width as the
// event editor gives it.
TEST_F(ScheduleEditWidgetTest, TheFieldsUnderTheDescriptionStandStillAsItsTextChangesLength)
{
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600);
    widget.setEvent(int(id));
    // The width decides where the text wraps. At a larger width the long description might fit one
    // line and the test would prove nothing.
    widget.resize(widget.sizeHint().width(), 700);
    widget.show();
    RecurrenceWidget &recurrence = *ui().recurrenceWidget;
    recurrence.kindBox()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QLabel &description = *ui().recurrenceDescription;
    const QWidget &end = *ui().recurrenceEndEdit;
    // Changed texts only post a layout request. It has to be delivered before any position is
    // read, or the test would compare stale geometry.
    const auto settled = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    settled();
    ASSERT_EQ(description.text(), QStringLiteral("Every Monday"));
    // The height a text takes wrapped at the label's width.
    const auto wrapped = [&](const QString &text) {
        // The width is the label's own and the height is far more than needed, so the result
        // depends on wrapping alone.
        return QFontMetrics(description.font())
            .boundingRect(QRect(0, 0, description.contentsRect().width(), 10000), Qt::TextWordWrap, text)
            .height();
    };
    const int oneLine = wrapped(description.text());
    // Positions are mapped to the panel, because pos() is relative to the direct parent and would
    // miss a move of a container in between.
    const int endBefore = end.mapTo(&widget, QPoint(0, 0)).y();
    const int exceptionsBefore = widget.exceptionList()->mapTo(&widget, QPoint(0, 0)).y();

    // Starts at 1 because Monday is already ticked by the weekly page; with the other six the text
    // names all seven days.
    for (int day = 1; day < 7; ++day)
        recurrence.weeklyPicker()->boxes()[day].first->setChecked(true);
    settled();
    ASSERT_EQ(description.text(),
              QStringLiteral("Every Monday, Tuesday, Wednesday, Thursday, Friday, Saturday and Sunday"));
    // Guards the test itself: with a font or width that keeps the long text on one line, unmoved
    // fields would mean nothing.
    ASSERT_GT(wrapped(description.text()), oneLine) << "the long text fits one line: no case";
    EXPECT_EQ(end.mapTo(&widget, QPoint(0, 0)).y(), endBefore);
    EXPECT_EQ(widget.exceptionList()->mapTo(&widget, QPoint(0, 0)).y(), exceptionsBefore);
    // Fields that stand still could also mean that the label stays too small, so the full wrapped
    // text must fit inside it as well.
    EXPECT_GE(description.contentsRect().height(), wrapped(description.text())) << "the long text is cut";

    // Monday stays ticked here too, so the rule never becomes empty and the text returns to its
    // short form.
    for (int day = 1; day < 7; ++day)
        recurrence.weeklyPicker()->boxes()[day].first->setChecked(false);
    settled();
    EXPECT_EQ(description.text(), QStringLiteral("Every Monday"));
    EXPECT_EQ(end.mapTo(&widget, QPoint(0, 0)).y(), endBefore);
}

// A rule that matches no date stays out of the event, and the panel says
// what is missing.
TEST_F(ScheduleEditWidgetTest, RuleMatchingNoDateIsRefusedWithTheReason)
{
    // 9 March 2026 is a Monday, so the start date matches the weekly rule.
    Scheduling::Event weekly = storedEvent(storeEvent(wallClock(2026, 3, 9, 12), 3600));
    weekly.setRecurrenceRule(RecurrenceRule::makeWeekly(0x01));
    weekly.setRecurrenceEndDate(QDate(2026, 6, 1));
    const quint32 id = storeEvent(weekly);
    // Copied from the weekly event with its until date, so only the rule differs between the two.
    Scheduling::Event monthly = weekly;
    monthly.setRecurrenceRule(RecurrenceRule::makeMonthlyByDay(0x01, 0x01));
    const quint32 monthlyId = storeEvent(monthly);
    undoStack().clear();

    widget.setEvent(int(id));
    // Monday is the only day in the rule. Clearing it leaves an empty mask, which must neither be
    // stored nor push a command, although the box itself has changed.
    ui().recurrenceWidget->weeklyPicker()->boxes()[0].first->setChecked(false);
    EXPECT_EQ(storedEvent(id).getRecurrenceRule(), RecurrenceRule::makeWeekly(0x01));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(ui().recurrenceDescription->text(), "Invalid recurrence: choose at least one day of the week.");

    widget.setEvent(int(monthlyId));
    // Here the day mask still holds Monday and only the week mask becomes empty. A monthly rule
    // needs both.
    ui().recurrenceWidget->monthlyWeekPicker()->boxes()[0].first->setChecked(false);
    EXPECT_EQ(storedEvent(monthlyId).getRecurrenceRule(), RecurrenceRule::makeMonthlyByDay(0x01, 0x01));
    EXPECT_EQ(ui().recurrenceDescription->text(), "Invalid recurrence: choose at least one week and one day.");
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(ScheduleEditWidgetTest, UntilDatesAndCounts)
{
    Scheduling::Event daily = storedEvent(storeEvent(wallClock(2026, 3, 10, 12), 3600));
    daily.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEndDate(QDate(2026, 3, 20));
    const quint32 id = storeEvent(daily);
    Scheduling::Event counted = daily;
    // Ends after a number of occurrences, a kind the date field cannot express directly.
    counted.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeCount(5));
    const quint32 countedId = storeEvent(counted);
    undoStack().clear();

    widget.setEvent(int(id));
    EXPECT_EQ(ui().recurrenceEndEdit->date(), QDate(2026, 3, 20));
    // The series cannot end before it begins, so the start date is the lower limit. The attempt at
    // 1 March below therefore ends on 10 March.
    EXPECT_EQ(ui().recurrenceEndEdit->minimumDate(), QDate(2026, 3, 10));
    ui().recurrenceEndEdit->setDate(QDate(2026, 4, 2));
    EXPECT_EQ(storedEvent(id).getRecurrenceEndDate(), QDate(2026, 4, 2));
    EXPECT_EQ(topUndoText(), "Set recurrence end date");
    // Before the start is not on offer.
    ui().recurrenceEndEdit->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(storedEvent(id).getRecurrenceEndDate(), QDate(2026, 3, 10));
    EXPECT_EQ(undoStack().count(), 1) << "the runs merge";

    // Five daily occurrences from 10 March end on the 14th.
    widget.setEvent(int(countedId));
    EXPECT_EQ(ui().recurrenceEndEdit->date(), QDate(2026, 3, 14));
    // Choosing a date replaces the count: the end's type changes from a count of 5 to a date.
    ui().recurrenceEndEdit->setDate(QDate(2026, 3, 18));
    const Scheduling::Event stored = storedEvent(countedId);
    EXPECT_EQ(stored.getRecurrenceEnd().getType(), Scheduling::RecurrenceEndType::Date);
    EXPECT_EQ(stored.getRecurrenceEndDate(), QDate(2026, 3, 18));
    undoStack().undo();
    // A single undo must bring back the count itself and not the date it was shown as, 14 March.
    EXPECT_EQ(storedEvent(countedId).getRecurrenceEnd(), Scheduling::RecurrenceEnd::makeCount(5));
}

TEST_F(ScheduleEditWidgetTest, ExceptionsAreAddedAndRemovedThroughTheList)
{
    Scheduling::Event daily = storedEvent(storeEvent(wallClock(2026, 3, 10, 12), 3600));
    daily.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEndDate(QDate(2026, 3, 31));
    // One stored range of three days. The list shows it as three rows, but it is still a single
    // entry in the event.
    daily.addException(Scheduling::DateRange(QDate(2026, 3, 20), QDate(2026, 3, 22)));
    const quint32 id = storeEvent(daily);
    undoStack().clear();
    widget.resize(200, 600);
    widget.show();
    widget.setEvent(int(id));
    DateListWidget &list = *widget.exceptionList();
    ASSERT_EQ(list.list()->count(), 3) << "every date of a range";

    // Goes the way a user does: open the pop-up, set the date, confirm. Nothing is stored before
    // the confirm click.
    const auto add = [&](const QDate &date) {
        QTest::mouseClick(list.addButton(), Qt::LeftButton);
        list.dateBox()->setDate(date);
        QTest::mouseClick(list.confirmButton(), Qt::LeftButton);
    };
    add(QDate(2026, 3, 12));
    // The new date was added last but sorts before the range, so it takes row 0 and moves the
    // range down to rows 1 to 3.
    EXPECT_EQ(storedEvent(id).getExceptionDates(),
              (QList<QDate>{{2026, 3, 12}, {2026, 3, 20}, {2026, 3, 21}, {2026, 3, 22}}));
    ASSERT_EQ(list.list()->count(), 4);
    EXPECT_EQ(list.list()->item(0)->text(), "12/03/2026");

    // Taking one day out of a longer range changes nothing.
    list.list()->setCurrentRow(2);
    QTest::keyClick(list.list(), Qt::Key_Delete);
    EXPECT_EQ(storedEvent(id).getExceptionDates().size(), 4);

    // Row 0 is 12 March, which was added as a single day, so it can be removed without touching
    // the range.
    list.list()->setCurrentRow(0);
    QTest::mouseClick(list.removeButton(), Qt::LeftButton);
    EXPECT_EQ(storedEvent(id).getExceptionDates(), (QList<QDate>{{2026, 3, 20}, {2026, 3, 21}, {2026, 3, 22}}));
    EXPECT_EQ(list.list()->count(), 3);
    while (undoStack().canUndo())
        undoStack().undo();
    EXPECT_EQ(storedEvent(id), daily);
}

// The pop-up offers only the days of the series: it opens on today or, for
// a series not yet begun, on its first day, and its arrows stop at the first
// and the last day; what it adds is a day the series has.
TEST_F(ScheduleEditWidgetTest, TheExceptionPopUpOffersOnlyTheSeriesDays)
{
    // Dates are counted from today because the pop-up's opening date depends on it. The series
    // begins in 30 days and runs for 21, so it lies in the future whenever the test runs.
    const QDate today = QDate::currentDate();
    const QDate first = today.addDays(30);
    const QDate last = first.addDays(20);
    Scheduling::Event daily = storedEvent(storeEvent(QDateTime(first, QTime(12, 0), Qt::UTC), 3600));
    daily.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEndDate(last);
    const quint32 id = storeEvent(daily);
    undoStack().clear();
    widget.resize(300, 600);
    widget.show();
    // The arrow keys below go to a box that needs focus, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.setEvent(int(id));
    DateListWidget &list = *widget.exceptionList();
    QDateEdit *box = list.dateBox();

    // Opens the pop-up, steps the date with the arrow keys and confirms. The day section is
    // selected so that each press steps the day and not the month or year.
    const auto addWithArrows = [&](Qt::Key key, int presses) {
        QTest::mouseClick(list.addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 5000));
        box->setFocus();
        box->setCurrentSection(QDateTimeEdit::DaySection);
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(box, key);
        QTest::mouseClick(list.confirmButton(), Qt::LeftButton);
    };
    QTest::mouseClick(list.addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 5000));
    EXPECT_EQ(box->date(), first) << "today lies before the series";
    QTest::mouseClick(list.confirmButton(), Qt::LeftButton);

    // Down from the first day must stay there. Confirming adds a day that is already an exception,
    // and the check below expects it only once.
    addWithArrows(Qt::Key_Down, 5);
    // Forty presses ask for twice the 20 days between the first and the last day, so the box has
    // to stop at the last.
    addWithArrows(Qt::Key_Up, 40);
    EXPECT_EQ(storedEvent(id).getExceptionDates(), (QList<QDate>{first, last}));
    for (const QDate &date : storedEvent(id).getExceptionDates()) {
        EXPECT_GE(date, first);
        EXPECT_LE(date, last);
    }
}

// The start date, the recurrence's end and the exceptions read alike: the
// short form of the interface's language, in its order, after each switch of
// language, each date field wide enough for its text.
TEST_F(ScheduleEditWidgetTest, TheDatesReadAlikeInTheLanguagesOrder)
{
    // The 12th of March has a day and a month that differ, so a swapped order shows in the text.
    Scheduling::Event daily = storedEvent(storeEvent(wallClock(2026, 3, 12, 12), 3600));
    daily.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEndDate(QDate(2026, 3, 31));
    // A range of one day gives exactly one row to compare.
    daily.addException(Scheduling::DateRange(QDate(2026, 3, 20), QDate(2026, 3, 20)));
    widget.setEvent(int(storeEvent(daily)));
    // Takes the larger of hint and minimum in each direction, so that a narrow panel is not what
    // squeezes the date fields.
    widget.resize(widget.sizeHint().expandedTo(QSize(400, 700)));
    widget.show();
    struct Case
    {
        QLocale locale;
        const char *start;
        const char *end;
        const char *exception;
    };
    const Case cases[] = {
        {QLocale::c(), "12 Mar 2026", "31 Mar 2026", "20 Mar 2026"},
        {QLocale(QLocale::Japanese), "2026/03/12", "2026/03/31", "2026/03/20"},
        {QLocale(QLocale::French), "12/03/2026", "31/03/2026", "20/03/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        // The default locale must change before the event is sent, since the panel updates its
        // formats in response to it. No translator is involved, so the event is sent by hand.
        QLocale::setDefault(c.locale);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&widget, &change);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui().startDateEdit->text(), c.start);
        EXPECT_EQ(ui().recurrenceEndEdit->text(), c.end);
        ASSERT_EQ(widget.exceptionList()->list()->count(), 1);
        EXPECT_EQ(widget.exceptionList()->list()->item(0)->text(), c.exception);
        // The texts differ in length between the locales. A field still sized for the earlier
        // format would cut its new text.
        for (QDateEdit *field : {ui().startDateEdit, ui().recurrenceEndEdit})
            EXPECT_GE(field->width(), field->sizeHint().width()) << field->objectName().toStdString();
    }
    EXPECT_EQ(undoStack().count(), 0) << "a new form is no edit";
}

// ---- translation ----

class PrefixTranslator : public QTranslator
{
public:
    // A translator with no loaded file counts as empty, and Qt sends no LanguageChange event when
    // an empty one is installed.
    bool isEmpty() const override { return false; }
    // Marks a few of the panel's texts with "T:", so a test can tell a retranslated text from an
    // untouched one. For the rest it returns a null string, and Qt falls back to the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const QString source = QString::fromUtf8(sourceText);
        // The context is compared too, so equal words in other widgets stay as they are.
        if (QByteArray(context) == "ScheduleEditWidget" &&
            QStringList{"Time", "Astro", "Duration", "Auto", "Match playlist length", "Start"}.contains(source))
            return "T:" + source;
        return {};
    }
};

TEST_F(ScheduleEditWidgetTest, LanguageChangeRetranslatesTheConstructorsTexts)
{
    widget.show();
    EXPECT_EQ(ui().startLabel->text(), "Start");
    EXPECT_EQ(ui().endTypeEdit->segments().at(3).text, "Auto");
    PrefixTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Installing a translator only posts the event. It has to be delivered here, before the texts
    // are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(ui().startLabel->text(), "T:Start");
    EXPECT_EQ(ui().startTypeEdit->segments().at(0).text, "T:Time");
    EXPECT_EQ(ui().endTypeEdit->segments().at(0).text, "T:Duration");
    EXPECT_EQ(ui().endTypeEdit->segments().at(3).text, "T:Auto");
    EXPECT_EQ(widget.automaticEndLabel()->text(), "T:Match playlist length");
    // This text is not in the translator's list, so it keeps its source form and gets no prefix.
    EXPECT_EQ(ui().recurrenceDescription->text(), "Recurrence description") << "no event";
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // The prefix must disappear again, which shows that the texts are looked up anew from their
    // source and not built on the displayed ones.
    EXPECT_EQ(ui().endTypeEdit->segments().at(3).text, "Auto");
    EXPECT_EQ(undoStack().count(), 0);

    // With an event the description is the rule's, also after the first
    // polish and after a language change.
    Scheduling::Event weekly = storedEvent(storeEvent(wallClock(2026, 3, 9, 12), 3600));
    weekly.setRecurrenceRule(RecurrenceRule::makeWeekly(0x05));
    weekly.setRecurrenceEndDate(QDate(2026, 6, 1));
    // A second panel gets its event before it is first shown, so showing it must not put the
    // form's placeholder text over the description.
    ScheduleEditWidget fresh(nullptr);
    fresh.setEvent(int(storeEvent(weekly)));
    fresh.show();
    EXPECT_EQ(fresh.form().recurrenceDescription->text(), "Every Monday and Wednesday");
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Retranslating the form sets its label texts again; the description must still be the rule's
    // afterwards. 0x05 is Monday and Wednesday.
    EXPECT_EQ(fresh.form().recurrenceDescription->text(), "Every Monday and Wednesday");
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
