/*
 * Renders the playlist picker with one filled playlist and passes it to the screenshot check at
 * 626 by 337. The playlist is stored before the archive model loads, and the picker gets that
 * model through the sorted one.
 */
#include "playlist_views/playlist_picker_widget.h"

#include "playlist_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"

#include "orvello_test/screenshot.h"

#include <gtest/gtest.h>

namespace {

using namespace PlaylistViewsTest;

class PlaylistPickerScreenshot : public PlaylistLocationTest
{};

// The picker as the event editor shows it: a playlist of every section with
// one action of each kind.
TEST_F(PlaylistPickerScreenshot, PickerWithASummaryOfEverySection)
{
    const qint32 playlist = playlistWith([](Kiv::Playlist &p) {
        p.setUserName(QStringLiteral("Evening show"));
        p.addSection(Kiv::Playlist::Start);
        p.addSection(Kiv::Playlist::End);
        Kiv::IntensityPlayAction intensity;
        intensity.setLevel(40);
        append(p, intensity, Kiv::Playlist::Start);
        // Without a section argument, append puts the action in the main section.
        append(p, Kiv::MediaPlayAction(3));
        append(p, Kiv::DelayPlayAction(90400));
        Kiv::TriggerPlayAction trigger;
        trigger.setTriggerId(7);
        append(p, trigger);
        Kiv::TimelinePlayAction timeline;
        // With this id the summary shows the timeline's name; with an ordinary id it shows the
        // number.
        timeline.setTimelineId(0xFFFFFFFFu);
        timeline.setName(QStringLiteral("Finale"));
        timeline.setMode(0);
        append(p, timeline);
        append(p, Kiv::DelayPlayAction(2000), Kiv::Playlist::End);
    });
    PlaylistArchiveModel playlists;
    playlists.loadPlaylists();
    PlaylistSortModel sorted;
    sorted.setSourceModel(&playlists);
    sorted.sort(0);
    PlaylistPickerWidget picker(&metaData, &sorted);
    picker.setCurrentPlaylist(playlist);
    // Three headings, one Start action, four main actions and one End action make nine rows.
    EXPECT_EQ(picker.summaryModel()->rowCount(), 9);
    OrvelloTest::expectScreenshot(picker, QStringLiteral("playlist_picker"), QSize(626, 337));
}

} // namespace
