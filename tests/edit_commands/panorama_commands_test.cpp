/*
 * Runs panorama commands through an undo stack and checks the committed archive records, open
 * tabs, user prompts and posted events after push, undo and redo. Fixture helpers write the
 * starting records outside the stack, so stack counts and undo steps cover the pushed commands
 * alone. A refused push leaves its records as they were, and the tests tell a quiet refusal from
 * one that prompts. Background image counts kept by the running resource index are compared with
 * counts from a second index loaded from the same location. The last test mixes the commands at
 * random and repeats those comparisons after each step.
 */
#include "panorama_test_support.h"

#include "edit_commands/content_instance_commands.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands/panorama_size_commands.h"
#include "edit_commands/playlist_commands.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/temp_dir.h"

#include <QImage>

#include <random>

namespace {

using namespace PanoramaTest;
using Kiv::Panorama;
using Kiv::PanoramaContentInstance;

// Panorama background references per key, as the index counts them.
std::map<QUuid, quint32> backgroundReferences(const ::ResourceManager &resources)
{
    // An entry whose background count is zero is left out, so an index that still holds an unused
    // entry compares equal to one that has dropped it. Two maps differ only when some key has a
    // different nonzero count.
    std::map<QUuid, quint32> counts;
    for (const ResourceEntry &entry : resources.getEntries()) {
        // The counter of a kind sits at the kind's bit number.
        if (const quint32 count = entry.referenceCounts[2])
            counts.emplace(entry.key, count);
    }
    return counts;
}

// Each test gets its own location, undo stack and temporary folder. The constructor brings the
// stacking range in line with the still empty content; a test that adds instances directly and
// then relies on their stacking order has to call updateContentStackingRange() again.
class PanoramaCommandsTest : public PanoramaLocationTest
{
protected:
    PanoramaCommandsTest() { updateContentStackingRange(); }

    // Returns the new panorama's id, or -1 when the push is refused. The id is read only after a
    // successful push; after a refusal the command pointer is not touched again.
    qint32 create(QSize size = QSize(1920, 1080))
    {
        auto *command = new CreatePanoramaCommand(size);
        if (!pushChecked(command))
            return -1;
        return command->panoramaId();
    }

    // Follows the same contract as create(): -1 covers both a lack of room and a source id that
    // names no panorama.
    qint32 duplicate(qint32 source)
    {
        auto *command = new DuplicatePanoramaCommand(source);
        if (!pushChecked(command))
            return -1;
        return command->panoramaId();
    }

    // The counts a reload of the location would find.
    std::map<QUuid, quint32> rebuiltBackgroundReferences()
    {
        // A separate manager does its own counting here, so an increment or decrement missed by a
        // command shows up as a difference from countedBackgroundReferences().
        Kiv::ResourceManager fresh;
        fresh.load(m_folder.path(), locationId());
        return backgroundReferences(fresh);
    }

    // Reads the running counts of the committed index, which commands adjust step by step, without
    // reloading anything.
    static std::map<QUuid, quint32> countedBackgroundReferences()
    {
        return backgroundReferences(*committedSingleton<Kiv::ResourceManager>());
    }

