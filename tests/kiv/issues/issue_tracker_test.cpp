/*
 * Commits real records to an open location and compares the problems the tracker finds for clips,
 * events and playlists. Each commit reaches the tracker through a transponder for its array, which
 * calls onArrayChanged; updateNow or the timer then runs the checks, and problemsOf or the model
 * shows the result. The full check needs the clip usage first, so activate() computes the usage
 * before it rebuilds. Changes to files on disk are not commits, so the tests edit the clip
 * afterwards to have it checked again.
 */
#include "../usage_test_support.h"

#include "forvane/media_clip.h"
#include "kiv/issues/issue_tracker.h"
#include "kiv/issues/issues_model.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/transponder.h"

#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <vector>

using Forvane::MediaClip;

namespace {

using Archive::ObjectTag;
using namespace KivUsageTest;

constexpr quint32 clipArray = MediaClip::locationArrayId;
constexpr quint32 playlistArray = Kiv::Playlist::arrayId;
constexpr quint32 eventArray = 6;
constexpr quint32 mediaResourceArray = 9;

// These texts are compared for equality with what the tracker reports, so a change of wording
// there has to be made here as well.
const QString noDuration = QStringLiteral("A scheduled event has no duration.");
const QString invalidRecurrence = QStringLiteral("A scheduled event has invalid recurrence settings.");
const QString noPlaylist = QStringLiteral("A scheduled event has no playlist set.");
const QString noPanorama = QStringLiteral("Not assigned to a panorama");
const QString mediaMissing = QStringLiteral("Source media not found");

// A duration of 0 makes the event end at its start, and a playlist id of -1 stands for no
// playlist. The default daily rule is valid, so a test gets the recurrence problem only by passing
// another rule.
Scheduling::Event eventLasting(qint64 seconds, qint32 playlistId,
                               const Scheduling::RecurrenceRule &rule = Scheduling::RecurrenceRule::makeDaily(1))
{
    Scheduling::Extent extent;
    extent.setStartDate(QDate(2024, 5, 1));
    extent.setStartTime(QTime(20, 0));
    extent.setDuration(seconds);
    Scheduling::Event event;
    event.setExtent(extent);
    event.setRecurrenceRule(rule);
    event.setDataObjectId(playlistId);
    return event;
}

// An open location whose checked arrays feed the tracker through their
// transponders, as the application routes them.
class IssueTrackerTest : public ::testing::Test
{
protected:
    IssueTrackerTest()
    {
        // The members are already constructed when this body runs, so the location is open before
        // the transponders are made. The tracker is the context object of each connection, which
        // ends the connection when the tracker goes.
        for (quint32 arrayId : {clipArray, playlistArray, eventArray, mediaResourceArray}) {
            auto transponder = std::make_unique<Archive::ArrayTransponder>(arrayId);
            QObject::connect(transponder.get(), &Archive::ArrayTransponder::arrayChanged, &tracker,
                             [this](const Archive::ArrayChangeSignal &change) { tracker.onArrayChanged(change); });
            transponders.push_back(std::move(transponder));
        }
    }

    static quint32 add(quint32 arrayId, const Archive::ObjectBase &record)
    {
        return OrvelloTest::commitRecord(arrayId, record);
    }

    // The object id must name a stored object of type T, as the result is dereferenced without a
    // check. The change runs inside the commit, and the tracker hears of it through the
    // transponder of the array.
    template<class T, class Edit>
    static void edit(quint32 arrayId, quint32 objectId, Edit change)
    {
        commitEdit([&] { change(*Archive::editObject(arrayId, objectId).as<T>()); });
    }

    static void remove(quint32 arrayId, quint32 objectId)
    {
        commitEdit([&] { Archive::removeObject(arrayId, Archive::getObject(arrayId, objectId)); });
    }

    static QUuid importFile(const QString &path)
    {
        // Declared outside the lambda because the key is produced inside the commit but needed
        // after it, when a clip is given it as its source.
        QUuid key;
        commitEdit([&] {
            auto *manager = Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId)
                                .as<Kiv::ResourceManager>();
            key = manager->importFile(path);
        });
        return key;
    }

    // Clips are numbered from 1 within each test. A clip with an empty name is titled by that
    // number, so the first one shows as "Media 1". A null key makes a clip without a source.
    quint32 addClip(const QString &name, const QUuid &key)
    {
        MediaClip clip(qint32(++clipNumber), name);
        clip.setSourceResourceKey(key);
        return add(clipArray, clip);
    }

    static quint32 addPlaylist(quint32 number, std::initializer_list<quint32> clips, qint32 panoramaId)
    {
        Kiv::Playlist playlist = playlistPlaying(number, clips);
        playlist.setPanoramaId(panoramaId);
        return add(playlistArray, playlist);
    }

