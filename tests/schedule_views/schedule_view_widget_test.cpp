/*
 * Calls the schedule view through its OrvelloView interface and compares what the handlers write
 * to ViewCallLog with an exact, ordered list. The log is shared state, so the test clears it
 * before building the view and again just before the calls it compares. A second test checks that
 * the calendar locale dialog stays closed when there is no location.
 */
#include "schedule_views/schedule_view_widget.h"

#include "edit_commands/object_created_event.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "orvello_test/array_changes.h"
#include "scheduling/event/scheduled_event.h"
#include "shell_views_kit/object_edit_request_event.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScheduleViewWidget, TakesTheCallsOfTheScheduleViewThroughItsInterface)
{
    using OrvelloTest::addedRecordSignal;
    ViewCallLog::entries().clear();
    // The playlist model is null as well, so the handlers below have to cope without a playlist
    // list.
    auto view = std::make_unique<ScheduleViewWidget>(nullptr, nullptr);
    OrvelloView &asView = *view;
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("scheduleToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    // Of these values only 2 means read-only. The 255 row rules out a plain "2 or higher" test,
    // which would pass the first three rows and fail there.
    const struct
    {
        int level;
        bool readOnly;
    } levels[] = {{0, false}, {1, false}, {2, true}, {255, false}};
    for (const auto &c : levels) {
        // One view takes the levels in turn, so the step from 2 to 255 also shows that read-only
        // is lifted again.
        asView.setAccessLevel(c.level);
        EXPECT_EQ(asView.isReadOnly(), c.readOnly) << c.level;
    }
    // Drops what construction, activation and the level changes logged; the final comparison
    // covers the whole list, so one extra entry would fail it.
    ViewCallLog::entries().clear();
    asView.onMediaClipArrayChanged(Archive::ArrayChange<Forvane::MediaClip>(
        addedRecordSignal<Forvane::MediaClip>(Forvane::MediaClip::locationArrayId)));
    // The signal holds one added record and no changed or removed ones, which the log writes as
    // (+1 ~0 -0).
    asView.onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(
        addedRecordSignal<Forvane::ObjectFolder>(Forvane::ObjectFolder::locationArrayId)));
    asView.onPanoramaArrayChanged(
        Archive::ArrayChange<Kiv::Panorama>(addedRecordSignal<Kiv::Panorama>(Kiv::Panorama::arrayId)));
    asView.onPlaylistArrayChanged(
        Archive::ArrayChange<Kiv::Playlist>(addedRecordSignal<Kiv::Playlist>(Kiv::Playlist::arrayId)));
    asView.onProjectsArrayChanged(
        Archive::ArrayChange<Kiv::Project>(addedRecordSignal<Kiv::Project>(Kiv::Project::arrayId)));
    // Schedule changes arrive as the bare signal, without the ArrayChange wrapper used above, but
    // are logged with the same counts.
    asView.onScheduleArrayChanged(addedRecordSignal<Scheduling::Event>(Scheduling::Event::arrayId));
    // The log shows the array and object numbers but not the leading location: (0, 0, 2) becomes
    // (0,2), and (0, 7, 2) becomes (7,2). Both object pointers are empty, so the handler must
    // accept a change without properties to compare.
    asView.onOverridePropertiesChanged(Archive::ObjectChangeSignal(0, 0, 2, {}, {}));
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 2, {}, {}));
    // The expected entry (5,4) spells out the array number, so it also pins Playlist::arrayId to
    // 5, as (6,9) pins Event::arrayId to 6.
    ObjectCreatedEvent created(Kiv::Playlist::arrayId, 4);
    asView.onObjectCreated(created);
    // The test stores no event 9, so the request is logged and returns without a dialog to wait
    // for.
    ObjectEditRequestEvent edit(Scheduling::Event::arrayId, 9);
    asView.onObjectEditRequest(edit);
    KivOperations::MediaCommandEvent media;
    asView.onMediaCommand(media);

    // Media clip changes reach the view only as the news that clips changed.
    const QStringList expected{"schedule.onMediaClipArrayChanged",
                               "schedule.onObjectFolderArrayChanged(+1 ~0 -0)",
                               "schedule.onPanoramaArrayChanged(+1 ~0 -0)",
                               "schedule.onPlaylistArrayChanged(+1 ~0 -0)",
                               "schedule.onProjectsArrayChanged(+1 ~0 -0)",
                               "schedule.onScheduleArrayChanged(+1 ~0 -0)",
                               "schedule.onOverridePropertiesChanged(0,2)",
                               "schedule.onUiStateChanged(7,2)",
                               "schedule.onObjectCreated(5,4)",
                               "schedule.onObjectEditRequest(6,9)",
                               "schedule.onMediaCommand"};
    EXPECT_EQ(ViewCallLog::entries(), expected);
}

// Without a location there is no preview site to set: the dialog does not
// open (the location case is in the page's tests).
TEST(ScheduleViewWidget, CalendarLocaleDialogNeedsALocation)
{
    // The counter is static and outlives a single test, so the check is against its earlier value
    // and not against zero.
    const int before = ScheduleViewWidget::calendarLocaleDialogCount();
    ScheduleViewWidget::showCalendarLocaleDialog(nullptr, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ScheduleViewWidget::calendarLocaleDialogCount(), before);
}

} // namespace