    // The save is checked with EXPECT because ASSERT can only be used in functions returning void.
    // After a failed save the path is still returned and the test goes on.
    QString writeImage(const QString &name, QSize size, Qt::GlobalColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Holds the images and also serves as the base path for rebuilding the index. It lives as long
    // as the fixture, so background paths stored in panoramas stay readable until the test ends.
    OrvelloTest::TempDir m_folder;
};

TEST_F(PanoramaCommandsTest, TheFiftiethPanoramaIsTheLast)
{
    // These 49 go straight into the archive, so the create that follows makes the fiftieth
    // panorama and is the one command on the stack.
    for (int i = 0; i < 49; ++i)
        addPanorama();
    const qint32 last = create();
    ASSERT_GE(last, 0);
    EXPECT_TRUE(prompter.prompts().empty());
    // Creating and duplicating share one limit and one wording. Each refusal prompts once, hence
    // two prompts, and neither leaves a command behind.
    EXPECT_EQ(create(), -1);
    EXPECT_EQ(duplicate(last), -1);
    ASSERT_EQ(prompter.prompts().size(), 2u);
    for (const auto &prompt : prompter.prompts()) {
        EXPECT_EQ(prompt.message.text, "There is insufficient capacity to create panorama.");
        EXPECT_EQ(prompt.message.informativeText, "You can only create 0 more panorama(s).");
    }
    EXPECT_EQ(idsIn(Panorama::arrayId).size(), 50u);
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(PanoramaCommandsTest, CreateUndoRedoKeepIdNumberAndTabAndTellOnce)
{
    const quint32 existing = addPanorama();
    openTabs({qint32(existing)}, qint32(existing));
    const qint32 id = create(QSize(800, 600));
    ASSERT_GE(id, 0);
    const auto made = panorama(quint32(id));
    EXPECT_EQ(made->getSize(), QSize(800, 600));
    EXPECT_EQ(made->getGridSpacing(), 10u);
    EXPECT_EQ(made->getGridSubdivisions(), 10u);
    EXPECT_TRUE(made->getGridVisible());
    EXPECT_TRUE(made->getUserName().isEmpty());
    const quint32 number = made->getNumber();
    EXPECT_EQ(tabs(), (std::vector<qint32>{qint32(existing), id}));
    EXPECT_EQ(currentTab(), id);

    // Undo removes the record together with its tab and hands the current mark back to the tab
    // that had it before. Redo must restore the same id and number, because later commands on the
    // stack refer to the panorama by id.
    undoStack().undo();
    EXPECT_FALSE(panorama(quint32(id)));
    EXPECT_EQ(tabs(), std::vector<qint32>{qint32(existing)});
    EXPECT_EQ(currentTab(), qint32(existing));
    undoStack().redo();
    ASSERT_TRUE(panorama(quint32(id)));
    EXPECT_EQ(panorama(quint32(id))->getNumber(), number);
    EXPECT_EQ(tabs(), (std::vector<qint32>{qint32(existing), id}));
    EXPECT_EQ(currentTab(), id);
    // The counter moves past the number once, at the first push. Redo reuses the stored number, so
    // the next one is number + 1 and not number + 2.
    EXPECT_EQ(committedSingleton<Kiv::PanoramaUsage>()->getNextPanoramaNumber(), number + 1)
        << "the number is not handed out again";

    // The panorama was made twice, by the push and by the redo, yet just one event is posted:
    // listeners hear of a new object on the first run and not when it returns.
    const auto events = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->arrayId, Panorama::arrayId);
    EXPECT_EQ(events[0]->singleObjectId(), quint32(id));
}

TEST_F(PanoramaCommandsTest, ADeletedTabPassesTheCurrentMarkOnAndComesBackOnUndo)
{
    struct Case
    {
        std::vector<int> tabs; // indexes of the three panoramas
        int current;
        int deleted;
        std::vector<int> tabsAfter;
        int currentAfter; // -1 none
    };
    // Deleting the current tab marks its right neighbour: from 0, 1, 2 with 1 current, 2 takes
    // over. The last tab has none to its right, so the left one is marked. Deleting another tab
    // leaves the mark alone, a sole tab leaves -1, and a panorama without a tab changes no tabs.
    const Case cases[] = {
        {{0, 1, 2}, 1, 1, {0, 2}, 2}, {{0, 1, 2}, 2, 2, {0, 1}, 1}, {{0, 1, 2}, 0, 1, {0, 2}, 0},
        {{0}, 0, 0, {}, -1},          {{0}, 0, 1, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleted);
        const std::vector<quint32> ids{addPanorama(), addPanorama(), addPanorama()};
        const auto idsOf = [&](const std::vector<int> &indexes) {
            std::vector<qint32> out;
            for (const int i : indexes)
                out.push_back(qint32(ids[std::size_t(i)]));
            return out;
        };
        // Maps -1 to -1, so the case without a current tab goes through the same comparison as the
        // others.
        const auto idOf = [&](int index) { return index < 0 ? -1 : qint32(ids[std::size_t(index)]); };
        openTabs(idsOf(c.tabs), idOf(c.current));

        ASSERT_TRUE(pushChecked(new DeletePanoramasCommand(metaData, idOf(c.deleted))));
        EXPECT_EQ(undoStack().text(0), "Delete Panorama");
        EXPECT_EQ(tabs(), idsOf(c.tabsAfter));
        EXPECT_EQ(currentTab(), idOf(c.currentAfter));
        undoStack().undo();
        EXPECT_EQ(tabs(), idsOf(c.tabs));
        // A tab that comes back becomes current even if it was not before. In the third case 0 was
        // current and 1 was deleted; after undo the mark is on 1. When the panorama had no tab,
        // the mark stays where it was.
        const bool hadTab = std::find(c.tabs.begin(), c.tabs.end(), c.deleted) != c.tabs.end();
        EXPECT_EQ(currentTab(), hadTab ? idOf(c.deleted) : idOf(c.current));
        // The stack is emptied before the panoramas are removed behind its back, since its
        // commands still refer to them. It also makes the next case's command the one that text(0)
        // reads.
        undoStack().clear();
        commitEdit([&] {
            for (const quint32 id : ids)
                Archive::removeObject(Panorama::arrayId, Archive::getCurrentObject(Panorama::arrayId, id));
        });
    }
}

TEST_F(PanoramaCommandsTest, UndoingADeleteOfSeveralPanoramasGivesTheTabsTheirFormerOrder)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    const quint32 c = addPanorama();
    const quint32 d = addPanorama();
    // The tab order d, b, a, c differs from the id order a, b, c, d. Putting the tabs back by
    // ascending id, or appending them after c, would therefore fail the comparison after undo.
    const std::vector<qint32> before{qint32(d), qint32(b), qint32(a), qint32(c)};
    openTabs(before, qint32(b));
    auto *command = new DeletePanoramasCommand(metaData, idSet({a, b, d}));
    EXPECT_EQ(command->text(), "Delete Panoramas");
    ASSERT_TRUE(pushChecked(command));
    EXPECT_EQ(tabs(), std::vector<qint32>{qint32(c)});
    EXPECT_EQ(idsIn(Panorama::arrayId), std::vector<quint32>{c});
    undoStack().undo();
    EXPECT_EQ(tabs(), before);
    EXPECT_EQ(idsIn(Panorama::arrayId), (std::vector<quint32>{a, b, c, d}));
    undoStack().redo();
    EXPECT_EQ(tabs(), std::vector<qint32>{qint32(c)});
}

TEST_F(PanoramaCommandsTest, ADeleteNamingAPanoramaThatIsGoneIsRefused)
{
    const quint32 a = addPanorama();
    // One missing id rejects the whole selection, so a survives although it could have been
    // deleted. An empty set and the id -1 are refused too, and none of the three prompts the user.
    EXPECT_FALSE(pushChecked(new DeletePanoramasCommand(metaData, idSet({a, 7}))));
    EXPECT_FALSE(pushChecked(new DeletePanoramasCommand(metaData, idSet({}))));
    EXPECT_FALSE(pushChecked(new DeletePanoramasCommand(metaData, -1)));
    EXPECT_TRUE(panorama(a));
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(PanoramaCommandsTest, ADeleteLeavesItsPlaylistsWithoutAPanoramaAndUndoGivesAllBack)
{
    const quint32 gone = addPanorama();
    const quint32 kept = addPanorama();
    const quint32 first = addPlaylist(qint32(gone), {4, 5});
    const quint32 second = addPlaylist(qint32(gone), {6});
    const quint32 elsewhere = addPlaylist(qint32(kept), {7});
    // Content shows the media of the playlists assigned to its panorama, and a resource is stored
    // for each pairing of instance and medium. The deleted panorama has media 4, 5 and 6 on two
    // instances, giving 6; the kept one has medium 7 on one instance, giving 1.
    const std::vector<quint32> instances{addInstance(gone), addInstance(gone, {50, 50}), addInstance(kept)};
    const auto resourcesBefore = storedResources();
    ASSERT_EQ(resourcesBefore.size(), 2u * 3u + 1u);

    ASSERT_TRUE(pushChecked(new DeletePanoramasCommand(metaData, qint32(gone))));
    EXPECT_FALSE(panorama(gone));
    // Playlists outlive their panorama: the delete sets their panorama id to -1, while the content
    // instances are removed along with it.
    for (const quint32 playlist : {first, second})
        EXPECT_EQ(committed<Kiv::Playlist>(playlist)->getPanoramaId(), -1);
    EXPECT_EQ(committed<Kiv::Playlist>(elsewhere)->getPanoramaId(), qint32(kept));
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::vector<quint32>{instances[2]});
    EXPECT_EQ(storedResources(), expectedResources());
    EXPECT_EQ(storedResources().size(), 1u);
    expectResourcesIndexed();

    undoStack().undo();
    ASSERT_TRUE(panorama(gone));
    for (const quint32 playlist : {first, second})
        EXPECT_EQ(committed<Kiv::Playlist>(playlist)->getPanoramaId(), qint32(gone));
    // The instances return under their former ids, so other records and commands that name them by
    // id stay valid.
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), instances);
    EXPECT_EQ(instance(instances[1])->getPosition(), QPoint(50, 50));
    EXPECT_EQ(storedResources(), resourcesBefore);
    expectResourcesIndexed();

    // A second round shows that undo left the command able to delete everything again, and that
    // redo recorded enough for another undo.
    undoStack().redo();
    EXPECT_EQ(storedResources().size(), 1u);
    undoStack().undo();
    EXPECT_EQ(storedResources(), resourcesBefore);
}

