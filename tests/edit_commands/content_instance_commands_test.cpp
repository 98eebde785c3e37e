/*
 * Exercises the commands that create, delete, move, resize and restack the content instances of a
 * panorama. Commands go through pushChecked, which returns false for a refused one, and the tests
 * then read back instances, panorama sizes and the media resources derived from them, often across
 * undo and redo. Successive moves or resizes become one undo step when they share a tag and a
 * selection. New stacking orders come from two counters that updateContentStackingRange derives
 * from the stored instances; records added directly bypass them, so tests call it after such
 * additions when the counters have to match. Undo restores records but leaves the counters where
 * they are.
 */
#include "panorama_test_support.h"

#include "edit_commands/content_instance_commands.h"

#include <QRectF>

#include <limits>

namespace {

using namespace PanoramaTest;
using Kiv::PanoramaContentInstance;

// Instances: ids up to the array's capacity.
BitSet instanceSet(std::initializer_list<quint32> ids)
{
    return idSet(ids, 5000);
}

class ContentInstanceCommandsTest : public PanoramaLocationTest
{
protected:
    // The counters are reached through free functions and are not part of the fixture, so they are
    // set from the current location here; values left by an earlier test would otherwise shift the
    // expected orders.
    ContentInstanceCommandsTest() { updateContentStackingRange(); }

    // Returns the id of the new instance, or -1 when the push is refused. The command is read
    // after a successful push alone, since a refused one must not be touched again.
    qint32 create(qint32 panoramaId, qint32 projectId, QPoint position, QSize size, quint8 type = 0,
                  quint32 sourceId = 7)
    {
        auto *command =
            new CreatePanoramaContentInstanceCommand(metaData, panoramaId, projectId, sourceId, position, size, type);
        if (!pushChecked(command))
            return -1;
        return command->instanceId();
    }

    // Joins the stored position and size into one rectangle. The instance has to exist, as the
    // pointer is used without a check.
    static QRect geometryOf(quint32 id)
    {
        const auto stored = instance(id);
        return QRect(stored->getPosition(), QSize(stored->getWidth(), stored->getHeight()));
    }
};

TEST_F(ContentInstanceCommandsTest, ContentLargerThanItsPanoramaGrowsItUntilUndone)
{
    struct Case
    {
        QPoint position;
        QSize size;
        QSize grownPanorama;
        QPoint placed;
    };
    // The panorama starts at 1920 x 1080 and grows per axis. Width 4000 exceeds 1920, so the width
    // becomes 4000 and x moves to 0, while y stays 40. Height 2000 does the same to y alone. Size
    // decides, not position: content at -30 that fits is left there, and content of exactly 1920 x
    // 1080 at (5, 5) keeps its offset although it sticks out.
    const Case cases[] = {
        {{300, 40}, {4000, 500}, {4000, 1080}, {0, 40}},
        {{10, 20}, {100, 2000}, {1920, 2000}, {10, 0}},
        {{-30, 900}, {100, 100}, {1920, 1080}, {-30, 900}},
        {{5, 5}, {1920, 1080}, {1920, 1080}, {5, 5}},
    };
    const QUuid projectUuid = QUuid::createUuid();
    const quint32 project = addProject(projectUuid);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        const quint32 panoramaId = addPanorama();
        const qint32 id = create(qint32(panoramaId), qint32(project), c.position, c.size);
        ASSERT_GE(id, 0);
        EXPECT_EQ(panorama(panoramaId)->getSize(), c.grownPanorama);
        EXPECT_EQ(geometryOf(quint32(id)), QRect(c.placed, c.size));
        EXPECT_EQ(instance(quint32(id))->getProjectUuid(), projectUuid);
        EXPECT_EQ(instance(quint32(id))->getCompositionId(), 7u);
        EXPECT_EQ(instance(quint32(id))->getNativeWidth(), c.size.width());

        // Growing the panorama and adding the instance are one step, so a single undo must take
        // back both.
        undoStack().undo();
        EXPECT_EQ(panorama(panoramaId)->getSize(), QSize(1920, 1080));
        EXPECT_FALSE(instance(quint32(id)));
        undoStack().redo();
        EXPECT_EQ(panorama(panoramaId)->getSize(), c.grownPanorama);
        EXPECT_EQ(geometryOf(quint32(id)), QRect(c.placed, c.size)) << "the same instance under the same id";
    }
}

