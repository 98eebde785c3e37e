/*
 * Checks the repairs that give older projects their compositions, adjustment records and
 * frame-array sources. The tests fill a fresh RepairDatabase with records, and where needed with
 * data the legacy reader keeps aside, run chosen steps for a given file version and read the
 * records back. Version cases stand on both sides of a format's limit, so a moved limit fails.
 * Where a record must be left alone, its sequence number is compared before and after. One test
 * runs the whole repair sequence, and the last takes its expected numbers from numpy.
 */
#include "repair_test_support.h"

#include "forvane/output/adjustment.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/output/frame_array.h"
#include "forvane/group/group.h"
#include "forvane/project/layout.h"
#include "forvane/project/space.h"
#include "forvane/timeline/timeline.h"
#include "orvello_test/run_tool.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using RepairTest::RepairDatabase;

namespace {

std::vector<std::pair<quint32, Archive::ConstObjectPtr<Forvane::Composition>>>
compositionsOf(const RepairDatabase &database)
{
    std::vector<std::pair<quint32, Archive::ConstObjectPtr<Forvane::Composition>>> found;
    for (auto it = Archive::openArray<Forvane::Composition>(database.id()); it.advance();)
        found.emplace_back(it.objectId(), it.get());
    return found;
}

// Drops the ids, so callers match adjustments by position: entry 0 is the first record the array
// yields, which the tests expect to come from the lowest key.
std::vector<Archive::ConstObjectPtr<Forvane::Adjustment>> adjustmentsOf(const RepairDatabase &database)
{
    std::vector<Archive::ConstObjectPtr<Forvane::Adjustment>> found;
    for (auto it = Archive::openArray<Forvane::Adjustment>(database.id()); it.advance();)
        found.push_back(it.get());
    return found;
}

void commitController(RepairDatabase &database, quint32 id, quint8 kind, quint32 container)
{
    Forvane::Controller controller;
    controller.setKind(kind);
    controller.setPixtureContainerId(container);
    database.commit(controller, id);
}

void commitLayout(RepairDatabase &database, quint32 id, QSize size)
{
    Forvane::Layout layout;
    LayoutProperties properties = layout.getProperties();
    properties.size = size;
    layout.setProperties(properties);
    database.commit(layout, id);
}

// Controllers of kind 4 played on a canvas of their own before compositions
// existed: files of format 81 or older get a composition for each.
TEST(CompositionRepairsTest, Kind4ControllersGetACompositionOfTheirCanvas)
{
    struct Case
    {
        uint16_t version;
        quint8 kind;
        std::optional<QSize> layout;
        // Canvas expected on the made composition; empty means none may be made. Width and height
        // are limited separately: 2000 x 500 becomes 1920 x 500, where scaling in proportion would
        // give a height of 480. A controller whose layout is absent gets 1920 x 1080.
        std::optional<QSize> output;
    } cases[] = {
        {81, 4, QSize(3840, 2160), QSize(1920, 1080)}, {81, 4, QSize(1280, 720), QSize(1280, 720)},
        {81, 4, QSize(2000, 500), QSize(1920, 500)},   {81, 4, std::nullopt, QSize(1920, 1080)},
        {0, 4, QSize(800, 600), QSize(800, 600)},      {82, 4, QSize(1280, 720), std::nullopt},
        {81, 5, QSize(1280, 720), std::nullopt},       {81, 2, QSize(1280, 720), std::nullopt},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        commitController(database, 3, c.kind, 6);
        if (c.layout)
            commitLayout(database, 6, *c.layout);
        // A composition the file held keeps its id; the new one takes another.
        database.commit(Forvane::Composition(), 0);

        database.runGuarded(c.version, {&makeControllerCompositions});

        const auto compositions = compositionsOf(database);
        // The count includes the composition committed above under id 0, so a made one brings it
        // to 2 and a skipped repair leaves 1. ASSERT is needed because entry 1 is read below.
        ASSERT_EQ(compositions.size(), c.output ? 2u : 1u) << c.version;
        if (!c.output)
            continue;
        const Forvane::Composition &made = *compositions[1].second;
        EXPECT_EQ(made.getReferenceId(), 3u);
        EXPECT_EQ(made.getNumber(), 0);
        ASSERT_EQ(made.getContentTargets().size(), 1u);
        ASSERT_TRUE(made.hasContentTarget(0));
        EXPECT_EQ(made.findContentTarget(0)->getSize(), *c.output) << c.version;
    }
}

// Fragments that play on a controller now play on its new composition;
// others keep the composition they name.
TEST(CompositionRepairsTest, FragmentsOnAControllerPlayOnItsComposition)
{
    RepairDatabase database;
    commitController(database, 2, 4, Forvane::Controller::noId);
    commitController(database, 5, 5, Forvane::Controller::noId);
    Forvane::Timeline timeline;
    // Each fragment has its own reason to change or to stay: controller 2 is of kind 4 and gets a
    // composition, controller 5 is of another kind, fixture 2 shares the number 2 but not the key
    // kind, and the null key links no row. The stored 9 must survive in the last three.
    struct Fragment
    {
        FixOrGroupKey row;
        qint32 composition;
    } fragments[] = {
        {FixOrGroupKey::make(FixOrGroupKey::Controller, 2), -1},
        {FixOrGroupKey::make(FixOrGroupKey::Controller, 5), 9},
        {FixOrGroupKey::make(FixOrGroupKey::Fixture, 2), 9},
        {FixOrGroupKey(), 9},
    };
    for (const Fragment &f : fragments) {
        auto fragment = std::make_unique<Forvane::TimelineFragment>();
        if (!f.row.isNull())
            fragment->getTimelineEl().linkedRows.insert(f.row);
        fragment->getTimelineEl().composition = f.composition;
        ASSERT_TRUE(timeline.addElement(fragment));
    }
    database.commit(timeline, 0);
    // An empty second timeline gives the repair nothing to change, so its sequence number has to
    // be the same afterwards; a repair that rewrote every timeline would fail here.
    database.commit(Forvane::Timeline(), 1);
    const quint32 untouched = database.get<Forvane::Timeline>(1).getSequence();

    database.runGuarded(81, {&makeControllerCompositions});

    const auto compositions = compositionsOf(database);
    ASSERT_EQ(compositions.size(), 1u);
    const auto repaired = database.get<Forvane::Timeline>(0);
    ASSERT_TRUE(repaired);
    std::vector<qint32> played;
    for (const Forvane::TimelineFragment &fragment : repaired->elements())
        played.push_back(fragment.getTimelineEl().composition);
    // The list lines up with the fragments in the order they were added. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(played, (std::vector<qint32>{qint32(compositions[0].first), 9, 9, 9}));
    EXPECT_EQ(database.get<Forvane::Timeline>(1).getSequence(), untouched);
}

// Holds all fields fixed apart from the value and the two masks, so one set of expected numbers
// fits every key. The text is filled in to show that it does not end up as the adjustment's name.
LegacyStreamedData::Value258 legacyAdjustment(qint32 value, quint32 maskA = 0, quint32 maskB = 0)
{
    LegacyStreamedData::Value258 legacy;
    legacy.text = "ignored";
    legacy.offset = QPointF(1.5, -2.25);
    legacy.size = QSize(40, 30);
    legacy.rotation = value;
    legacy.position = QPointF(100.0, 200.5);
    legacy.maskA = maskA;
    legacy.maskB = maskB;
    legacy.factors = {0.5f, 2.0f, 1.0f, 0.25f};
    return legacy;
}

// Files up to 171 kept adjustments inside other records; each becomes an
// Adjustment record, in key order.
TEST(CompositionRepairsTest, EmbeddedAdjustmentsBecomeRecords)
{
    struct Case
    {
        uint16_t version;
        std::size_t made;
    } cases[] = {{171, 3}, {0, 3}, {172, 0}};
    for (const Case &c : cases) {
        RepairDatabase database;
        // The keys go in out of order, so the sorted result expected below cannot be mere
        // insertion order.
        database.legacy().embeddedAdjustments[{4, 0}] = legacyAdjustment(90, 3, 7);
        database.legacy().embeddedAdjustments[{-1, 6}] = legacyAdjustment(-45);
        database.legacy().embeddedAdjustments[{4, std::numeric_limits<qint32>::max()}] = legacyAdjustment(0, 0, 300);

        database.runGuarded(c.version, {&makeLegacyAdjustments, &refreshAdjustments});

        const auto adjustments = adjustmentsOf(database);
        ASSERT_EQ(adjustments.size(), c.made) << c.version;
        if (c.made == 0)
            continue;
        // Ascending keys: (-1, 6), (4, 0), (4, max).
        struct Expected
        {
            // Second key part plus one: 6 gives 7, 0 gives 1, and the largest 32-bit value wraps
            // round to the smallest.
            qint32 number;
            // First key part read as unsigned, so -1 becomes 0xFFFFFFFF.
            quint32 reference;
            qint32 value;
            // Expected as 0 when both masks are 0, and as 1 when one of them is set, as in the
            // pair 0 and 300.
            quint8 maskKind;
            // The masks cut to their low byte: 300 is 256 + 44, so 44 is left.
            quint8 first, second;
        } expected[] = {
            {7, 0xFFFFFFFFu, -45, 0, 0, 0},
            {1, 4, 90, 1, 3, 7},
            {std::numeric_limits<qint32>::min(), 4, 0, 1, 0, 44},
        };
        for (std::size_t i = 0; i < c.made; ++i) {
            SCOPED_TRACE(i);
            const Forvane::Adjustment &adjustment = *adjustments[i];
            EXPECT_EQ(adjustment.getNumber(), expected[i].number);
            EXPECT_TRUE(adjustment.getName().isEmpty());
            EXPECT_EQ(adjustment.getReferenceId(), expected[i].reference);
            EXPECT_EQ(adjustment.getOffset(), QPointF(1.5, -2.25));
            EXPECT_EQ(adjustment.getSize(), QSize(40, 30));
            EXPECT_EQ(adjustment.getRotation(), expected[i].value);
            EXPECT_EQ(adjustment.getPosition(), QPointF(100.0, 200.5));
            EXPECT_EQ(adjustment.getFactors(), (std::array<float, 4>{0.5f, 2.0f, 1.0f, 0.25f}));
            const Forvane::OutputMask &mask = adjustment.getMask();
            EXPECT_EQ(mask.kind, expected[i].maskKind);
            EXPECT_EQ(mask.param1, expected[i].first);
            EXPECT_EQ(mask.param2, expected[i].second);
            // A parameter mask comes with an image of the adjustment's own size, here 40 x 30; for
            // another kind no image is checked.
            if (mask.kind == Forvane::OutputMask::ParameterMask) {
                EXPECT_EQ(mask.bitmap.width(), 40);
                EXPECT_EQ(mask.bitmap.height(), 30);
            }
        }
    }
}

// The adjustments read in the older mask form get their mask again on every
// load, whatever the version; a mark naming no adjustment is passed over.
TEST(CompositionRepairsTest, MarkedAdjustmentsGetAUniformMaskAgain)
{
    // Both versions lie above 171, so the first step makes no records and the mask has to come
    // from the refresh.
    for (const uint16_t version : {uint16_t(172), uint16_t(780)}) {
        RepairDatabase database;
        Forvane::Adjustment adjustment;
        adjustment.setSize(QSize(16, 8));
        database.commit(adjustment, 2);
        // Same content as record 2 but without a mark, so a difference afterwards comes from the
        // mark alone.
        database.commit(adjustment, 3);
        database.legacy().markAdjustmentWithOldMask(2);
        database.legacy().markAdjustmentWithOldMask(40);
        const quint32 unmarked = database.get<Forvane::Adjustment>(3).getSequence();

        database.runGuarded(version, {&makeLegacyAdjustments, &refreshAdjustments});

        EXPECT_TRUE(adjustmentsOf(database).size() == 2u);
        const Forvane::OutputMask &mask = database.get<Forvane::Adjustment>(2)->getMask();
        EXPECT_EQ(mask.kind, Forvane::OutputMask::ParameterMask) << version;
        EXPECT_EQ(mask.bitmap.width(), 16);
        EXPECT_EQ(mask.bitmap.height(), 8);
        EXPECT_EQ(database.get<Forvane::Adjustment>(3).getSequence(), unmarked);
        EXPECT_FALSE(database.get<Forvane::Adjustment>(40));
    }
}

// A marked adjustment that the file left without a size keeps no image.
TEST(CompositionRepairsTest, MarkedAdjustmentWithoutASizeLoads)
{
    RepairDatabase database;
    database.commit(Forvane::Adjustment(), 5);
    database.legacy().markAdjustmentWithOldMask(5);
    EXPECT_NO_THROW(database.runGuarded(150, {&refreshAdjustments}));
    EXPECT_TRUE(database.get<Forvane::Adjustment>(5));
}

// Frame arrays of the formats that stored them without their source take
// the pixel matrix their element plays on, at every load of such a file.
TEST(CompositionRepairsTest, OldFrameArraysTakeTheirElementsPixelMatrix)
{
    struct Case
    {
        uint16_t version;
        // True in two separate bands, 0 to 111 and 120 to 124; the cases stand on each side of the
        // limits 111/112, 119/120 and 124/125.
        bool set;
    } cases[] = {{0, true},   {111, true}, {112, false}, {119, false},
                 {120, true}, {124, true}, {125, false}, {780, false}};
    for (const Case &c : cases) {
        RepairDatabase database;
        database.commit(Forvane::FrameArray(), 3);
        Forvane::Timeline timeline;
        auto fragment = std::make_unique<Forvane::TimelineFragment>();
        // The row supplies the source: its kind PixelMatrix decides the array and its number 12
        // the object.
        fragment->getTimelineEl().linkedRows.insert(FixOrGroupKey::make(FixOrGroupKey::PixelMatrix, 12));
        fragment->setFrameArrayId(3);
        ASSERT_TRUE(timeline.addElement(fragment));
        // An element naming a frame array that is gone is passed over.
        auto dangling = std::make_unique<Forvane::TimelineFragment>();
        dangling->setFrameArrayId(9);
        ASSERT_TRUE(timeline.addElement(dangling));
        database.commit(timeline, 0);

        database.runGuarded(c.version, {&refreshAdjustments});

        const auto frames = database.get<Forvane::FrameArray>(3);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->getSourceArray(), c.set ? Forvane::FrameArray::pixelMatrixArray : -1) << c.version;
        EXPECT_EQ(frames->getSourceObject(), c.set ? 12 : -1) << c.version;
        EXPECT_FALSE(database.get<Forvane::FrameArray>(9));
    }
}