TEST_F(PanoramaCommandsTest, ACopyTakesTheNextNameOrNumber)
{
    struct Case
    {
        QString name;
        QString copyName;
    };
    // An unnamed panorama gives an unnamed copy, which is told apart by its number. A name without
    // a counter gets (2), an existing counter goes up by one, and a line break becomes a space
    // before the suffix is added.
    const Case cases[] = {
        {"", ""}, {"Stage", "Stage (2)"}, {"Stage (3)", "Stage (4)"}, {"Two\nlines", "Two lines (2)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qint32 source = create();
        // A rename that changes nothing is refused, so the case with the empty name must skip this
        // step.
        if (!c.name.isEmpty()) {
            ASSERT_TRUE(pushChecked(new SetPanoramaNameCommand(source, c.name)));
        }
        // Read before the copy is made, because making the copy uses this number up. Named copies
        // take a number as well.
        const quint32 nextNumber = committedSingleton<Kiv::PanoramaUsage>()->getNextPanoramaNumber();
        const qint32 copy = duplicate(source);
        ASSERT_GE(copy, 0);
        EXPECT_EQ(panorama(quint32(copy))->getUserName(), c.copyName);
        EXPECT_EQ(panorama(quint32(copy))->getNumber(), nextNumber);
    }
}

TEST_F(PanoramaCommandsTest, ACopyOfAPanoramaCopiesItsContentInFrontOfEverything)
{
    OrvelloTest::TempDir folder;
    const quint32 source = addPanorama(QSize(3000, 2000), "Wall");
    commitEdit([&] {
        auto &stored = *Archive::editObject(Panorama::arrayId, source).as<Panorama>();
        stored.setBackgroundColour(0xFF102030u);
        stored.setGridSpacing(33);
        stored.setScaleMode(Panorama::Fill);
    });
    const QUuid projectUuid = QUuid::createUuid();
    std::vector<quint32> originals;
    // The three originals get distinct positions, widths and stacking orders, so a copy matched to
    // the wrong original fails the comparison below.
    for (const qint32 order : {7, 1, 3}) {
        const quint32 id = addInstance(source, {order * 10, 5}, {20 + order, 30}, order);
        commitEdit([&] {
            auto &stored = *Archive::editObject(PanoramaContentInstance::arrayId, id).as<PanoramaContentInstance>();
            stored.setProjectUuid(projectUuid);
            stored.setLocked(true);
        });
        originals.push_back(id);
    }
    // This instance lies on another panorama but has the highest stacking order, 20. New content
    // goes in front of the whole location, so the copies start at 21 and not at 8, just above the
    // source's own top.
    const quint32 other = addPanorama();
    addInstance(other, {}, {10, 10}, 20);
    // The instances above were added directly to the archive, so the range has to be computed
    // again before a command takes its next stacking order from it.
    updateContentStackingRange();

    auto *command = new DuplicatePanoramaCommand(qint32(source));
    ASSERT_TRUE(pushChecked(command));
    const qint32 copy = command->panoramaId();
    EXPECT_EQ(command->text(), "Duplicate Panorama");
    const auto made = panorama(quint32(copy));
    EXPECT_EQ(made->getUserName(), "Wall (2)");
    EXPECT_EQ(made->getSize(), QSize(3000, 2000));
    EXPECT_EQ(made->getBackgroundColour(), 0xFF102030u);
    EXPECT_EQ(made->getGridSpacing(), 33u);
    EXPECT_EQ(made->getScaleMode(), qint32(Panorama::Fill));
    EXPECT_EQ(tabs().back(), copy);
    EXPECT_EQ(currentTab(), copy);

    std::vector<quint32> copies;
    for (const quint32 id : idsIn(PanoramaContentInstance::arrayId)) {
        if (instance(id)->getPanoramaId() == copy)
            copies.push_back(id);
    }
    ASSERT_EQ(copies.size(), 3u);
    // Copies are paired with originals by ascending id. Originals stacked at 7, 1 and 3 become 21,
    // 22 and 23, so the copies are stacked in id order and not by the originals' z order. The lock
    // is the one property checked here that is not carried over.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto original = instance(originals[i]);
        const auto copied = instance(copies[i]);
        EXPECT_EQ(copied->getPosition(), original->getPosition());
        EXPECT_EQ(copied->getWidth(), original->getWidth());
        EXPECT_EQ(copied->getProjectUuid(), projectUuid) << "still part of its project";
        EXPECT_FALSE(copied->getLocked());
        EXPECT_EQ(copied->getZOrder(), 21 + qint32(i)) << "in front, in the order of the originals";
    }

    undoStack().undo();
    EXPECT_FALSE(panorama(quint32(copy)));
    // Three originals and the one instance on the other panorama remain.
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId).size(), 4u);
    EXPECT_TRUE(std::find(tabs().begin(), tabs().end(), copy) == tabs().end());
    undoStack().redo();
    ASSERT_TRUE(panorama(quint32(copy)));
    EXPECT_EQ(panorama(quint32(copy))->getUserName(), "Wall (2)");
    for (const quint32 id : copies)
        EXPECT_EQ(instance(id)->getPanoramaId(), copy) << "the same copies under the same ids";
    EXPECT_EQ(currentTab(), copy);
    EXPECT_EQ(takePostedEvents<ObjectCreatedEvent>().size(), 1u);
}