TEST_F(ContentInstanceCommandsTest, NewContentStandsInFrontAndMatrixContentKeepsItsMatrix)
{
    const quint32 panoramaId = addPanorama();
    const quint32 project = addProject();
    addInstance(panoramaId, {}, {10, 10}, 41);
    // The instance with order 41 was stored directly, so the counters have to be read again before
    // the create can hand out 42.
    updateContentStackingRange();
    const qint32 id =
        create(qint32(panoramaId), qint32(project), {}, {10, 10}, PanoramaContentInstance::pixelMatrixTarget, 3);
    EXPECT_EQ(instance(quint32(id))->getZOrder(), 42);
    // For a pixel matrix target the source id, here 3, is stored as the matrix id and the
    // composition id stays unset. With the default type the same argument becomes the composition
    // id, as the 7 in the growth test shows.
    EXPECT_EQ(instance(quint32(id))->getPixelMatrixId(), 3u);
    EXPECT_EQ(instance(quint32(id))->getCompositionId(), Archive::noObjectId);
    EXPECT_EQ(nextStackingOrder(), 43);
    undoStack().undo();
    EXPECT_EQ(nextStackingOrder(), 43) << "never wound back";
}

TEST_F(ContentInstanceCommandsTest, ACreateNamingNoPanoramaOrProjectIsRefusedQuietly)
{
    const quint32 panoramaId = addPanorama();
    const quint32 project = addProject();
    // Each array holds one record, so adding 1 to its id names nothing. These refusals show no
    // message, unlike the one for a full array.
    EXPECT_EQ(create(qint32(panoramaId) + 1, qint32(project), {}, {10, 10}), -1);
    EXPECT_EQ(create(qint32(panoramaId), qint32(project) + 1, {}, {10, 10}), -1);
    EXPECT_EQ(create(-1, qint32(project), {}, {10, 10}), -1);
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(ContentInstanceCommandsTest, TheInstanceAfterTheFiveThousandthIsRefusedWithTheRoomLeft)
{
    const quint32 panoramaId = addPanorama();
    const quint32 project = addProject();
    // Fills 4999 places directly, which is far quicker to set up than that many commands and
    // leaves exactly one place. The next create takes it without a prompt, and the one after finds
    // 0 left.
    commitEdit([&] {
        for (int i = 0; i < 4999; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(PanoramaContentInstance::arrayId, id,
                               Archive::ObjectPtr::make<PanoramaContentInstance>());
        }
    });
    ASSERT_GE(create(qint32(panoramaId), qint32(project), {}, {10, 10}), 0);
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_EQ(create(qint32(panoramaId), qint32(project), {}, {10, 10}), -1);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text,
              "There is insufficient capacity to create these panorama content instances.");
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              "You can only create 0 more panorama content instance(s) in this location file.");
    // Just the create that succeeded is on the stack; the refused one left no step behind.
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(ContentInstanceCommandsTest, MediaResourcesFollowTheInstances)
{
    const quint32 panoramaId = addPanorama();
    const quint32 other = addPanorama();
    const quint32 project = addProject();
    // Three actions, of which the middle one has no clip, so one instance on this panorama needs
    // two resources. The playlist of the other panorama adds none.
    addPlaylist(qint32(panoramaId), {4, Archive::noObjectId, 5});
    addPlaylist(qint32(other), {6});
    const qint32 id = create(qint32(panoramaId), qint32(project), {}, {10, 10});
    EXPECT_EQ(storedResources().size(), 2u) << "two actions with a clip on this panorama";
    EXPECT_EQ(storedResources(), expectedResources());
    expectResourcesIndexed();

    const auto before = resourceUuids();
    ASSERT_TRUE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({quint32(id)}), {5, 5}, -1)));
    const auto moved = resourceUuids();
    ASSERT_EQ(moved.size(), 2u);
    // Map access through at throws for an unknown key, so the loop also requires that each
    // resource stands for the same thing as before the move, just under a new uuid.
    for (const auto &[what, uuid] : moved)
        EXPECT_NE(uuid, before.at(what)) << "built again for the new rectangle";

    ASSERT_TRUE(pushChecked(
        new DeletePanoramaContentInstancesCommand(metaData, instanceSet({quint32(id)}), qint32(panoramaId))));
    EXPECT_TRUE(storedResources().empty());
    expectResourcesIndexed();
    undoStack().undo();
    EXPECT_EQ(storedResources(), expectedResources());
    EXPECT_EQ(storedResources().size(), 2u);
    expectResourcesIndexed();
    // The delete is already undone; these two take back the move and then the create, after which
    // no instance is left to need a resource.
    undoStack().undo();
    undoStack().undo();
    EXPECT_TRUE(storedResources().empty());
    expectResourcesIndexed();
}