    // What the location does when it becomes active.
    void activate()
    {
        // Usage comes first because the rebuild looks for the files of used clips only. A failed
        // ASSERT here leaves just this helper: the rebuild is skipped, but the calling test goes
        // on.
        ASSERT_TRUE(Kiv::UsageTracker::activateProject());
        tracker.rebuild();
    }

    // An object without an entry and one with an empty problem list both give an empty list. Tests
    // that need to know whether an entry exists call findIssue themselves.
    QStringList problemsOf(quint32 arrayId, quint32 objectId) const
    {
        const auto *entry = tracker.findIssue(ObjectTag(0, arrayId, objectId));
        return entry ? entry->problems : QStringList();
    }

    // Members are destroyed in reverse order: the transponders go before the tracker they feed,
    // and the location goes after both.
    UsageLocation location;
    IssueTracker tracker;
    std::vector<std::unique_ptr<Archive::ArrayTransponder>> transponders;
    OrvelloTest::TempDir dir;
    quint32 clipNumber = 0;
};

TEST_F(IssueTrackerTest, AClipFileThatGoesMissingWhileAPlaylistPlaysItIsReported)
{
    const QString path = dir.writeFile(QStringLiteral("intro.mov"), QByteArray(4096, 'i'));
    const quint32 clip = addClip(QStringLiteral("Intro"), importFile(path));
    addPlaylist(1, {clip}, 0);
    activate();
    EXPECT_FALSE(tracker.hasIssues());

    ASSERT_TRUE(QFile::remove(path));
    // Deleting the file changes no record, so the tracker hears nothing of it. Renaming the clip
    // is what schedules the new check, and it also shows that the row takes the current name.
    edit<MediaClip>(clipArray, clip, [](MediaClip &changed) { changed.setName(QStringLiteral("Intro 2")); });
    tracker.updateNow();
    EXPECT_EQ(problemsOf(clipArray, clip), QStringList{mediaMissing});
    ASSERT_EQ(tracker.model()->rowCount(), 1);
    EXPECT_EQ(tracker.model()->data(tracker.model()->index(0, 0), IssuesModel::TitleRole).toString(),
              QStringLiteral("Intro 2"));

    // The file returns under the same path, so the key the clip already holds finds it again. As
    // before, a rename is needed to trigger the check.
    dir.writeFile(QStringLiteral("intro.mov"), QByteArray(4096, 'i'));
    edit<MediaClip>(clipArray, clip, [](MediaClip &changed) { changed.setName(QStringLiteral("Intro 3")); });
    tracker.updateNow();
    EXPECT_FALSE(tracker.hasIssues());
    EXPECT_EQ(tracker.model()->rowCount(), 0);
}

TEST_F(IssueTrackerTest, OnlyUsedClipsWithASourceAreCheckedForTheirFile)
{
    const QString played = dir.writeFile(QStringLiteral("played.mov"), QByteArray(2048, 'p'));
    const QString idle = dir.writeFile(QStringLiteral("idle.mov"), QByteArray(2048, 'q'));
    // Four cases in one rebuild: a used clip whose file is gone and a used clip with an unknown
    // key are reported; an unused clip whose file is gone and a used clip without a source are
    // not.
    const quint32 playedClip = addClip(QString(), importFile(played));
    const quint32 idleClip = addClip(QString(), importFile(idle));
    const quint32 sourceless = addClip(QString(), QUuid());
    const quint32 unknownKey = addClip(QString(), QUuid::createUuid());
    const quint32 playlist = addPlaylist(1, {playedClip, sourceless, unknownKey}, 0);
    ASSERT_TRUE(QFile::remove(played));
    ASSERT_TRUE(QFile::remove(idle));

    activate();
    EXPECT_EQ(problemsOf(clipArray, playedClip), QStringList{mediaMissing});
    EXPECT_EQ(problemsOf(clipArray, unknownKey), QStringList{mediaMissing}) << "a key without entry has no file";
    EXPECT_TRUE(problemsOf(clipArray, idleClip).isEmpty());
    EXPECT_TRUE(problemsOf(clipArray, sourceless).isEmpty());
    EXPECT_EQ(tracker.model()->data(tracker.model()->index(0, 0), IssuesModel::TitleRole).toString(),
              QStringLiteral("Media 1"));

    // Once no playlist plays it, the clip's next change clears its issue.
    edit<Kiv::Playlist>(playlistArray, playlist, [&](Kiv::Playlist &changed) {
        for (quint32 action : changed.getPlayActionIds(Kiv::Playlist::Main))
            changed.removePlayAction(action);
    });
    // Computes the usage again now that the playlist is empty. It has to happen before the clip
    // changes, because the check of the clip depends on whether it is used.
    ASSERT_TRUE(Kiv::UsageTracker::activateProject());
    edit<MediaClip>(clipArray, playedClip, [](MediaClip &changed) { changed.setName(QStringLiteral("Gone")); });
    tracker.updateNow();
    EXPECT_TRUE(problemsOf(clipArray, playedClip).isEmpty());
}