TEST_F(PanoramaCommandsTest, ACopyNeedsRoomForItsContent)
{
    const quint32 source = addPanorama();
    addInstance(source);
    addInstance(source);
    // Together with the two instances of the source this makes 4999, one short of the limit of
    // 5000. The copy needs two, so it is refused as a whole and the prompt reports room for one.
    commitEdit([&] {
        for (int i = 0; i < 4997; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(PanoramaContentInstance::arrayId, id,
                               Archive::ObjectPtr::make<PanoramaContentInstance>());
        }
    });
    EXPECT_EQ(duplicate(qint32(source)), -1);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              "You can only create 1 more panorama content instance(s) in this location file.");
    // A missing source is refused before any question of room comes up, so the prompt count stays
    // at one.
    EXPECT_EQ(duplicate(qint32(source) + 5), -1) << "no such panorama";
    EXPECT_EQ(prompter.prompts().size(), 1u);
}

TEST_F(PanoramaCommandsTest, RenamingASelectionRecordsOnlyThoseThatChange)
{
    const quint32 a = addPanorama(QSize(10, 10), "Left");
    const quint32 b = addPanorama(QSize(10, 10), "Stage");
    const quint32 c = addPanorama();
    EXPECT_FALSE(pushChecked(new SetPanoramaNameCommand(qint32(b), "Stage")));
    EXPECT_FALSE(pushChecked(new SetPanoramaNameCommand(idSet({a, 9}), "Stage"))) << "a panorama that is gone";
    // The selection mixes a changed name, an unchanged one and an empty one. One real change is
    // enough for the push to be accepted, and undo gives each panorama its own former name rather
    // than a common one.
    ASSERT_TRUE(pushChecked(new SetPanoramaNameCommand(idSet({a, b, c}), "Stage")));
    for (const quint32 id : {a, b, c})
        EXPECT_EQ(panorama(id)->getUserName(), "Stage");
    undoStack().undo();
    EXPECT_EQ(panorama(a)->getUserName(), "Left");
    EXPECT_EQ(panorama(b)->getUserName(), "Stage");
    EXPECT_TRUE(panorama(c)->getUserName().isEmpty());
    undoStack().redo();
    EXPECT_EQ(panorama(c)->getUserName(), "Stage");
}

