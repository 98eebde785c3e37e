// An event that starts at sunset, in a location whose calendar has no site
// yet: the issues list says what is missing, and once the user sets a site
// in the Calendar Locale dialog the event is in the calendar and its issue
// is gone.
#include "shell_application.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/view_states.h"
#include "schedule/schedule_model.h"
#include "schedule_views/calendar.h"
#include "schedule_views/schedule_view_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// A daily event from sunset for two hours, playing a new playlist.
quint32 addSunsetEvent(const QDate &date)
{
    // The helper calls this lambda after it has set the date, the 20:00 start and 3600 seconds,
    // but before it adds the event to the archive, so the event is stored with its sunset start
    // from the outset.
    return addEventPlayingANewPlaylist(date, QTime(20, 0), [](Scheduling::Event &event) {
        // The extent is a local copy: its changes reach the event only through setExtent below,
        // and the start date set by the helper is kept.
        Scheduling::Extent extent = event.getExtent();
        extent.setStartAstro(Scheduling::AstroTime{Scheduling::AstroEventKind::Sunset, 0});
        extent.setDuration(7200);
        event.setExtent(extent);
        event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    });
}

QStringList problemsOf(quint32 eventId)
{
    // The lookup gives null when the event has no issue. That becomes an empty list, so callers
    // wait on isEmpty() without telling "no issue" from "no problems".
    const AbstractIssueTracker::IssueEntry *entry =
        OrvelloGui::instance()->issueTracker()->findIssue(Archive::ObjectTag(0, Scheduling::Event::arrayId, eventId));
    return entry ? entry->problems : QStringList();
}

bool shown(ScheduleViewWidget &schedule, quint32 eventId)
{
    // A daily event can have an item for each day, so the first match settles it. This looks at
    // the calendar's model, not at what is painted.
    for (const ScheduleModelItem &item : schedule.calendar()->model()->items())
        if (item.getEventId() == eventId)
            return true;
    return false;
}

class ScheduleSunTimes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
    }
    void TearDown() override
    {
        // Closing comes first, so that objects it leaves to deleteLater() are destroyed here. They
        // need the explicit DeferredDelete call, because processEvents() alone does not carry out
        // such deletions.
        closeLocation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(ScheduleSunTimes, TheIssueNamesTheMissingSiteAndGoesOnceItIsSet)
{
    OrvelloGui &gui = *OrvelloGui::instance();
    const auto state = Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
    ASSERT_TRUE(state);
    // With a site already set, the sunset could be worked out and the issue awaited below would
    // have no cause.
    ASSERT_FALSE(state->getPreviewLocation().isSet()) << "the test needs a location without a calendar site";
    gui.tabBar(gui.primaryWindow())->selectTab(2);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui.scheduleView());
    ASSERT_NE(schedule, nullptr);
    const QDate day(2026, 6, 15);
    const quint32 eventId = addSunsetEvent(day);
    ASSERT_NE(eventId, Archive::noObjectId);
    // The calendar is put on the event's own day, so that its absence below cannot come from
    // showing other dates.
    schedule->setDate(day);

    const QString noSite = QStringLiteral("A scheduled event starts or ends at a sun time, but no calendar locale is "
                                          "set. Set one with Set Calendar Locale...");
    // An assertion, since the later wait for an empty list would pass at once if the issue had
    // never appeared.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !problemsOf(eventId).isEmpty(); }, 10000));
    EXPECT_EQ(problemsOf(eventId), QStringList{noSite});
    EXPECT_FALSE(shown(*schedule, eventId)) << "no sunset to place it at";

    // Paris, chosen in the dialog the menu opens.
    OrvelloTest::ModalDriver driver;
    bool chosen = false;
    // Queued before the action is triggered, because a modal dialog can hold trigger() until it
    // closes. An ASSERT in here leaves only the lambda, not the test, which is why `chosen` is
    // checked afterwards.
    driver.then([&](QWidget *modal) {
        auto *city = modal->findChild<QComboBox *>(QStringLiteral("cityNameEdit"));
        ASSERT_NE(city, nullptr);
        // findText() gives -1 when nothing matches, and index 0 is a valid entry, hence the check
        // for at least 0.
        const int paris = city->findText(QStringLiteral("Paris"), Qt::MatchStartsWith);
        ASSERT_GE(paris, 0);
        city->setCurrentIndex(paris);
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        chosen = true;
    });
    gui.calendarLocaleAction()->trigger();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0u && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)
                    ->getPreviewLocation()
                    .isSet());

    // The same event id is looked for: setting the site alone must bring the event in, without
    // adding it again.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return shown(*schedule, eventId); }, 10000));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return problemsOf(eventId).isEmpty(); }, 10000))
        << problemsOf(eventId).join(QLatin1Char('\n')).toStdString();

    // Undone, the site goes again, and so does the event; its issue is back.
    UndoController::instance()->undo();
    // Comparing with the whole list demands exactly this one problem, not just some issue.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return problemsOf(eventId) == QStringList{noSite}; }, 10000));
}

} // namespace