// A whole old project through the load's repair sequence: the fragments on
// a media server play on its new composition, and the frame arrays drawn on
// a pixel-matrix group or a space name the pixel matrix that the timeline
// element itself answers for its row, in this project's own database.
TEST(CompositionRepairsTest, ARepairedOldProjectAsksItsElementsWhatTheirFramesShow)
{
    RepairDatabase database;
    database.createDefaults();
    commitController(database, 2, 4, Forvane::Controller::noId);
    Forvane::Group matrixGroup;
    // Number 77, id 8 and the value 14 all differ, and likewise 55, 3 and 15 for the room, so a
    // source taken from the wrong field cannot match.
    matrixGroup.setHeader(NumberedName(77, "Matrix group"));
    matrixGroup.setPairFirst(14);
    database.commit(matrixGroup, 8);
    Forvane::Space room;
    room.header = NumberedName(55, "Room");
    room.reference = 15;
    database.commit(room, 3);
    Forvane::Timeline timeline;
    // The controller row carries no frame array, which is why the loop below moves on before
    // looking one up for it.
    const std::pair<FixOrGroupKey, quint32> rows[] = {
        {FixOrGroupKey::make(FixOrGroupKey::Group, 8), 1},
        {FixOrGroupKey::make(FixOrGroupKey::Space, 3), 2},
        {FixOrGroupKey::make(FixOrGroupKey::Controller, 2), Forvane::TimelineFragment::noFrameArray},
    };
    for (const auto &[row, frameArrayId] : rows) {
        Forvane::TimelineEl element;
        element.setPresetType(203);
        element.linkedRows.insert(row);
        auto fragment = std::make_unique<Forvane::TimelineFragment>(element, frameArrayId, 0, 100, 0, 0);
        ASSERT_TRUE(timeline.addElement(fragment));
    }
    database.commit(timeline, 0);
    database.commit(Forvane::FrameArray(), 1);
    database.commit(Forvane::FrameArray(), 2);

    // Version 81 falls within both limits tested above, the one for controller compositions and
    // the one for frame arrays up to 111, so both repairs act in the same load.
    database.runSequence(81);

    const auto repaired = database.get<Forvane::Timeline>(0);
    ASSERT_TRUE(repaired);
    const auto compositions = compositionsOf(database);
    ASSERT_EQ(compositions.size(), 1u);
    for (const Forvane::TimelineFragment &fragment : repaired->elements()) {
        const Forvane::TimelineEl &element = fragment.getTimelineEl();
        const FixOrGroupKey row = *element.linkedRows.begin();
        SCOPED_TRACE(int(row.kind()));
        if (row.kind() == FixOrGroupKey::Controller) {
            EXPECT_EQ(element.composition, qint32(compositions[0].first));
            continue;
        }
        const auto frames = database.get<Forvane::FrameArray>(fragment.getFrameArrayId());
        ASSERT_TRUE(frames);
        const std::pair<qint32, qint32> source{frames->getSourceArray(), frames->getSourceObject()};
        // Comparing with frameSource alone would pass if both sides were wrong in the same way;
        // the literal 14 or 15 on the next line pins the object.
        EXPECT_EQ(source, element.frameSource(database.id()));
        EXPECT_EQ(source.second, row.kind() == FixOrGroupKey::Group ? 14 : 15);
    }
}