TEST_F(ContentInstanceCommandsTest, ADeleteTakesOnlyTheCommandsPanoramaAndNothingWhenOneIsGone)
{
    const quint32 panoramaId = addPanorama();
    const quint32 other = addPanorama();
    const quint32 a = addInstance(panoramaId);
    const quint32 b = addInstance(other);
    const quint32 c = addInstance(panoramaId);

    // Id 77 is not stored, and one missing instance refuses the whole delete, so a stays as well.
    EXPECT_FALSE(
        pushChecked(new DeletePanoramaContentInstancesCommand(metaData, instanceSet({a, 77}), qint32(panoramaId))));
    EXPECT_FALSE(pushChecked(new DeletePanoramaContentInstancesCommand(metaData, instanceSet({b}), qint32(panoramaId))))
        << "nothing on this panorama";
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId).size(), 3u);

    // Naming b does not refuse the command as long as something on the given panorama is selected:
    // a and c go, b is passed over.
    ASSERT_TRUE(
        pushChecked(new DeletePanoramaContentInstancesCommand(metaData, instanceSet({a, b, c}), qint32(panoramaId))));
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::vector<quint32>{b});
    undoStack().undo();
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), (std::vector<quint32>{a, b, c}));
}

TEST_F(ContentInstanceCommandsTest, MovesWithOneTagAreOneStepAndUntaggedMovesNeverMerge)
{
    const quint32 panoramaId = addPanorama();
    const quint32 a = addInstance(panoramaId, {10, 10});
    const quint32 b = addInstance(panoramaId, {50, 60});
    // Three pushes with tag 9 and the same selection merge, and their offsets add up: a goes from
    // (10, 10) by 3 x (1, 2) to (13, 16). One undo then returns to the start, not to the second
    // step.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({a, b}), {1, 2}, 9)));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(instance(a)->getPosition(), QPoint(13, 16));
    EXPECT_EQ(instance(b)->getPosition(), QPoint(53, 66));
    undoStack().undo();
    EXPECT_EQ(instance(a)->getPosition(), QPoint(10, 10));
    EXPECT_EQ(instance(b)->getPosition(), QPoint(50, 60));
    undoStack().redo();
    EXPECT_EQ(instance(b)->getPosition(), QPoint(53, 66));

    ASSERT_TRUE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({a}), {1, 0}, 9)));
    EXPECT_EQ(undoStack().count(), 2) << "another selection";
    // Tag -1 switches merging off, even between two equal moves in a row, so the count goes from 2
    // to 4.
    ASSERT_TRUE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({a}), {1, 0}, -1)));
    ASSERT_TRUE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({a}), {1, 0}, -1)));
    EXPECT_EQ(undoStack().count(), 4);

    // The map form takes absolute positions per instance rather than a shared offset, and has its
    // own undo text.
    std::map<quint32, QPoint> targets{{a, {0, 0}}, {b, {-5, 7}}};
    auto *command = new MovePanoramaContentsCommand(metaData, targets, 3);
    EXPECT_EQ(command->text(), "Move Content Targets");
    ASSERT_TRUE(pushChecked(command));
    EXPECT_EQ(instance(b)->getPosition(), QPoint(-5, 7));
    // As with the delete, one missing instance refuses the move for the others too.
    EXPECT_FALSE(pushChecked(new MovePanoramaContentsCommand(metaData, {{a, {1, 1}}, {99, {2, 2}}}, 3)))
        << "an instance that is gone";
    EXPECT_FALSE(pushChecked(new MovePanoramaContentsCommand(metaData, instanceSet({a, 99}), {1, 1}, 4)));
}

TEST_F(ContentInstanceCommandsTest, MoveAndResizeRoundsPositionsAndTruncatesSizes)
{
    struct Case
    {
        QRectF geometry;
        QRect stored;
    };
    // Positions round with halves away from zero: 10.5 gives 11, -2.5 gives -3 and -0.5 gives -1.
    // Sizes drop the fraction, so 99.9 gives 99 and 0.9 gives 0, and are held to 0 to 65535: -7
    // becomes 0 and 70000.5 becomes 65535. The last row equals the starting geometry and is still
    // accepted as a step.
    const Case cases[] = {
        {{10.5, -2.5, 99.9, 50}, {11, -3, 99, 50}},
        {{-0.5, 2.4999, 0.9, 1.1}, {-1, 2, 0, 1}},
        {{3, 4, -7, 70000.5}, {3, 4, 0, 65535}},
        {{20, 30, 40, 50}, {20, 30, 40, 50}},
    };
    const quint32 panoramaId = addPanorama();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.x());
        const quint32 id = addInstance(panoramaId, {20, 30}, {40, 50});
        auto *command = new MoveAndResizePanoramaContentCommand(metaData, id, c.geometry, -1);
        EXPECT_EQ(command->text(), "Resize Panorama Content Instance");
        ASSERT_TRUE(pushChecked(command));
        EXPECT_EQ(geometryOf(id), c.stored);
        undoStack().undo();
        EXPECT_EQ(geometryOf(id), QRect(20, 30, 40, 50));
        undoStack().redo();
        EXPECT_EQ(geometryOf(id), c.stored);
    }
}

