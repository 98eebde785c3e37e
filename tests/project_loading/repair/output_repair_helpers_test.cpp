/*
 * Small databases are built in these tests to run the repair code for output data, and the stored
 * records are read back and compared. Where the result depends on the format version, the case
 * tables hold versions on both sides of a limit. Old pixture tables are no part of the container
 * records: they go into the database's legacy data under the container's id, and the step copies
 * them from there. The tests of channel ranges and of the uniform mask image work on plain values
 * and need no database.
 */
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/pixture.h"
#include "forvane/group/group.h"
#include "forvane/output/controller.h"
#include "forvane/output/frame_array.h"
#include "forvane/output/output_mask.h"
#include "forvane/output/universe.h"
#include "forvane/project/space.h"
#include "forvane/timeline/timeline.h"
#include "project_loading/repair/output_repair_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using Forvane::Pixture;
using Forvane::PixtureContainer;
using RepairTest::RepairDatabase;

namespace {

// The pixtures in the legacy tables name this model, so the tests that use those tables commit it
// first.
constexpr quint16 kModel = 3;

// The link runs from the controller to the container, so the container's size has to be found by
// way of the controller that names it, from its kind.
void commitController(RepairDatabase &database, quint32 id, quint8 kind, quint32 containerId)
{
    Forvane::Controller controller;
    controller.setKind(kind);
    controller.setPixtureContainerId(containerId);
    database.commit(controller, id);
}

// A table of the legacy size with pixtures at its first two places and its
// last, numbered 900 onward as a newer copy would have numbered them.
std::shared_ptr<std::vector<Pixture>> legacyTable(std::size_t size = kLegacyPixtureTableSize)
{
    auto table = std::make_shared<std::vector<Pixture>>(size);
    // The size must be at least 3 for these to be three different places. They get the numbers
    // 900, 901 and 902, and valueA records the place, so a check can tell whether a pixture landed
    // where it was.
    const std::size_t places[] = {0, 1, size - 1};
    quint32 number = 900;
    for (const std::size_t place : places) {
        (*table)[place] = Pixture(number++, kModel);
        (*table)[place].valueA = qint32(place);
    }
    return table;
}

TEST(OutputRepairHelpersTest, OldPixtureContainersAreResizedAndFilled)
{
    struct Case
    {
        const char *name;
        uint16_t version;
        quint8 controllerKind;
        // The 0 of the last case is the limit of a container as it is first made, before the step
        // sizes it.
        quint32 expectedLimit;
        bool filled;
        // Up to version 67 a pixture's number becomes its place plus one; from 68 on the number in
        // the table is kept.
        bool renumbered;
    } cases[] = {
        {"kind 5 at 71", 71, 5, kLargePixtureCapacity, true, false},
        {"kind 4 at 71", 71, 4, kLegacyPixtureTableSize, true, false},
        {"no controller of a pixture kind", 71, 1, kLegacyPixtureTableSize, true, false},
        {"68 keeps the copied numbers", 68, 5, kLargePixtureCapacity, true, false},
        {"67 numbers by place", 67, 5, kLargePixtureCapacity, true, true},
        {"72 left as loaded", 72, 5, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        database.commit(Forvane::FixtureModel(), kModel);
        // The kind decides the size: 5 gives the large capacity, while 4 and the unrelated kind 1
        // give the legacy table's size.
        commitController(database, 1, c.controllerKind, 2);
        database.commit(PixtureContainer(), 2);
        // The key is the container's id, not the controller's.
        database.legacy().pixtureTables[2] = legacyTable();

        database.runStep(c.version, &repairPixtureContainers);

        const auto container = database.get<PixtureContainer>(2);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->getLimit(), c.expectedLimit);
        EXPECT_EQ(container->usedCount(), c.filled ? 3u : 0u);
        if (!c.filled)
            continue;
        const quint32 places[] = {0, 1, kLegacyPixtureTableSize - 1};
        for (quint32 n = 0; n < 3; ++n) {
            const Pixture &pixture = container->getPixture(places[n]);
            EXPECT_EQ(pixture.modelId, kModel);
            EXPECT_EQ(pixture.valueA, qint32(places[n]));
            // For the last place (n = 2) this expects the table size itself when numbered by
            // place, and 902 when the copied number is kept.
            EXPECT_EQ(pixture.number, c.renumbered ? places[n] + 1 : 900 + n);
        }
    }
}

// Two controllers naming one container: the later one in id order gives the
// size. Tables of another length than the legacy one are walked over what
// they hold, and a table without a container changes nothing.
TEST(OutputRepairHelpersTest, PixtureTablesOfAnyLength)
{
    RepairDatabase database;
    database.commit(Forvane::FixtureModel(), kModel);
    // Controller 1 asks for the large size and controller 4 for the legacy size. The later one
    // wins, so the limit checked below is the legacy one.
    commitController(database, 1, 5, 2);
    commitController(database, 4, 4, 2);
    database.commit(PixtureContainer(), 2);
    database.commit(PixtureContainer(), 3);
    database.legacy().pixtureTables[2] = legacyTable(10);
    // The pixtures sit at places 0, 1 and capacity + 4. The last has no place in the container,
    // which leaves two in use.
    database.legacy().pixtureTables[3] = legacyTable(PixtureContainer::capacity + 5);
    database.legacy().pixtureTables[7] = legacyTable(4);
    // An entry without a table must be passed over, not followed.
    database.legacy().pixtureTables[8] = nullptr;

    database.runStep(0, &repairPixtureContainers);

    EXPECT_EQ(database.get<PixtureContainer>(2)->getLimit(), kLegacyPixtureTableSize);
    EXPECT_EQ(database.get<PixtureContainer>(2)->usedCount(), 3u);
    // Place 9 is the last of a table of 10, so the short table was walked to its end.
    EXPECT_TRUE(database.get<PixtureContainer>(2)->isUsed(9));
    EXPECT_EQ(database.get<PixtureContainer>(3)->usedCount(), 2u) << "the place past the capacity is dropped";
    EXPECT_FALSE(database.get<PixtureContainer>(7));
}

// A value of -1 for presetType or recording leaves that setting out of the element altogether.
void addElement(Forvane::Timeline &timeline, std::initializer_list<FixOrGroupKey> rows, quint32 frameArrayId,
                qint32 presetType = -1, qint32 recording = -1)
{
    Forvane::TimelineEl element;
    if (presetType != -1)
        element.setPresetType(presetType);
    if (recording != -1)
        element.params.payload()->setNumber("recording", recording);
    element.linkedRows = rows;
    auto fragment = std::make_unique<Forvane::TimelineFragment>(element, frameArrayId, 0, 100, 0, 0);
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper, not
    // the test.
    ASSERT_TRUE(timeline.addElement(fragment));
}

// An old frame array takes what its element was drawn from: the pixel
// matrix its row drives (directly, through a pixel-matrix group or a
// space, never the group's or the space's own number), or its recording.
TEST(OutputRepairHelpersTest, OldFrameArraysTakeTheirElementsSource)
{
    const auto pixelMatrix = FixOrGroupKey::make(FixOrGroupKey::PixelMatrix, 12);
    const auto matrixGroup = FixOrGroupKey::make(FixOrGroupKey::Group, 8);
    const auto plainGroup = FixOrGroupKey::make(FixOrGroupKey::Group, 7);
    const auto missingGroup = FixOrGroupKey::make(FixOrGroupKey::Group, 9);
    const auto space = FixOrGroupKey::make(FixOrGroupKey::Space, 3);
    const auto fixture = FixOrGroupKey::make(FixOrGroupKey::Fixture, 2);
    const auto controller = FixOrGroupKey::make(FixOrGroupKey::Controller, 1);
    constexpr qint32 starfield = 203;
    constexpr qint32 recording = 15;

    // Two ranges of versions are repaired, up to 111 and from 120 to 124. The table tests both
    // sides of their edges.
    struct Case
    {
        uint16_t version;
        bool repaired;
    } cases[] = {{111, true}, {112, false}, {119, false}, {120, true}, {124, true}, {125, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        Forvane::Group numbered;
        // The group's id (8), header number (77) and pair value (14) all differ, so the expected
        // 14 can come from the pair alone. The space below is set up the same way, with id 3,
        // number 55 and reference 15.
        numbered.setHeader(NumberedName(77, "Matrix group"));
        numbered.setPairFirst(14);
        database.commit(numbered, 8);
        Forvane::Group plain;
        plain.setHeader(NumberedName(78, "Fixtures"));
        database.commit(plain, 7);
        Forvane::Space room;
        room.header = NumberedName(55, "Room");
        room.reference = 15;
        database.commit(room, 3);
        Forvane::Timeline timeline;
        addElement(timeline, {pixelMatrix}, 1);
        addElement(timeline, {matrixGroup}, 2);
        addElement(timeline, {missingGroup}, 3);
        // Two rows leave the source open: the array is set but the object stays -1, although one
        // row is a pixel matrix.
        addElement(timeline, {pixelMatrix, fixture}, 4);
        addElement(timeline, {matrixGroup}, 5, starfield);
        addElement(timeline, {space}, 6, starfield);
        addElement(timeline, {plainGroup}, 7, starfield);
        addElement(timeline, {controller}, 8, recording, 17);
        // An element without a frame array, which the repair has to pass over.
        addElement(timeline, {pixelMatrix}, Forvane::TimelineFragment::noFrameArray);
        // Frame array 40 is not committed; the repair must neither fail on it nor create it.
        addElement(timeline, {pixelMatrix}, 40);
        database.commit(timeline, 0);
        for (quint32 id = 1; id <= 8; ++id)
            database.commit(Forvane::FrameArray(), id);

        // The helper takes a version and a database id and is no step itself, so it is called
        // inside a run that supplies both.
        database.run(c.version,
                     [](RepairContext &context) { setOldFrameArrayReferences(context.version, context.databaseId); });

        // Source array and source object for frame arrays 1 to 8. Array 8 goes with a pixel
        // matrix, 55 with a recording, and -1 means that no single object was found.
        const std::pair<qint32, qint32> expected[] = {{8, 12}, {8, 14}, {8, -1}, {8, -1},
                                                      {8, 14}, {8, 15}, {8, -1}, {55, 17}};
        for (quint32 id = 1; id <= 8; ++id) {
            const auto frames = database.get<Forvane::FrameArray>(id);
            const auto want = c.repaired ? expected[id - 1] : std::pair<qint32, qint32>(-1, -1);
            EXPECT_EQ(frames->getSourceArray(), want.first) << id;
            EXPECT_EQ(frames->getSourceObject(), want.second) << id;
        }
        EXPECT_FALSE(database.get<Forvane::FrameArray>(40)) << "a missing frame array stays missing";
    }
}

TEST(OutputRepairHelpersTest, ControllerUniverseForAnOutput)
{
    RepairDatabase database;
    quint32 ids[2] = {};
    database.run(300, [&](RepairContext &context) {
        // No controller 6 is stored; the universe is made from the id and the output number alone.
        ids[0] = addControllerUniverse(context.databaseId, 6, 0);
        ids[1] = addControllerUniverse(context.databaseId, 6, 1);
    });
    // The second call must add a universe of its own, not reuse or replace the first.
    ASSERT_NE(ids[0], ids[1]);
    for (quint16 output = 0; output < 2; ++output) {
        const auto universe = database.get<Forvane::Universe>(ids[output]);
        ASSERT_TRUE(universe);
        EXPECT_EQ(universe->getControllerId(), 6u);
        EXPECT_EQ(universe->getKind(), 32);
        EXPECT_EQ(universe->getAddress().getUniverseNumber(), output);
    }
}

TEST(OutputRepairHelpersTest, ChannelRanges)
{
    BitSet channels(512);
    // Marks channels 15 to 24. The next call has a count of 0 and must leave channel 100 free.
    markRange(channels, 15, 10);
    markRange(channels, 100, 0);
    struct Case
    {
        quint32 first, count;
        bool inUse;
    } cases[] = {
        {10, 10, true},  {25, 5, false}, {24, 1, true},     {14, 1, false},
        {100, 1, false}, {15, 0, false}, {510, 100, false}, {0xFFFFFFF0u, 0x20, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rangeInUse(channels, c.first, c.count), c.inUse) << c.first << "+" << c.count;

    // Channels 510 to 513 reach past the 512 of the set, so marking grows it to 514, whereas the
    // earlier query at 510 left the size alone.
    markRange(channels, 510, 4);
    EXPECT_EQ(channels.size(), 514u);
    EXPECT_TRUE(rangeInUse(channels, 513, 1));
}

TEST(OutputRepairHelpersTest, ElementCursorLoadsEachFixtureOnce)
{
    RepairDatabase database;
    Forvane::FixtureModel model;
    model.elements.resize(2);
    // The flags serve as labels: 10 or 11 tells which of the two definitions the cursor found.
    model.elements[0].flags = 10;
    model.elements[1].flags = 11;
    database.commit(model, 1);
    struct StoredFixture
    {
        quint32 id, modelId;
    } fixtures[] = {{1, 1}, {2, 1}, {3, 44}};
    // Fixtures 1 and 2 share a model, and fixture 3 names model 44, which is not stored.
    for (const StoredFixture &f : fixtures) {
        Forvane::Fixture fixture;
        fixture.setModelId(f.modelId);
        database.commit(fixture, f.id);
    }
    struct StoredElement
    {
        quint32 id, fixtureId;
        quint16 index;
    } elements[] = {{10, 1, 0}, {11, 1, 1}, {12, 2, 1}, {13, 2, 5}, {14, 3, 0}, {15, 9, 0}};
    for (const StoredElement &e : elements) {
        Forvane::FixtureElement element;
        element.setOwner(e.fixtureId, e.index);
        database.commit(element, e.id);
    }

    struct Step
    {
        quint32 elementId;
        // True when the move went to another fixture than the one held. Elements 10 and 11 both
        // belong to fixture 1, so the second move reports false.
        bool changed;
        int definitionFlags; // -1: none
    } steps[] = {
        {10, true, 10}, {11, false, 11}, {12, true, 11}, {13, false, -1}, // index past the list
        {14, true, -1}, // model missing
        {15, true, -1}, // fixture missing
        {99, true, -1}, // element missing
        {10, true, 10},
    };
    // One cursor goes through the steps in order, and each expected result depends on the step
    // before. The last step returns to fixture 1 and reports a change, as the failed moves before
    // it left nothing of that fixture held.
    FixtureElementCursor cursor(database.id());
    EXPECT_EQ(cursor.heldFixtureId, -1);
    database.run(700, [&](RepairContext &) {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.elementId);
            // moveTo has to come first, since elementDefinition answers for the element last moved
            // to.
            EXPECT_EQ(cursor.moveTo(step.elementId), step.changed);
            const Forvane::FixtureModelElement *definition = cursor.elementDefinition();
            if (step.definitionFlags < 0) {
                EXPECT_EQ(definition, nullptr);
                continue;
            }
            ASSERT_NE(definition, nullptr);
            EXPECT_EQ(definition->flags, step.definitionFlags);
        }
    });
}

TEST(OutputRepairHelpersTest, UniformTargetImage)
{
    Forvane::HdyTargetBase target;
    // The target starts with an image mask that has a path, a key and a bitmap of another size, so
    // anything the helper leaves behind shows up below.
    target.mask().kind = Forvane::OutputMask::ImageMask;
    target.mask().imagePath = "mask.png";
    target.mask().resourceKey = QUuid::createUuid();
    target.mask().bitmap = Image(3, 3, Image::FormatGrayscale8);

    setUniformTargetImage(target, QSize(5, 4), 7, 9);

    const Forvane::OutputMask &mask = target.getMask();
    EXPECT_EQ(mask.kind, 1);
    EXPECT_EQ(mask.param1, 7);
    EXPECT_EQ(mask.param2, 9);
    EXPECT_TRUE(mask.imagePath.isEmpty());
    EXPECT_TRUE(mask.resourceKey.isNull());
    // The size is asserted because the loops below read the pixels through a raw pointer.
    ASSERT_EQ(mask.bitmap.width(), 5);
    ASSERT_EQ(mask.bitmap.height(), 4);
    EXPECT_EQ(mask.bitmap.format(), Image::FormatGrayscale8);
    // Rows may be padded, so the offset of a row goes by bytesPerLine and not by the width of 5.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(mask.bitmap.constBits()[y * mask.bitmap.bytesPerLine() + x], 255);
}

} // namespace
