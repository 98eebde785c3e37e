/*
 * Exercises the generic command that sets one property through a getter and a setter, on stored
 * records and on the working copy of a dialog. checkStoredInstance() runs the same course of
 * pushes, undos and redos for each row of a table of properties. Separate tests cover the rules
 * for merging, ids without a record and a type stored in an explicitly given array. The dialog
 * tests pass a DialogUndoController to the same push function, so the steps land on that
 * controller's stack and the stored record keeps its value.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/property_commands.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/view_states.h"
#include "scheduling/event/location_data.h"
#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/scheduled_event.h"

#include <QUndoStack>

namespace {

using namespace EditCommandsTest;

// Sizes the set to the largest id plus one, so {2} gives three bits with the last one set. An
// empty list is handled apart, because the largest element of an empty range cannot be read; it
// gives a single clear bit.
BitSet setOf(const std::vector<quint32> &ids)
{
    BitSet set(ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1);
    for (quint32 id : ids)
        set.set(id);
    return set;
}

template<class T>
quint32 addRecord(const T &record)
{
    return OrvelloTest::commitRecord(T::arrayId, record);
}

// One instance of the property commands on stored records, run as a view
// runs it: the objects start with their own values, a change is pushed, a
// second change follows, and undo brings each object's own value back.
template<class T, class V, class R, class GetterBase, class A, class SetterBase>
void checkStoredInstance(const std::vector<quint32> &ids, R (GetterBase::*getter)() const,
                         void (SetterBase::*setter)(A), const std::vector<V> &initial, const V &next, const V &later,
                         bool mergeable)
{
    // The values are matched to the ids by position, so both lists need the same length. On a
    // mismatch the assertion leaves this function before anything is indexed.
    ASSERT_EQ(ids.size(), initial.size());
    // The result is copied into a V because the getter may return a reference into the record, and
    // the handle from committed() is only a temporary.
    const auto valueOf = [getter](quint32 id) -> V { return (committed<T>(id).get()->*getter)(); };
    const auto valuesNow = [&] {
        std::vector<V> values;
        for (quint32 id : ids)
            values.push_back(valueOf(id));
        return values;
    };
    // The starting values are written by a plain edit, and the steps are counted only from here
    // on, so this setup never counts as one.
    commitEdit([&] {
        for (std::size_t i = 0; i < ids.size(); ++i)
            (Archive::editObject(T::arrayId, ids[i]).template as<T>()->*setter)(initial[i]);
    });
    const BitSet set = setOf(ids);
    const int stepsBefore = undoStack().count();

    // Only the objects whose value differs are recorded.
    const SetPropertyCommand<T, V, A, R> probe(set, initial.front(), getter, "probe", setter);
    // With {1, 2, 2} the probe sets 1: the first object has that value already, so two objects
    // differ and the probe must hold exactly those two. With equal starting values it must hold
    // none.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!(initial[i] == initial.front())) {
            ++differing;
            EXPECT_TRUE(probe.values().count(ids[i])) << ids[i];
        }
    }
    EXPECT_EQ(probe.values().size(), differing);
    // A push that would change nothing returns false and leaves no step on the stack.
    EXPECT_FALSE(pushPropertyCommand<T>(nullptr, ids.front(), initial.front(), getter, setter, "same", mergeable))
        << "the value it has already";
    EXPECT_EQ(undoStack().count(), stepsBefore);

    ASSERT_TRUE(pushPropertyCommand<T>(nullptr, set, next, getter, setter, "first", mergeable));
    EXPECT_EQ(valuesNow(), std::vector<V>(ids.size(), next));
    ASSERT_TRUE(pushPropertyCommand<T>(nullptr, set, later, getter, setter, "second", mergeable));
    EXPECT_EQ(valuesNow(), std::vector<V>(ids.size(), later));
    // Counted instead of assumed, so the loops below undo and redo just the steps of this run even
    // if the expectation about merging fails.
    const int steps = undoStack().count() - stepsBefore;
    EXPECT_EQ(steps, mergeable ? 1 : 2);

    for (int i = 0; i < steps; ++i)
        undoStack().undo();
    // For a merged step this needs the values from before the first push. Had the merge kept those
    // of the second push, the objects would all come back with the value of next.
    EXPECT_EQ(valuesNow(), initial) << "each object gets its own value back";
    // A merged step has to go straight to the later value when it is redone.
    for (int i = 0; i < steps; ++i)
        undoStack().redo();
    EXPECT_EQ(valuesNow(), std::vector<V>(ids.size(), later));
}

// Makes the stored records that the tests work on. The helpers return the ids in the order of
// creation, which is the order in which the starting values are handed out.
class PropertyCommandsTest : public LocationTest
{
protected:
    std::vector<quint32> playlists(int count)
    {
        std::vector<quint32> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addRecord(Kiv::Playlist(quint32(i + 1), QString())));
        return ids;
    }
    std::vector<quint32> panoramas(int count)
    {
        std::vector<quint32> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addRecord(Kiv::Panorama(quint32(i + 1), QString())));
        return ids;
    }
    std::vector<quint32> contentInstances(int count)
    {
        std::vector<quint32> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addRecord(Kiv::PanoramaContentInstance()));
        return ids;
    }
    // Events of one hour from 08:00 with a clock end, or with the end the
    // function gives them.
    std::vector<quint32> events(int count, const std::function<void(Scheduling::Event &)> &end = {})
    {
        std::vector<quint32> ids;
        for (int i = 0; i < count; ++i) {
            // The event is copied out of the new object, so it can be changed freely before it is
            // stored. Event number i starts at 08:00 on day 1 + i of May, so the count must stay
            // within the month.
            Scheduling::Event event =
                *Scheduling::makeEvent(QDateTime(QDate(2026, 5, 1 + i), QTime(8, 0), Qt::UTC), 3600)
                     .as<Scheduling::Event>();
            event.setEnd(QDateTime(QDate(2026, 5, 1 + i), QTime(9, 0), Qt::UTC));
            // Runs after the clock end has been set, so the function can replace it with another
            // kind of end.
            if (end)
                end(event);
            ids.push_back(addRecord(event));
        }
        return ids;
    }
    // This and scheduleView() name record 2 without creating it, so the location must already hold
    // one in each of the two arrays.
    static std::vector<quint32> overridePage() { return {2}; }
    static std::vector<quint32> scheduleView() { return {2}; }
};

TEST_F(PropertyCommandsTest, EveryInstanceSetsUndoesAndMergesByItsOwnRule)
{
    using Kiv::OverrideProperties;
    using Kiv::Playlist;
    struct Case
    {
        const char *name;
        // Held as a function so that the records of a row are made only when its turn comes.
        std::function<void()> check;
    };
    // The preview location row starts from a default LocationData. Both values must differ from
    // that and from each other, or a push would be refused as unchanged.
    LocationData site;
    site.gmtOffset = 60;
    site.ruleName = "Elsewhere";
    LocationData otherSite;
    otherSite.gmtOffset = -300;
    const Case cases[] = {
        {"content instance locked",
         [&] {
             // The second object is locked already, so the first push to true changes only the
             // other two; the second push to false changes all three. The two undos then go from
             // all false to all true and back to false, true, false.
             checkStoredInstance<Kiv::PanoramaContentInstance, bool>(
                 contentInstances(3), &Kiv::PanoramaContentInstance::getLocked,
                 &Kiv::PanoramaContentInstance::setLocked, {false, true, false}, true, false, false);
         }},
        {"panorama name",
         [&] {
             checkStoredInstance<Kiv::Panorama, QString>(panoramas(1), &Kiv::Panorama::getUserName,
                                                         &Kiv::Panorama::setUserName, {"Wall"}, "Stage", "Foyer",
                                                         false);
         }},
        {"playlist background colour",
         [&] {
             // One merged step takes the colours from 1, 2, 2 through 7 to 9, and its single undo
             // must give 1, 2, 2 again.
             checkStoredInstance<Playlist, quint32>(playlists(3), &Playlist::getBackgroundColour,
                                                    &Playlist::setBackgroundColour, {1u, 2u, 2u}, 7u, 9u, true);
         }},
        {"playlist text colour",
         [&] {
             checkStoredInstance<Playlist, quint32>(playlists(2), &Playlist::getTextColour, &Playlist::setTextColour,
                                                    {1u, 2u}, 7u, 9u, true);
         }},
        {"playlist tag",
         [&] {
             checkStoredInstance<Playlist, quint32>(playlists(1), &Playlist::getTag, &Playlist::setTag, {1u}, 3u, 4u,
                                                    true);
         }},
        {"override rows",
         [&] {
             // The four override rows share one record. That does no harm, as each writes its own
             // starting value first and looks only at its own property.
             checkStoredInstance<OverrideProperties, quint8>(overridePage(), &OverrideProperties::getRowCount,
                                                             &OverrideProperties::setRowCount, {4}, 5, 6, true);
         }},
        {"override font size",
         [&] {
             checkStoredInstance<OverrideProperties, quint32>(overridePage(), &OverrideProperties::getFontSize,
                                                              &OverrideProperties::setFontSize, {12u}, 14u, 16u, true);
         }},
        {"override master status",
         [&] {
             // Not mergeable, so switching off and on again leaves two steps, although the value
             // ends where it began.
             checkStoredInstance<OverrideProperties, bool>(overridePage(), &OverrideProperties::isMasterStatusVisible,
                                                           &OverrideProperties::setMasterStatusVisible, {true}, false,
                                                           true, false);
         }},
        {"override playlist sort",
         [&] {
             checkStoredInstance<OverrideProperties, qint32>(overridePage(), &OverrideProperties::getPlaylistSort,
                                                             &OverrideProperties::setPlaylistSort, {0}, 1, 2, false);
         }},
        {"playlist loop",
         [&] {
             // The second push returns both playlists to their starting value of false. The merged
             // step is still expected on the stack, even though undoing it changes nothing
             // visible.
             checkStoredInstance<Playlist, bool>(playlists(2), &Playlist::isLoopEnabled, &Playlist::setLoopEnabled,
                                                 {false, false}, true, false, true);
         }},
        {"playlist hidden",
         [&] {
             checkStoredInstance<Playlist, bool>(playlists(1), &Playlist::isHidden, &Playlist::setHidden, {false}, true,
                                                 false, true);
         }},
        {"playlist priority",
         [&] {
             // The push of 2 differs from both starting priorities, so both playlists are changed
             // by the first step already.
             checkStoredInstance<Playlist, qint8>(playlists(2), &Playlist::getPriority, &Playlist::setPriority, {0, 1},
                                                  2, 3, true);
         }},
        {"playlist fade",
         [&] {
             checkStoredInstance<Playlist, qint32>(playlists(2), &Playlist::getFade, &Playlist::setFade, {0, 250}, 500,
                                                   750, true);
         }},
        {"schedule end time",
         [&] {
             // The ends start at 09:00 and 09:10, go to 09:30 with the first push and to 10:00
             // with the second.
             const QDateTime nine(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
             checkStoredInstance<Scheduling::Event, QDateTime>(events(2), &Scheduling::Event::getEnd,
                                                               &Scheduling::Event::setEnd, {nine, nine.addSecs(600)},
                                                               nine.addSecs(1800), nine.addSecs(3600), true);
         }},
        {"schedule duration",
         [&] {
             // The events are made with a clock end, so the function gives them a duration first.
             // Both start at 60, which also covers a probe that finds no differing object.
             checkStoredInstance<Scheduling::Event, qint64>(
                 events(2, [](Scheduling::Event &event) { event.setDuration(60); }), &Scheduling::Event::getDuration,
                 &Scheduling::Event::setDuration, {60, 60}, 120, 180, true);
         }},
        {"schedule astronomical end",
         [&] {
             using Scheduling::AstroTime;
             // The kind stays Sunset throughout and only the number changes, from 0 to 900 to
             // -900, so the comparison has to look at the number and its sign.
             const AstroTime sunset{Scheduling::AstroEventKind::Sunset, 0};
             checkStoredInstance<Scheduling::Event, AstroTime>(
                 events(1, [&](Scheduling::Event &event) { event.setEndAstro(sunset); }),
                 &Scheduling::Event::getEndAstro, &Scheduling::Event::setEndAstro, {sunset},
                 AstroTime{Scheduling::AstroEventKind::Sunset, 900},
                 AstroTime{Scheduling::AstroEventKind::Sunset, -900}, true);
         }},
        {"recurrence end date",
         [&] {
             // Gives each event an end date for its recurrence before the property is changed.
             const auto until = [](Scheduling::Event &event) { event.setRecurrenceEndDate(QDate(2026, 6, 1)); };
             checkStoredInstance<Scheduling::Event, QDate>(
                 events(2, until), &Scheduling::Event::getRecurrenceEndDate, &Scheduling::Event::setRecurrenceEndDate,
                 {QDate(2026, 6, 1), QDate(2026, 6, 1)}, QDate(2026, 7, 1), QDate(2026, 8, 1), true);
         }},
        {"preview location",
         [&] {
             checkStoredInstance<Kiv::ScheduleViewState, LocationData>(
                 scheduleView(), &Kiv::ScheduleViewState::getPreviewLocation,
                 &Kiv::ScheduleViewState::setPreviewLocation, {LocationData()}, site, otherSite, true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the steps of the row before, so each row starts with an empty stack and its first
        // push has nothing to merge with.
        undoStack().clear();
        c.check();
    }
}

// Two commands may merge only if class, getter, set of objects and tag all agree. Each part
// changes one of these and keeps the others as they are.
TEST_F(PropertyCommandsTest, MergingNeedsTheSamePropertyTheSameObjectsAndTheSameTag)
{
    using Kiv::OverrideProperties;
    using Kiv::Playlist;
    const std::vector<quint32> ids = playlists(3);
    using ColourCommand = SetPropertyCommand<Playlist, quint32>;
    // Both pushes go to record 2 with the same value and are both mergeable. The getter and setter
    // alone tell them apart, and that must be enough for two steps.
    ASSERT_TRUE(pushPropertyCommand<OverrideProperties>(nullptr, 2u, 20u, &OverrideProperties::getFontSize,
                                                        &OverrideProperties::setFontSize, "font", true));
    ASSERT_TRUE(pushPropertyCommand<OverrideProperties>(nullptr, 2u, 20u, &OverrideProperties::getFooterFontSize,
                                                        &OverrideProperties::setFooterFontSize, "footer", true));
    EXPECT_EQ(undoStack().count(), 2) << "another getter";

    // The two sets share the middle playlist but are not equal. An overlap is not enough, so these
    // become the third and fourth steps.
    ASSERT_TRUE(pushPropertyCommand<Playlist>(nullptr, setOf({ids[0], ids[1]}), 5u, &Playlist::getBackgroundColour,
                                              &Playlist::setBackgroundColour, "colour", true));
    ASSERT_TRUE(pushPropertyCommand<Playlist>(nullptr, setOf({ids[1], ids[2]}), 6u, &Playlist::getBackgroundColour,
                                              &Playlist::setBackgroundColour, "colour", true));
    EXPECT_EQ(undoStack().count(), 4) << "other objects";

    // The last argument is the tag. This command and the next differ in it alone, 3 against -1,
    // while the receiver has -1.
    const ColourCommand tagged(setOf({ids[1], ids[2]}), 8u, &Playlist::getBackgroundColour, "colour",
                               &Playlist::setBackgroundColour, &getArrayIdForType<Playlist>, true, 3);
    const ColourCommand untagged(setOf({ids[1], ids[2]}), 8u, &Playlist::getBackgroundColour, "colour",
                                 &Playlist::setBackgroundColour, &getArrayIdForType<Playlist>, true, -1);
    ColourCommand receiver(setOf({ids[1], ids[2]}), 9u, &Playlist::getBackgroundColour, "colour",
                           &Playlist::setBackgroundColour, &getArrayIdForType<Playlist>, true, -1);
    // The refused merge is tried first, because the accepted one may change the receiver. All of
    // these commands are called directly and never pushed, so the stack plays no part.
    EXPECT_FALSE(receiver.mergeWith(&tagged));
    EXPECT_TRUE(receiver.mergeWith(&untagged));
    // The value type is qint32 here and quint32 in ColourCommand, so this is another instantiation
    // of the template, even though it acts on the same kind of record.
    const SetPropertyCommand<Playlist, qint32> fade(ids[1], 9, &Playlist::getFade, "fade", &Playlist::setFade);
    EXPECT_FALSE(receiver.mergeWith(&fade)) << "another class";
    // QUndoStack tries to merge only commands with equal ids, so differing ids keep these two
    // apart before mergeWith() is even asked.
    EXPECT_NE(fade.id(), receiver.id());
}

TEST_F(PropertyCommandsTest, IdsWithoutARecordOfTheTypeAreLeftOut)
{
    const std::vector<quint32> ids = playlists(1);
    using Kiv::Playlist;
    // The id that stands for no object gives a command with no values, not an entry under that id.
    const SetPropertyCommand<Playlist, qint32> none(Archive::noObjectId, 5, &Playlist::getFade, "fade",
                                                    &Playlist::setFade);
    EXPECT_TRUE(none.values().empty());
    // Id 40 has a bit in the set but no playlist behind it. Only the real playlist is recorded,
    // and only because its fade is not 5 yet.
    const SetPropertyCommand<Playlist, qint32> missing(setOf({ids[0], 40}), 5, &Playlist::getFade, "fade",
                                                       &Playlist::setFade);
    EXPECT_EQ(missing.values().size(), 1u);
    EXPECT_EQ(missing.values().begin()->first, ids[0]);

    // A record removed after the command was made is skipped by its runs.
    ASSERT_TRUE(
        pushPropertyCommand<Playlist>(nullptr, ids[0], 5, &Playlist::getFade, &Playlist::setFade, "fade", false));
    // The record is removed by a plain edit, not by a command, so the undo below meets an id that
    // no longer exists.
    commitEdit([&] { Archive::removeObject(Playlist::arrayId, Archive::getObject(Playlist::arrayId, ids[0])); });
    undoStack().undo();
    // The undo had nothing to write, yet the step counts as undone.
    EXPECT_EQ(undoStack().index(), 0);
}

TEST_F(PropertyCommandsTest, AFolderIsRenamedInTheFolderArray)
{
    Forvane::ObjectFolder folder;
    folder.setName("Clips");
    // The folder goes into array 4, so the command is handed locationFolderArrayId to find its
    // array, where the playlist commands above use getArrayIdForType.
    const quint32 id = OrvelloTest::commitRecord(4, folder);
    using Rename = SetPropertyCommand<Forvane::ObjectFolder, QString, const QString &, const QString &>;
    ASSERT_TRUE(pushChecked(new Rename(id, QString("Two\nlines"), &Forvane::ObjectFolder::getUserName,
                                       "Set Folder Name", &Forvane::ObjectFolder::setName, &locationFolderArrayId)));
    const auto renamed = Archive::ConstObjectPtr<Forvane::ObjectFolder>(Archive::getObject(4, id));
    // The line break in the new name comes back as a space, so a folder name reads as a single
    // line.
    EXPECT_EQ(renamed->getUserName(), "Two lines");
    undoStack().undo();
    // The record is fetched anew, since the pointer above was taken before the undo and need not
    // show the change.
    EXPECT_EQ(Archive::ConstObjectPtr<Forvane::ObjectFolder>(Archive::getObject(4, id))->getUserName(), "Clips");
}

// Adds a dialog's controller with an undo stack of its own, separate from the stack of the
// location. As a member of the derived class it is destroyed before the base fixture.
class PropertyDialogCommandsTest : public PropertyCommandsTest
{
protected:
    DialogUndoController controller{nullptr};
};

TEST_F(PropertyDialogCommandsTest, DialogStepsChangeTheCopyAndMergeByProperty)
{
    using Kiv::Playlist;
    const quint32 id = playlists(1).front();
    // Gives the controller its working copy of the playlist. The pushes below need it, as they
    // change the copy and not the record.
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    // The type of the value follows from the argument, which is why the callers write qint8(1) for
    // a priority instead of a plain 1.
    const auto push = [&](auto getter, auto setter, auto value, bool mergeable) {
        return pushPropertyCommand<Playlist>(&controller, id, value, getter, setter, "step", mergeable);
    };
    // A new playlist already has priority 0, so this push is refused.
    EXPECT_FALSE(push(&Playlist::getPriority, &Playlist::setPriority, qint8(0), true)) << "unchanged";
    ASSERT_TRUE(push(&Playlist::getPriority, &Playlist::setPriority, qint8(1), true));
    ASSERT_TRUE(push(&Playlist::getPriority, &Playlist::setPriority, qint8(2), true));
    // The priorities 1 and 2 are merged into one step.
    EXPECT_EQ(controller.undoStack()->count(), 1);
    ASSERT_TRUE(push(&Playlist::getFade, &Playlist::setFade, 300, true));
    EXPECT_EQ(controller.undoStack()->count(), 2) << "another property";
    EXPECT_EQ(controller.getPlaylist()->getPriority(), 2);
    EXPECT_EQ(committed<Playlist>(id)->getPriority(), 0) << "only the copy changes";
    EXPECT_EQ(undoStack().count(), 0);

    // The first undo takes back the fade, the second the merged priority step, which goes from 2
    // straight to 0 without stopping at 1.
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getPriority(), 0);
    // The fade was never set before the push, so a fresh Playlist supplies the value to expect.
    EXPECT_EQ(controller.getPlaylist()->getFade(), Playlist().getFade());
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
}

TEST_F(PropertyDialogCommandsTest, TheEventCopyTakesItsPlaylistChoice)
{
    using Scheduling::Event;
    // In a dialog push, noObjectId goes with the controller's working copy instead of a stored
    // record. Before newScheduledEvent() there is no event copy, so the push fails and adds no
    // step.
    EXPECT_FALSE(pushPropertyCommand<Event>(&controller, Archive::noObjectId, 4, &Event::getDataObjectId,
                                            &Event::setDataObjectId, QString(), false))
        << "no working copy, nothing to change";
    EXPECT_EQ(controller.undoStack()->count(), 0);
    ASSERT_TRUE(controller.newScheduledEvent(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC), 60, false));
    ASSERT_TRUE(pushPropertyCommand<Event>(&controller, Archive::noObjectId, 4, &Event::getDataObjectId,
                                           &Event::setDataObjectId, QString(), false));
    // No playlist is created in this test; the copy takes the number 4 as it is given.
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), 4);
    EXPECT_EQ(controller.getScheduledEventEditCount(), 1);
    controller.undoStack()->undo();
    // A new event has -1 here until a choice is made, and the undo returns to that.
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), -1);
}

// Follows two properties of the event copy through merging and undo, and checks at the end that no
// other field of the event has changed on the way.
TEST_F(PropertyDialogCommandsTest, TheEventCopyTakesItsEndsAndMergesTheirSteps)
{
    using Scheduling::Event;
    ASSERT_TRUE(controller.newScheduledEvent(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC), 60, false));
    // Each field is shown for its own kind of end only, so the copy has a
    // duration end and an until date.
    controller.editScheduledEvent()->setDuration(60);
    controller.editScheduledEvent()->setRecurrenceEndDate(QDate(2026, 6, 1));
    // Taken after the direct changes above, which go past the undo stack. The undos can therefore
    // lead back to this state but not to one before it.
    const Event before = *controller.getScheduledEvent();
    const auto pushDuration = [&](qint64 seconds) {
        return pushPropertyCommand<Event>(&controller, Archive::noObjectId, seconds, &Event::getDuration,
                                          &Event::setDuration, "Set schedule duration", true);
    };
    // Pushes the duration that the copy already has, which must be refused.
    EXPECT_FALSE(pushDuration(before.getDuration())) << "unchanged";
    ASSERT_TRUE(pushDuration(120));
    ASSERT_TRUE(pushDuration(180));
    EXPECT_EQ(controller.undoStack()->count(), 1) << "spin-box steps merge";
    // Although mergeable as well, this step uses another getter and value type, so it stays apart
    // from the duration step.
    ASSERT_TRUE(pushPropertyCommand<Event>(&controller, Archive::noObjectId, QDate(2026, 9, 1),
                                           &Event::getRecurrenceEndDate, &Event::setRecurrenceEndDate,
                                           "Set recurrence end date", true));
    EXPECT_EQ(controller.undoStack()->count(), 2) << "another property";
    EXPECT_EQ(controller.getScheduledEvent()->getDuration(), 180);
    EXPECT_EQ(controller.getScheduledEvent()->getRecurrenceEndDate(), QDate(2026, 9, 1));

    // Two undos are enough for three accepted pushes: one for the end date, one for the merged
    // durations, which go from 180 back to 60.
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getScheduledEvent()->getDuration(), before.getDuration());
    // Compares the whole event, so a side effect of either setter that the undo did not take back
    // would show up here.
    EXPECT_EQ(*controller.getScheduledEvent(), before);
}

} // namespace