TEST_F(ContentInstanceCommandsTest, MoveAndResizeOfASelectionPairsIdsWithGeometriesInOrder)
{
    const quint32 panoramaId = addPanorama();
    const quint32 a = addInstance(panoramaId, {0, 0}, {10, 10});
    const quint32 b = addInstance(panoramaId, {0, 0}, {10, 10});
    // The selection and the list of geometries must be equally long; otherwise there is no pairing
    // and nothing is changed.
    EXPECT_FALSE(
        pushChecked(new MoveAndResizePanoramaContentCommand(metaData, instanceSet({a, b}), {QRectF(1, 1, 5, 5)}, 2)))
        << "one geometry for two instances";
    EXPECT_FALSE(pushChecked(new MoveAndResizePanoramaContentCommand(metaData, 4000, QRectF(1, 1, 5, 5), 2)))
        << "no such instance";
    ASSERT_TRUE(pushChecked(new MoveAndResizePanoramaContentCommand(metaData, instanceSet({a, b}),
                                                                    {QRectF(1, 1, 5, 5), QRectF(2, 2, 6, 6)}, 2)));
    // Same tag and same selection, so this merges with the push before it. The newer geometries
    // win, while undo goes back to the rectangles from before the first push.
    ASSERT_TRUE(pushChecked(new MoveAndResizePanoramaContentCommand(metaData, instanceSet({a, b}),
                                                                    {QRectF(3, 3, 7, 7), QRectF(4, 4, 8, 8)}, 2)));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(geometryOf(a), QRect(3, 3, 7, 7));
    EXPECT_EQ(geometryOf(b), QRect(4, 4, 8, 8));
    undoStack().undo();
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 10, 10));
    EXPECT_EQ(geometryOf(b), QRect(0, 0, 10, 10));
}

TEST_F(ContentInstanceCommandsTest, ResizesOfOneInstanceMerge)
{
    const quint32 panoramaId = addPanorama();
    const quint32 id = addInstance(panoramaId, {0, 0}, {10, 10});
    ASSERT_TRUE(pushChecked(new ResizePanoramaContentCommand(metaData, id, {20.7, 30.2}, 1)));
    // Merges with the resize above: 25 x 35 remains, and one undo skips the intermediate size and
    // returns to 10 x 10. The position plays no part in this command.
    ASSERT_TRUE(pushChecked(new ResizePanoramaContentCommand(metaData, id, {25, 35}, 1)));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(geometryOf(id), QRect(0, 0, 25, 35));
    undoStack().undo();
    EXPECT_EQ(geometryOf(id), QRect(0, 0, 10, 10));
    EXPECT_FALSE(pushChecked(new ResizePanoramaContentCommand(metaData, 99, {25, 35}, 1)));
}

TEST_F(ContentInstanceCommandsTest, StackingCountersStartFromTheStoredOrders)
{
    struct Case
    {
        std::vector<qint32> orders;
        qint32 lowest;
        qint32 next;
    };
    // The lowest order is the smallest of 0 and the stored orders, so {2} gives 0 and {-3, 5}
    // gives -3. The next one is the highest plus 1: 5 gives 6 and -1 gives 0. With no instances
    // both are 0. At the largest qint32 the next value stays there, because adding 1 would
    // overflow.
    const Case cases[] = {
        {{}, 0, 0},
        {{-3, 5}, -3, 6},
        {{2}, 0, 3},
        {{-2, -1}, -2, 0},
        {{std::numeric_limits<qint32>::max()}, 0, std::numeric_limits<qint32>::max()},
    };
    for (const Case &c : cases) {
        const quint32 panoramaId = addPanorama();
        std::vector<quint32> added;
        for (const qint32 order : c.orders)
            added.push_back(addInstance(panoramaId, {}, {10, 10}, order));
        updateContentStackingRange();
        EXPECT_EQ(lowestStackingOrder(), c.lowest);
        EXPECT_EQ(nextStackingOrder(), c.next);
        // Removes the orders of this case, since the counters are derived from the stored
        // instances and would otherwise mix them into the next case.
        commitEdit([&] {
            for (const quint32 id : added)
                Archive::removeObject(PanoramaContentInstance::arrayId, Archive::getCurrentObject(8, id));
        });
    }
}

