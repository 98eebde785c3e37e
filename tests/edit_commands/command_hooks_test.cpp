/*
 * Exercises the small services the edit commands share: array numbers per record type, merge ids,
 * events posted to the application, output-build and progress hooks, unique object names, and the
 * swap of a resource key and path on a record. The tests for ids, events and hooks call the
 * functions directly, while those for names and resources derive from LocationTest, change records
 * inside an edit and read the result back. Posted events are pulled from the queue by type. Hooks
 * are installed through free functions and refer to locals of the test, so that test has to clear
 * them again.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/array_ids.h"
#include "edit_commands/command_ids.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/resource_reference.h"
#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/view_states.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/unique_object_name.h"

#include "orvello_test/temp_dir.h"

#include <set>

namespace {

using namespace EditCommandsTest;
using Forvane::MediaClip;

TEST(ArrayIdsTest, EachOwnRecordTypeNamesItsArray)
{
    // The pointer is null, so the template argument alone decides the number. The literals are
    // pinned because other tests write them out, such as 8 for content instances and 2 as an array
    // that the dialog does not edit.
    EXPECT_EQ(getArrayIdForType<Kiv::OverrideProperties>(nullptr), 0u);
    EXPECT_EQ(getArrayIdForType<Kiv::Panorama>(nullptr), 2u);
    EXPECT_EQ(getArrayIdForType<Kiv::Playlist>(nullptr), 5u);
    EXPECT_EQ(getArrayIdForType<Scheduling::Event>(nullptr), 6u);
    EXPECT_EQ(getArrayIdForType<Kiv::ScheduleViewState>(nullptr), 7u);
    EXPECT_EQ(getArrayIdForType<Kiv::PanoramaContentInstance>(nullptr), 8u);
}

// Declared without a body: the id template needs a type merely as a tag, so incomplete types are
// enough.
struct FirstClass;
struct SecondClass;

TEST(CommandIdsTest, EachMergeableClassKeepsOneIdOfItsOwn)
{
    const int first = compressibleCommandId<FirstClass>();
    const int second = compressibleCommandId<SecondClass>();
    // QUndoStack offers a merge when the new command and the top one return the same id, so two
    // classes sharing an id would be asked to merge with each other.
    EXPECT_NE(first, second);
    EXPECT_GE(first, 0) << "-1 would keep the undo stack from merging";
    EXPECT_GE(second, 0);
    // Asking again must give the stored id. A fresh number per call would keep two steps of one
    // class from matching.
    EXPECT_EQ(compressibleCommandId<FirstClass>(), first);
    EXPECT_EQ(compressibleCommandId<SecondClass>(), second);
    // The counter goes on past the ids handed out.
    const int next = UniqueInstance<int, CompressibleCommandIdTag>::nextKey();
    EXPECT_GT(next, std::max(first, second));
}

TEST(CommandEventsTest, CreationAndMediaEventsReachTheApplicationWithTheirIds)
{
    // One overload takes a single object id, the other a set. The array id comes first in both, so
    // this call means object 3 in array 5.
    postObjectCreated(5, 3);
    // Sized well past its highest bit, 150, so the size check below shows that the set arrives
    // whole and is not cut to the bits in use.
    BitSet clips(200);
    clips.set(7).set(150);
    postObjectCreated(3, clips);
    // The event comes from new because postEvent takes ownership of it.
    QCoreApplication::postEvent(QCoreApplication::instance(), new KivOperations::MediaCommandEvent(clips));

    // Taking is by event type, so the media event stays available for the second call, and the two
    // creation events keep the order in which they were posted.
    const auto created = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->arrayId, 5u);
    EXPECT_EQ(created[0]->singleObjectId(), 3u);
    EXPECT_EQ(created[1]->arrayId, 3u);
    EXPECT_EQ(created[1]->objectIds, clips);
    EXPECT_EQ(created[1]->objectIds.size(), 200u);
    const auto media = takePostedEvents<KivOperations::MediaCommandEvent>();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0]->getMediaClipIds(), clips);
    EXPECT_NE(ObjectCreatedEvent::type(), KivOperations::MediaCommandEvent::type());
    EXPECT_NE(ObjectCreatedEvent::type(), ClearUndoStackEvent::type());
}

TEST(EditHooksTest, WithoutHooksNothingRunsAndWithThemTheyDo)
{
    // Relies on no hooks being left from an earlier test; both calls must simply return.
    EditCommands::cancelOutputBuilds();
    EditCommands::rebuildOutputs();
    EXPECT_TRUE(EditCommands::makeProgressTracker().stages().empty());

    std::vector<QString> calls;
    // The cancel hook comes first in the pair and the rebuild hook second; swapping them would
    // reverse the order checked in calls.
    EditCommands::setOutputBuildHooks({[&] { calls.push_back("cancel"); }, [&] { calls.push_back("rebuild"); }});
    int reports = 0;
    EditCommands::setProgressTrackerFactory([&reports] {
        // The report callback has no capture, so it reaches the counter through the void pointer
        // given as the last argument.
        return ProgressTracker([](std::uint64_t, std::uint64_t, void *data) { ++*static_cast<int *>(data); }, nullptr,
                               &reports);
    });
    EditCommands::cancelOutputBuilds();
    EditCommands::rebuildOutputs();
    {
        // The inner scope destroys the tracker before the factory is cleared. One step out of two
        // is enough to make it report; the exact number of reports is left open.
        ProgressTracker tracker = EditCommands::makeProgressTracker();
        tracker.pushStage(2);
        tracker.advance(1);
        tracker.popStage();
    }
    // Empty hooks bring back the state without hooks, which the last rebuild proves by leaving
    // calls at 2. Without this, lambdas referring to dead locals would stay installed.
    EditCommands::setOutputBuildHooks({});
    EditCommands::setProgressTrackerFactory({});

    EXPECT_EQ(calls, (std::vector<QString>{"cancel", "rebuild"}));
    EXPECT_GT(reports, 0);
    EditCommands::rebuildOutputs();
    EXPECT_EQ(calls.size(), 2u);
}

class UniqueNameTest : public LocationTest
{
protected:
    void addPlaylists(std::initializer_list<const char *> names)
    {
        commitEdit([&] {
            quint32 number = 1;
            for (const char *name : names) {
                // Starts again at noObjectId on each pass, which leaves the choice of id to the
                // archive and makes the names separate records.
                quint32 id = Archive::noObjectId;
                Archive::addObject(Kiv::Playlist::arrayId, id,
                                   Archive::ObjectPtr::make<Kiv::Playlist>(number++, QString::fromUtf8(name)));
            }
        });
    }
};

TEST_F(UniqueNameTest, ACopyTakesTheNextNumberOfItsOwnFamilyOfNames)
{
    struct Case
    {
        const char *name;
        std::initializer_list<const char *> existing;
        const char *expected;
    };
    // A clash gives the base name with one more than the highest number found, not the first gap:
    // "Show" beside "Show (4)" gives 5. The bare name counts as 1, hence "Show (2)". Without a
    // clash the name comes back unchanged, and case matters, so "show" does not clash with "Show".
    const Case cases[] = {
        {"Show", {"Show"}, "Show (2)"},
        {"Show", {"Show", "Show (4)"}, "Show (5)"},
        {"Show (4)", {"Show", "Show (4)"}, "Show (5)"},
        {"Show", {"Other"}, "Show"},
        {"", {""}, ""},
        {"show", {"Show"}, "show"},
        // Only names that are the base with a number count, not names that
        // end in it.
        {"Show", {"Show", "MyShow (9)", "My Show (12)"}, "Show (2)"},
        {"Show", {"Show", "Show (x)", "Show(7)", "Show (3) copy"}, "Show (2)"},
        // Characters that mean something in a pattern are plain text.
        {"a.b", {"a.b", "axb (6)"}, "a.b (2)"},
        {"(x)+", {"(x)+", "(x)+ (3)", "(x)x (8)"}, "(x)+ (4)"},
        {"C++ [1]", {"C++ [1]", "C++ [1] (2)"}, "C++ [1] (3)"},
        {"^$ \\d", {"^$ \\d", "^$ \\d (10)"}, "^$ \\d (11)"},
        // A number that does not fit 32 bits counts as none.
        {"Show", {"Show", "Show (99999999999)"}, "Show (2)"},
        // The base of a name with a number and a space-led suffix.
        {"Show  (2)", {"Show  (2)", "Show (6)"}, "Show (7)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one location, so the previous playlists must go first. A leftover "Show
        // (4)" would turn an expected "Show (2)" into "Show (5)".
        commitEdit([] {
            for (quint32 id : idsIn(Kiv::Playlist::arrayId))
                Archive::removeObject(Kiv::Playlist::arrayId, Archive::getObject(Kiv::Playlist::arrayId, id));
        });
        addPlaylists(c.existing);
        EXPECT_EQ(Talvik::makeUniqueObjectName<Kiv::Playlist>(QString::fromUtf8(c.name), &Kiv::Playlist::getUserName),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(UniqueNameTest, NamesAddedInTheRunningEditCount)
{
    addPlaylists({"Show"});
    // Still open when the name is made. Reading just the committed playlists would find "Show" and
    // give "Show (2)" a second time.
    Archive::EditTransaction transaction;
    quint32 id = Archive::noObjectId;
    Archive::addObject(Kiv::Playlist::arrayId, id, Archive::ObjectPtr::make<Kiv::Playlist>(9u, QString("Show (2)")));
    EXPECT_EQ(Talvik::makeUniqueObjectName<Kiv::Playlist>(QString("Show"), &Kiv::Playlist::getUserName), "Show (3)");
}

// Asks the archive afresh, so tests call it again after a swap rather than reuse a pointer fetched
// before it.
Archive::ConstObjectPtr<MediaClip> clipAt(quint32 id)
{
    return Archive::ConstObjectPtr<MediaClip>(Archive::getObject(MediaClip::locationArrayId, id));
}

class ResourceReferenceTest : public LocationTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &content) { return folder.writeFile(name, content); }

    std::optional<ResourceEntry> entry(const QUuid &key)
    {
        return committedSingleton<Kiv::ResourceManager>()->getEntry(key);
    }

    // Stores the key without counting a reference; importAndCount has to do that beforehand, or
    // the counts would not match the clip.
    quint32 addClip(const QUuid &key, const QString &path)
    {
        MediaClip clip(1, "clip");
        clip.setSourceResourceKey(key);
        clip.setSourcePath(path);
        return OrvelloTest::commitRecord(MediaClip::locationArrayId, clip);
    }

    // One run of a path command's edit on the clip.
    void swap(quint32 clipId, QUuid &key, QString &path)
    {
        // The key and path go in as the values to set and come back as those the clip held, so the
        // same two variables serve undo and redo.
        commitEdit([&] {
            MediaClip &clip = KivOperations::editedRecord<MediaClip>(MediaClip::locationArrayId, clipId);
            swapResourceReference(clip, &MediaClip::getSourceResourceKey, &MediaClip::setSourceResourceKey,
                                  &MediaClip::getSourcePath, &MediaClip::setSourcePath, key, path,
                                  ResourceManager::MediaClipSource);
        });
    }

    QUuid importAndCount(const QString &path)
    {
        QUuid key;
        commitEdit([&] {
            auto &index = KivOperations::editedRecord<Kiv::ResourceManager>();
            // Import and count share one edit, so the entry and the reference for the clip to come
            // are committed together.
            key = index.importFile(path);
            index.updateReference(key, ResourceManager::MediaClipSource, true);
        });
        return key;
    }

    OrvelloTest::TempDir folder;
};

TEST_F(ResourceReferenceTest, TwoSwapsPutRecordPairAndCountsBack)
{
    const QString oldPath = writeFile("old.mov", "old content");
    const QString newPath = writeFile("new.mov", "new content");
    const QUuid oldKey = importAndCount(oldPath);
    const quint32 clipId = addClip(oldKey, oldPath);

    // A null key with a path means the file has not been imported yet, so the first swap must
    // import it to obtain newKey.
    QUuid heldKey;
    QString heldPath = newPath;
    swap(clipId, heldKey, heldPath);

    const auto clip = clipAt(clipId);
    const QUuid newKey = clip->getSourceResourceKey();
    EXPECT_FALSE(newKey.isNull());
    EXPECT_NE(newKey, oldKey);
    EXPECT_EQ(clip->getSourcePath(), newPath);
    EXPECT_EQ(heldKey, oldKey);
    EXPECT_EQ(heldPath, oldPath);
    EXPECT_FALSE(committedSingleton<Kiv::ResourceManager>()->hasReferences(oldKey, ResourceManager::MediaClipSource));
    EXPECT_TRUE(committedSingleton<Kiv::ResourceManager>()->hasReferences(newKey, ResourceManager::MediaClipSource));

    // The variables now hold the old pair, which makes this second swap the undo of the first.
    swap(clipId, heldKey, heldPath);
    EXPECT_EQ(clipAt(clipId)->getSourceResourceKey(), oldKey);
    EXPECT_EQ(clipAt(clipId)->getSourcePath(), oldPath);
    EXPECT_EQ(heldKey, newKey) << "a later redo does not import the file again";
    EXPECT_EQ(heldPath, newPath);
    EXPECT_TRUE(committedSingleton<Kiv::ResourceManager>()->hasReferences(oldKey, ResourceManager::MediaClipSource));
    EXPECT_FALSE(committedSingleton<Kiv::ResourceManager>()->hasReferences(newKey, ResourceManager::MediaClipSource));

    // The third swap acts as a redo with newKey already in hand, so the number of entries must not
    // grow.
    const std::size_t entries = committedSingleton<Kiv::ResourceManager>()->size();
    swap(clipId, heldKey, heldPath);
    EXPECT_EQ(clipAt(clipId)->getSourceResourceKey(), newKey);
    EXPECT_EQ(committedSingleton<Kiv::ResourceManager>()->size(), entries);
}

TEST_F(ResourceReferenceTest, AnEmptyHeldPathClearsTheRecordAndDropsItsReference)
{
    const QString path = writeFile("clip.mov", "content");
    const QUuid key = importAndCount(path);
    const quint32 clipId = addClip(key, path);

    // A null key with an empty path asks for no resource: nothing is imported and the clip ends up
    // without a source.
    QUuid heldKey;
    QString heldPath;
    swap(clipId, heldKey, heldPath);
    EXPECT_TRUE(clipAt(clipId)->getSourceResourceKey().isNull());
    EXPECT_TRUE(clipAt(clipId)->getSourcePath().isEmpty());
    EXPECT_FALSE(committedSingleton<Kiv::ResourceManager>()->hasReferences(key, ResourceManager::MediaClipSource));
    EXPECT_TRUE(entry(key).has_value()) << "an entry is never deleted by a swap";

    swap(clipId, heldKey, heldPath);
    EXPECT_EQ(clipAt(clipId)->getSourceResourceKey(), key);
    EXPECT_TRUE(committedSingleton<Kiv::ResourceManager>()->hasReferences(key, ResourceManager::MediaClipSource));
}

} // namespace