// The value passed through single precision in old files: numpy's float32
// gives the reference, saturated at the ends of the 32-bit range.
TEST(CompositionRepairsTest, AdjustmentValueRoundTripMatchesFloat32)
{
    // A float32 has 24 significant bits, so every whole number up to 2^24 fits exactly; from there
    // to 2^25 only even numbers do, and from 2^25 to 2^26 only multiples of 4.
    constexpr qint32 two24 = 1 << 24;
    // 2^24 + 1 is a tie and goes to the even neighbour 2^24, while 2^24 + 3 goes to 2^24 + 4. Just
    // below 2^31 the step is 128: 2147483583 falls to 2147483520, and 2147483584 is a tie that
    // rounds up to 2^31 and is cut to 2147483647.
    const std::vector<qint32> values = {
        0,
        1,
        -1,
        65535,
        two24 - 1,
        two24,
        two24 + 1,
        two24 + 2,
        two24 + 3,
        -two24,
        -(two24 + 1),
        -(two24 + 3),
        2 * two24 + 3,
        2 * two24 + 6,
        123456789,
        -987654321,
        2147483520,
        2147483583,
        2147483584,
        std::numeric_limits<qint32>::max(),
        std::numeric_limits<qint32>::min(),
        -2147483583,
    };
    RepairDatabase database;
    // The index serves as the second key part, so the adjustments come back in the order of values
    // and can be compared by position.
    for (std::size_t i = 0; i < values.size(); ++i)
        database.legacy().embeddedAdjustments[{0, qint32(i)}] = legacyAdjustment(values[i]);
    database.runGuarded(171, {&makeLegacyAdjustments});

    // Scaling by 1/65536 and back is exact in binary floating point here, so the loss comes from
    // the conversion to float32. Python's integers are unbounded, so the last line has to clamp
    // 2^31 into the 32-bit range itself.
    static const char *script = R"(
import sys
import numpy as np
for text in sys.argv[1:]:
    v = np.float32(np.int32(int(text)))
    r = int(v * np.float32(1.0 / 65536.0) * np.float32(65536.0))
    print(max(-2**31, min(2**31 - 1, r)))
)";
    // What follows the script text lands in sys.argv[1:], so the negative numbers are not taken
    // for interpreter options.
    QStringList arguments{"-c", script};
    for (const qint32 value : values)
        arguments << QString::number(value);
    // The system interpreter, which the Debian numpy package serves.
    const OrvelloTest::ToolResult numpy = OrvelloTest::runTool("/usr/bin/python3", arguments);
    ASSERT_EQ(numpy.exitCode, 0) << numpy.errors.toStdString();
    const QStringList reference = QString::fromUtf8(numpy.output).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(reference.size(), qsizetype(values.size()));

    const auto adjustments = adjustmentsOf(database);
    ASSERT_EQ(adjustments.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(adjustments[i]->getRotation(), reference[qsizetype(i)].toInt()) << values[i];
        // Up to 2^24 in either direction the value must come back unchanged, a check that does not
        // depend on numpy.
        if (values[i] >= -two24 && values[i] <= two24) {
            EXPECT_EQ(adjustments[i]->getRotation(), values[i]);
        }
    }
    // Past 2^24 the low bits go.
    EXPECT_EQ(adjustments[6]->getRotation(), two24);
    EXPECT_EQ(adjustments[8]->getRotation(), two24 + 4);
}

} // namespace