TEST_F(ContentInstanceCommandsTest, SendingToBackOrFrontTakesAValueOnlyWhenSomethingMoves)
{
    const quint32 panoramaId = addPanorama();
    const quint32 a = addInstance(panoramaId, {}, {10, 10}, 0);
    const quint32 b = addInstance(panoramaId, {}, {10, 10}, 4);
    const quint32 c = addInstance(panoramaId, {}, {10, 10}, 2);
    updateContentStackingRange();

    // The stored orders 0, 4 and 2 put the next value at 5. The command takes one value for its
    // whole selection, so a and c both get 5 and the counter moves on by one, not two.
    auto *front = new SendContentInstanceToFrontCommand(instanceSet({a, c}));
    EXPECT_EQ(front->text(), "Send To Front");
    ASSERT_TRUE(pushChecked(front));
    EXPECT_EQ(instance(a)->getZOrder(), 5);
    EXPECT_EQ(instance(c)->getZOrder(), 5);
    EXPECT_GT(instance(a)->getZOrder(), instance(b)->getZOrder());
    EXPECT_EQ(nextStackingOrder(), 6);

    auto *back = new SendContentInstanceToBackCommand(instanceSet({b}));
    EXPECT_EQ(back->text(), "Send To Back");
    ASSERT_TRUE(pushChecked(back));
    // The lowest value was 0, so going to the back takes 0 - 1 = -1, and the lowest counter
    // follows.
    EXPECT_EQ(instance(b)->getZOrder(), -1);
    EXPECT_EQ(lowestStackingOrder(), -1);
    // Being at the back already is no reason to refuse: the value to hand out is now -2, which
    // differs from the stored -1.
    EXPECT_TRUE(pushChecked(new SendContentInstanceToBackCommand(instanceSet({b})))) << "below itself again";
    EXPECT_EQ(instance(b)->getZOrder(), -2);

    undoStack().undo();
    undoStack().undo();
    undoStack().undo();
    EXPECT_EQ(instance(a)->getZOrder(), 0);
    EXPECT_EQ(instance(b)->getZOrder(), 4);
    EXPECT_EQ(instance(c)->getZOrder(), 2);
    EXPECT_EQ(lowestStackingOrder(), -2) << "never wound back";
    EXPECT_EQ(nextStackingOrder(), 6);

    EXPECT_FALSE(pushChecked(new SendContentInstanceToFrontCommand(instanceSet({a, 99}))));
    EXPECT_EQ(nextStackingOrder(), 6) << "a gone instance takes nothing";
}

TEST_F(ContentInstanceCommandsTest, RestackingThatChangesNothingIsRefusedAndTakesNothing)
{
    const quint32 panoramaId = addPanorama();
    updateContentStackingRange();
    // Stored after the counters were set: one at the very front value, one
    // at the value below the lowest.
    const quint32 atFront = addInstance(panoramaId, {}, {10, 10}, 0);
    const quint32 atBack = addInstance(panoramaId, {}, {10, 10}, -1);
    // Both counters stand at 0, so the front would give 0 and the back 0 - 1 = -1, exactly what
    // these two records hold. With no order to change, the push is refused before a value is
    // taken.
    EXPECT_FALSE(pushChecked(new SendContentInstanceToFrontCommand(instanceSet({atFront}))));
    EXPECT_EQ(nextStackingOrder(), 0);
    EXPECT_FALSE(pushChecked(new SendContentInstanceToBackCommand(instanceSet({atBack}))));
    EXPECT_EQ(lowestStackingOrder(), 0);
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(ContentInstanceCommandsTest, PurgingTakesTheInstancesAndTheirResourcesForGood)
{
    const quint32 panoramaId = addPanorama();
    addPlaylist(qint32(panoramaId), {4});
    const quint32 a = addInstance(panoramaId);
    const quint32 b = addInstance(panoramaId);
    // One clip on two instances makes two resources, so purging a must leave the one for b.
    ASSERT_EQ(storedResources().size(), 2u);
    // Called inside a plain edit rather than as a command, so there is no step to undo. The
    // unknown id 321 is skipped here, whereas the delete command refuses a selection with a
    // missing instance.
    commitEdit([&] { purgePanoramaContentInstances(metaData, instanceSet({a, 321})); });
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::vector<quint32>{b});
    EXPECT_EQ(storedResources(), expectedResources());
    expectResourcesIndexed();
}

} // namespace