TEST_F(PanoramaCommandsTest, BackgroundReferencesFollowCopiesAndDeletes)
{
    const QString image = writeImage("wall.png", QSize(64, 32), Qt::red);
    const qint32 source = create();
    ASSERT_TRUE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({quint32(source)}), image)));
    const QUuid key = panorama(quint32(source))->getBackgroundImageResourceKey();
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(countedBackgroundReferences(), (std::map<QUuid, quint32>{{key, 1}}));

    // The copy shares the resource key and adds a reference instead of storing the image again.
    // Deleting the source then drops the count from 2 to 1, and clearing the copy's background
    // takes away the last one.
    const qint32 copy = duplicate(source);
    EXPECT_EQ(countedBackgroundReferences(), (std::map<QUuid, quint32>{{key, 2}}));
    EXPECT_EQ(countedBackgroundReferences(), rebuiltBackgroundReferences());
    ASSERT_TRUE(pushChecked(new DeletePanoramasCommand(metaData, idSet({quint32(source)}))));
    EXPECT_EQ(countedBackgroundReferences(), (std::map<QUuid, quint32>{{key, 1}}));
    ASSERT_TRUE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({quint32(copy)}), QString())));
    EXPECT_TRUE(countedBackgroundReferences().empty()) << "no panorama shows the image";
    EXPECT_EQ(countedBackgroundReferences(), rebuiltBackgroundReferences());
    // The undos take back the clearing, the delete and the copy in turn, so the count runs 1, 2,
    // 1. The create and the first background step stay on the stack.
    for (int i = 0; i < 3; ++i) {
        undoStack().undo();
        EXPECT_EQ(countedBackgroundReferences(), rebuiltBackgroundReferences());
    }
    EXPECT_EQ(countedBackgroundReferences(), (std::map<QUuid, quint32>{{key, 1}}));
}