TEST_F(IssueTrackerTest, ScheduledEventsCarryEachProblemInOrder)
{
    const quint32 playlist = addPlaylist(1, {}, 0);
    struct Case
    {
        const char *name;
        Scheduling::Event event;
        QStringList problems;
    };
    // The expected lists fix the order duration, recurrence, playlist; the case with everything
    // wrong shows all three. A weekly rule with no day set is invalid, while a default event lacks
    // a duration and a playlist but passes the recurrence check.
    const std::vector<Case> cases = {
        {"a minute long", eventLasting(60, qint32(playlist)), {}},
        {"end equals start", eventLasting(0, qint32(playlist)), {noDuration}},
        {"no playlist", eventLasting(60, -1), {noPlaylist}},
        {"weekly on no day",
         eventLasting(60, qint32(playlist), Scheduling::RecurrenceRule::makeWeekly(0)),
         {invalidRecurrence}},
        {"everything wrong",
         eventLasting(0, -1, Scheduling::RecurrenceRule::makeWeekly(0)),
         {noDuration, invalidRecurrence, noPlaylist}},
        {"no time at all", Scheduling::Event(), {noDuration, noPlaylist}},
    };
    // Runs parallel to cases: ids[index] is the stored object of cases[index].
    std::vector<quint32> ids;
    for (const Case &test : cases)
        ids.push_back(add(eventArray, test.event));

    activate();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(problemsOf(eventArray, ids[index]), cases[index].problems);
        // The event without problems may have no entry, so the title is compared only where one is
        // found.
        if (const auto *entry = tracker.findIssue(ObjectTag(0, eventArray, ids[index]))) {
            EXPECT_EQ(entry->title, QStringLiteral("Schedule"));
        }
    }
}

TEST_F(IssueTrackerTest, ChangedEventsAreCheckedWhenTheTimerFires)
{
    // Activating first keeps the event out of the rebuild, so its problems can only come from the
    // timer's check.
    activate();
    tracker.setCheckInterval(10);
    const quint32 event = add(eventArray, eventLasting(0, -1));
    EXPECT_FALSE(tracker.hasIssues()) << "checks wait for the timer";

    OrvelloTest::waitUntil([&] { return tracker.hasIssues(); }, 5000);
    EXPECT_EQ(problemsOf(eventArray, event), (QStringList{noDuration, noPlaylist}));
}

TEST_F(IssueTrackerTest, APlaylistWithoutPanoramaIsReportedOnlyAfterItChanges)
{
    const quint32 playlist = addPlaylist(1, {}, -1);
    activate();
    EXPECT_FALSE(tracker.hasIssues()) << "the full check leaves playlists out";

    // The fade has nothing to do with the panorama: any committed change gets the playlist
    // checked. The second playlist is checked because adding it after the activation is a change
    // too.
    edit<Kiv::Playlist>(playlistArray, playlist, [](Kiv::Playlist &changed) { changed.setFade(500); });
    const quint32 second = addPlaylist(2, {}, -1);
    tracker.updateNow();
    EXPECT_EQ(problemsOf(playlistArray, playlist), QStringList{noPanorama});
    EXPECT_EQ(tracker.findIssue(ObjectTag(0, playlistArray, second))->title, QStringLiteral("Playlist 2"));

    // Giving the first playlist a panorama clears its issue alone; the second was not touched and
    // keeps its own.
    edit<Kiv::Playlist>(playlistArray, playlist, [](Kiv::Playlist &changed) { changed.setPanoramaId(3); });
    tracker.updateNow();
    EXPECT_TRUE(problemsOf(playlistArray, playlist).isEmpty());
    EXPECT_EQ(problemsOf(playlistArray, second), QStringList{noPanorama});
}

TEST_F(IssueTrackerTest, ARemovedEventLosesItsIssueAtOnce)
{
    const quint32 event = add(eventArray, eventLasting(60, -1));
    const quint32 kept = add(eventArray, eventLasting(0, -1));
    activate();
    ASSERT_EQ(problemsOf(eventArray, event), QStringList{noPlaylist});

    remove(eventArray, event);
    EXPECT_EQ(tracker.findIssue(ObjectTag(0, eventArray, event)), nullptr);
    EXPECT_NE(tracker.findIssue(ObjectTag(0, eventArray, kept)), nullptr);

    std::vector<IdChangeSet> removals;
    // Connected after the removal, so the list receives what is published from here on. The entry
    // is already gone, yet the removed id is still reported by the next updateNow.
    QObject::connect(
        &tracker, &AbstractIssueTracker::issuesChanged, &tracker,
        [&](const IdChangeSet &, const IdChangeSet &, const IdChangeSet &removed) { removals.push_back(removed); });
    tracker.updateNow();
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_TRUE(removals[0].contains(eventArray, event));
    EXPECT_EQ(tracker.model()->rowCount(), 1);
}

} // namespace