// Random edits of panoramas and their content, with undo and redo in
// between, must leave the media resources, their index and the background
// counts exactly as the records call for.
TEST_F(PanoramaCommandsTest, RandomEditsKeepResourcesAndCountsAsARebuildFindsThem)
{
    // Two images and an empty path, which clears the background, so references are added, replaced
    // and released.
    const QString images[] = {writeImage("a.png", QSize(640, 480), Qt::red),
                              writeImage("b.png", QSize(2000, 300), Qt::blue), QString()};
    // Errors raised inside commands go to the hooks and not to the caller. They are gathered here
    // because an undo or redo that fails this way would otherwise go unnoticed by the loop.
    std::vector<QString> failures;
    ArchiveCommand::setArchiveErrorHook([&](const QString &text, const Archive::archive_exception &error) {
        failures.push_back(text + ": " + QString::fromUtf8(error.what()));
    });
    ArchiveCommand::setOtherErrorHook([&](const QString &text) { failures.push_back(text); });

    const quint32 project = addProject();
    std::vector<quint32> playlists;
    // The playlists start without a panorama, and the middle entry of each names no medium, so
    // expected resources must cope with such gaps.
    for (int i = 0; i < 4; ++i)
        playlists.push_back(addPlaylist(-1, {quint32(10 + i), Archive::noObjectId, quint32(20 + i)}));

    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // A fixed seed makes a failing step repeatable with the same standard library. Another
        // library may map the same generator output to different picks, so step numbers need not
        // agree between platforms.
        std::mt19937 random(seed);
        // Gives an index from 0 to size - 1. The size must be above zero, since 0 - 1 would become
        // a huge upper bound; any() therefore tests for an empty list first.
        const auto pick = [&](auto size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
        const auto any = [&](quint32 arrayId) -> std::optional<quint32> {
            const std::vector<quint32> ids = idsIn(arrayId);
            if (ids.empty())
                return std::nullopt;
            return ids[pick(ids.size())];
        };
        const auto instancesOf = [&](quint32 panoramaId) {
            // Content instance ids stay below the limit of 5000, so the set has room for each of
            // them. It may come out empty, and the command then decides whether to accept it.
            BitSet set(5000);
            for (const quint32 id : idsIn(PanoramaContentInstance::arrayId)) {
                if (instance(id)->getPanoramaId() == qint32(panoramaId))
                    set.set(id);
            }
            return set;
        };
        const int startCount = undoStack().count();
        int edits = 0;
        std::size_t mostResources = 0;
        // Counts accepted pushes, not entries on the stack: a push that merges into the previous
        // command still counts, a refused one does not.
        const auto push = [&](ArchiveCommand *command) {
            if (pushChecked(command))
                ++edits;
        };
        for (int step = 0; step < 150; ++step) {
            const auto panoramaId = any(Panorama::arrayId);
            // The picks run from 0 to 16. Adding content has four of them and assigning a playlist
            // two, which lets resources build up faster than the deletes remove them. Redo is
            // reached through 13, the one pick without a case of its own.
            switch (pick(17)) {
            case 0: edits += create() >= 0 ? 1 : 0; break;
            case 1:
                if (panoramaId)
                    push(new DeletePanoramasCommand(metaData, qint32(*panoramaId)));
                break;
            case 2:
                if (panoramaId)
                    edits += duplicate(qint32(*panoramaId)) >= 0 ? 1 : 0;
                break;
            case 3:
            case 4:
            case 14:
            case 15:
                if (panoramaId)
                    push(new CreatePanoramaContentInstanceCommand(metaData, qint32(*panoramaId), qint32(project), 1,
                                                                  QPoint(int(pick(3000)), int(pick(900))),
                                                                  QSize(int(pick(2500)) + 1, 100), 0));
                break;
            case 5:
                if (panoramaId)
                    push(new DeletePanoramaContentInstancesCommand(metaData, instancesOf(*panoramaId),
                                                                   qint32(*panoramaId)));
                break;
            case 6:
                if (panoramaId)
                    push(new MovePanoramaContentsCommand(metaData, instancesOf(*panoramaId), QPoint(3, -4),
                                                         int(pick(2)) - 1));
                break;
            case 7:
                if (panoramaId)
                    push(new SetPanoramaBackgroundImagePathCommand(idSet({*panoramaId}), images[pick(3)]));
                break;
            case 8:
                if (panoramaId)
                    push(new SetPanoramaWidthCommand(idSet({*panoramaId}), int(pick(4000)) + 1));
                break;
            case 9:
            case 16:
                // With no panorama left, -1 is passed, which takes the playlist off whatever
                // panorama it had.
                push(new SetPlaylistPanoramaCommand(metaData, qint32(playlists[pick(playlists.size())]),
                                                    panoramaId ? qint32(*panoramaId) : -1));
                break;
            case 10:
                if (const auto instanceId = any(PanoramaContentInstance::arrayId)) {
                    // The rectangle has fractional edges, x from -50.5 to 48.5, and a width that
                    // can be 0, so rounding and degenerate sizes take part as well.
                    push(new MoveAndResizePanoramaContentCommand(
                        metaData, *instanceId, QRectF(double(pick(100)) - 50.5, 10.25, double(pick(300)), 20.9),
                        int(pick(2)) - 1));
                }
                break;
            case 11:
                if (panoramaId) {
                    push(new ResizePanoramaToContentsCommand(metaData, qint32(*panoramaId), 1000, 800,
                                                             instancesOf(*panoramaId), QPoint(-2, 5)));
                }
                break;
            case 12:
                // A later edit discards whatever was undone but not redone, so the history
                // branches during the run instead of only growing.
                if (undoStack().canUndo())
                    undoStack().undo();
                break;
            default:
                if (undoStack().canRedo())
                    undoStack().redo();
                break;
            }
            mostResources = std::max(mostResources, storedResources().size());
            // The checks run after each step and stop at the first difference. Later steps would
            // build on the wrong state and hide which edit caused it.
            ASSERT_EQ(storedResources(), expectedResources()) << "step " << step;
            expectResourcesIndexed();
            ASSERT_EQ(countedBackgroundReferences(), rebuiltBackgroundReferences()) << "step " << step;
            for (const qint32 tab : tabs())
                ASSERT_TRUE(panorama(quint32(tab))) << "a tab of a panorama that is gone, step " << step;
        }
        // Most steps must have been edits, not refusals.
        EXPECT_GT(edits, 60);
        // Guards against a run in which the comparisons pass merely because there were hardly any
        // resources to compare.
        EXPECT_GT(mostResources, 10u);
        // Compares the index and not the count, because the count still includes undone commands
        // and would never fall. This takes back the edits of the current seed still on the stack.
        while (undoStack().index() > startCount)
            undoStack().undo();
        EXPECT_EQ(storedResources(), expectedResources());
        EXPECT_EQ(countedBackgroundReferences(), rebuiltBackgroundReferences());
        undoStack().clear();
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
}

} // namespace
