/*
 * Tests a group of small view states, together with the BrowserModelPath value that the browser
 * state keeps in a set. For the states they cover defaults, round trips, exact stored bytes and
 * reading of older formats, where a field that the version lacks must end up with a defined value.
 * For the paths they cover ordering, access to elements and the search for particular kinds of
 * element. The group search needs a database, so it runs in a fixture of its own, while the other
 * tests work on plain values.
 */
#include "../project/record_test_support.h"

#include "forvane/group/group.h"
#include "forvane/view_states/other_view_states.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

// Writes a body through the callback and reads it into a newly made state under the same version
// number. The callback must itself leave out the fields that the version lacks. Since the state
// starts out new, a field that is not read shows its default.
template<class T>
std::unique_ptr<T> readBody(const std::function<void(OutStream &)> &write, quint16 version)
{
    const QByteArray body = writeBody(Form::Binary, write, version);
    auto state = std::make_unique<T>();
    state->read(*openBody(Form::Binary, body, version));
    return state;
}

// The position in the list is the bit index, so {1, 0, 1} sets bits 0 and 2.
BitSet bits(std::initializer_list<int> values)
{
    BitSet result;
    for (int value : values)
        result.push_back(value != 0);
    return result;
}

TEST(OtherViewStatesTest, Defaults)
{
    const BrowserState browser;
    EXPECT_TRUE(browser.paths.empty());
    EXPECT_EQ(browser.firstFactor, 1.0);
    EXPECT_EQ(browser.secondFactor, 4.0);
    EXPECT_TRUE(browser.option);

    const PatchViewState patch;
    EXPECT_EQ(patch.columnWidth(1), 150);
    EXPECT_EQ(patch.columnWidth(6), 175);
    // 200 is the width for a column without an entry. Column 1 falls back to it too once a read
    // has replaced the default entries.
    EXPECT_EQ(patch.columnWidth(2), 200);

    const ScheduleViewState schedule;
    EXPECT_EQ(schedule.mode, 1);
    // The lowest qint64 is the starting value, so 0 remains usable as a real one.
    EXPECT_EQ(schedule.timeValue, std::numeric_limits<qint64>::min());
    EXPECT_EQ(schedule.legacyValue, 0.0);

    // The ids are compared by position: the first is expected to be 0, the second 1, the third 4
    // and so on.
    EXPECT_EQ((std::array{ColourDataState::objectId, BrowserState::objectId, ReportWidgetState::objectId,
                          ExportWizardState::objectId, PatchViewState::objectId, ScheduleViewState::objectId,
                          PlanItemMaskState::objectId}),
              (std::array<quint32, 7>{0, 1, 4, 5, 11, 12, 14}));
}

// The values are picked from the edges of their types, such as ids above 16 bits and elements with
// all 64 bits set, so that a field stored too narrow would not come back equal.
TEST(OtherViewStatesTest, RoundTrips)
{
    ColourDataState colours;
    colours.firstIdList = {1, -2};
    colours.secondIdList = {70000};
    expectRoundTrip(colours);

    BrowserState browser;
    browser.paths = {BrowserModelPath::fromElements({1, 2}), BrowserModelPath::fromElements({0xFFFFFFFFFFFFFFFFull})};
    browser.setFactors(0.25, 8.5);
    browser.option = false;
    expectRoundTrip(browser);

    ReportWidgetState report;
    // An empty table comes before a filled one, so a table without entries has to keep its place
    // in the vector.
    report.tables = {{}, {{3, {4, 5}}, {0xFFFFFFFFu, {0, 1}}}};
    expectRoundTrip(report);

    ExportWizardState exportWizard;
    exportWizard.setTextSet(2, {"b", "a", "ü"});
    exportWizard.setTextSet(9, {});
    expectRoundTrip(exportWizard);

    PatchViewState patch;
    patch.setColumnWidth(2, -4);
    expectRoundTrip(patch);

    ScheduleViewState schedule;
    schedule.mode = 3;
    schedule.setFirstBit(10, true);
    schedule.setSecondBit(0, true);
    // The length is given because the data starts with a zero byte. Without it the constructor
    // would stop there and yield an empty array.
    schedule.layoutData = QByteArray("\x00\x01\xFF", 3);
    expectRoundTrip(schedule);

    PlanItemMaskState mask;
    mask.itemIds = {0, 5, 0xFFFFFFFFu};
    expectRoundTrip(mask);

    // Cloning through the base pointer checks that each class returns a full copy of itself that
    // can still be written and read.
    for (const Archive::ObjectBase *state : std::initializer_list<const Archive::ObjectBase *>{
             &colours, &browser, &report, &exportWizard, &patch, &schedule, &mask})
        expectRoundTrip(*state->clone());
}

// Spells out the bytes behind the states. A round trip alone would still pass if write() and
// read() changed in the same way, but files already stored would then no longer fit.
TEST(OtherViewStatesTest, StoredLayouts)
{
    BrowserState browser;
    browser.paths = {BrowserModelPath::fromElements({0x0102})};
    ReportWidgetState report;
    report.tables = {{{7, {8, 9}}}};
    ExportWizardState exportWizard;
    exportWizard.setTextSet(4, {"x"});
    PatchViewState patch;
    // Assigning the map drops the default entries, so a single entry is expected in the stream.
    patch.columnWidths = {{2, 30}};
    ScheduleViewState schedule;
    schedule.firstBits = bits({1, 0, 1});
    // The value is set here but missing from the expected bytes below: the current format no
    // longer stores it.
    schedule.legacyValue = 5;
    schedule.layoutData = "ab";

    struct Case
    {
        const char *name;
        const Archive::ObjectBase *state;
        std::function<void(OutStream &)> expected;
    };
    const Case cases[] = {
        {"browser", &browser,
         [](OutStream &out) {
             out.writeFramed(TypeCode::Set, [&] {
                 out.writeUInt32(1);
                 // The element 0x0102 takes eight bytes with the lowest first: 02, 01 and six
                 // zeros. The length is explicit because of those zeros.
                 out.writeFramed(TypeCode::BrowserModelPath,
                                 [&] { out.writeByteArray(QByteArray("\x02\x01\0\0\0\0\0\0", 8)); });
             });
             out.writeDouble(1.0).writeDouble(4.0).writeBool(true);
         }},
        {"report", &report,
         [](OutStream &out) {
             out.writeFramed(TypeCode::Vector, [&] {
                 out.writeUInt32(1);
                 out.writeFramed(TypeCode::Map, [&] {
                     // The nesting is one table, holding one entry with key 7, whose value is the
                     // pair of 8 and 9.
                     out.writeUInt32(1).writeUInt32(7);
                     out.writeFramed(TypeCode::Pair, [&] { out.writeUInt32(8).writeUInt32(9); });
                 });
             });
         }},
        {"export", &exportWizard,
         [](OutStream &out) {
             out.writeFramed(TypeCode::Map, [&] {
                 out.writeUInt32(1).writeUInt32(4);
                 out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(1).writeString("x"); });
             });
         }},
        {"patch", &patch,
         [](OutStream &out) {
             // The column is stored in 16 bits and its width as a signed 32-bit number.
             out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(1).writeUInt16(2).writeInt32(30); });
         }},
        {"schedule: no legacy value, no time", &schedule,
         [&](OutStream &out) {
             // The mode was not set above, so it is the default 1. The second bits are empty but
             // still take their place between the first bits and the layout data.
             out.writeUInt8(1).writeBitVector(bits({1, 0, 1})).writeBitVector(BitSet()).writeByteArray("ab");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through writeBody(), so whatever it adds around the fields is equal and a
        // difference lies in the fields themselves.
        EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { c.state->write(out); }),
                  writeBody(Form::Binary, c.expected));
    }
}

TEST(OtherViewStatesTest, BrowserFactorsByFormat)
{
    struct Case
    {
        quint16 version;
        double first;
        double second;
        bool option;
    };
    // At 524 neither factor is stored and the defaults 1.0 and 4.0 stay. From 525 to 752 there is
    // one number, and it serves as both factors, hence 0.5 twice. From 753 the second has its own
    // value of 2.0, and from 760 the option is stored as well.
    const Case cases[] = {
        {524, 1.0, 4.0, true}, {525, 0.5, 0.5, true}, {600, 0.5, 0.5, true},  {752, 0.5, 0.5, true},
        {753, 0.5, 2.0, true}, {759, 0.5, 2.0, true}, {760, 0.5, 2.0, false}, {currentVersion, 0.5, 2.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto state = readBody<BrowserState>(
            [&](OutStream &out) {
                out.writeFramed(TypeCode::Set, [&] {
                    // A repeated path is kept once.
                    out.writeUInt32(3);
                    // The order 9, 1, 9 is neither sorted nor free of repeats, yet the set must
                    // end up as 1 and 9.
                    for (quint64 element : {9ull, 1ull, 9ull})
                        out.writeFramed(TypeCode::BrowserModelPath,
                                        [&] { out.writeByteArray(BrowserModelPath::fromElements({element}).bytes()); });
                });
                if (c.version >= 525)
                    out.writeDouble(0.5);
                if (c.version >= 753)
                    out.writeDouble(2.0);
                if (c.version >= 760)
                    out.writeBool(false);
            },
            c.version);
        EXPECT_EQ(state->paths, (std::set{BrowserModelPath::fromElements({1}), BrowserModelPath::fromElements({9})}));
        EXPECT_EQ(state->firstFactor, c.first);
        EXPECT_EQ(state->secondFactor, c.second);
        EXPECT_EQ(state->option, c.option);
    }
}

TEST(OtherViewStatesTest, ScheduleFieldsByFormat)
{
    struct Case
    {
        quint16 version;
        bool legacy;
        bool second;
        bool layout;
    };
    // The legacy number is stored up to 382, the second bits from 381 and the layout data from
    // 385. Versions 381 and 382 carry both of the first two, so the reader has to test each field
    // on its own.
    const Case cases[] = {{380, true, false, false},          {381, true, true, false},  {382, true, true, false},
                          {383, false, true, false},          {384, false, true, false}, {385, false, true, true},
                          {currentVersion, false, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto state = readBody<ScheduleViewState>(
            [&](OutStream &out) {
                out.writeUInt8(4);
                // The legacy number lies between the mode and the first bits. A reader that failed
                // to consume it would take its bytes for the bits.
                if (c.legacy)
                    out.writeDouble(2.5);
                out.writeBitVector(bits({0, 1}));
                if (c.second)
                    out.writeBitVector(bits({1}));
                if (c.layout)
                    out.writeByteArray("xyz");
            },
            c.version);
        EXPECT_EQ(state->mode, 4);
        EXPECT_EQ(state->legacyValue, c.legacy ? 2.5 : 0.0);
        EXPECT_EQ(state->firstBits, bits({0, 1}));
        EXPECT_EQ(state->secondBits, c.second ? bits({1}) : BitSet());
        EXPECT_EQ(state->layoutData, c.layout ? QByteArray("xyz") : QByteArray());
    }
}

TEST(OtherViewStatesTest, ScheduleBits)
{
    ScheduleViewState state;
    state.firstBits = bits({0, 0, 0, 0, 0, 0, 0, 0});
    // Clearing a bit past the end does not grow the set: it stays at 8 bits, since an absent bit
    // already reads as false.
    state.setFirstBit(500, false);
    EXPECT_EQ(state.firstBits.size(), 8u);
    // A negative index is ignored when setting and reads as false below.
    state.setFirstBit(-1, true);
    EXPECT_EQ(state.firstBits, bits({0, 0, 0, 0, 0, 0, 0, 0}));
    state.setFirstBit(3, true);
    EXPECT_TRUE(state.firstBit(3));
    state.setFirstBit(3, false);
    EXPECT_FALSE(state.firstBit(3));
    EXPECT_FALSE(state.firstBit(900));
    EXPECT_FALSE(state.firstBit(-1));

    // Setting a bit past the end grows the set just far enough: index 20 gives 21 bits, and the
    // new ones below it are false.
    state.setSecondBit(20, true);
    EXPECT_EQ(state.secondBits.size(), 21u);
    EXPECT_TRUE(state.secondBit(20));
    EXPECT_FALSE(state.secondBit(19));

    // The time is not part of the stored bytes, so a round trip could not notice if clone() lost
    // it. It is checked directly instead.
    state.timeValue = 77;
    const auto copy = state.clone();
    EXPECT_EQ(dynamic_cast<const ScheduleViewState &>(*copy).timeValue, 77);
}

TEST(OtherViewStatesTest, StoredColumnWidthsReplaceTheDefaults)
{
    const auto state = readBody<PatchViewState>(
        [](OutStream &out) {
            out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(1).writeUInt16(2).writeInt32(90); });
        },
        currentVersion);
    EXPECT_EQ(state->columnWidth(2), 90);
    // A new state gives 150 here. The stored map has no entry for column 1, and the default entry
    // must not survive the read.
    EXPECT_EQ(state->columnWidth(1), 200);
    EXPECT_EQ(state->columnWidths.size(), 1u);
}

// BrowserState keeps its paths in a set, so the ordering decides both their sequence and which of
// them count as the same.
TEST(OtherViewStatesTest, BrowserModelPathOrder)
{
    const auto path = [](std::vector<quint64> elements) { return BrowserModelPath::fromElements(elements); };
    // A path sorts before a longer one that begins with it, even when the extra element is 0.
    EXPECT_LT(path({5}), path({5, 0}));
    EXPECT_LT(path({}), path({0}));
    // Unsigned, element by element, whatever the byte order.
    EXPECT_LT(path({1}), path({0x8000000000000000ull}));
    // Stored with the low byte first, these begin with FF and 00. Comparing the raw bytes would
    // give the opposite answer.
    EXPECT_LT(path({0xFF}), path({0x100}));
    // The first difference decides, so 2 against 3 settles it and the 9 no longer counts.
    EXPECT_LT(path({2, 9}), path({3, 0}));
    EXPECT_EQ(path({4, 4}) <=> path({4, 4}), std::strong_ordering::equal);
    EXPECT_EQ(path({0x0102030405060708ull}).bytes(), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(path({7, 8}).elements(), (std::vector<quint64>{7, 8}));
    // One byte is less than a whole element, but the two paths must still differ. If they compared
    // equal, a set would drop one of them.
    EXPECT_NE(BrowserModelPath(QByteArray("\x01", 1)) <=> BrowserModelPath(QByteArray("\x02", 1)),
              std::strong_ordering::equal);
}

TEST(OtherViewStatesTest, BrowserModelPathElements)
{
    BrowserModelPath path;
    EXPECT_EQ(path.size(), 0);
    // An empty path answers 0 instead of failing. A caller that must tell this from a stored 0 has
    // to look at size().
    EXPECT_EQ(path.last(), 0u);
    EXPECT_EQ(path.at(0), 0u);
    path.append(0x0102030405060708ull);
    path.append(21);
    path.append(0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(path, BrowserModelPath::fromElements({0x0102030405060708ull, 21, 0xFFFFFFFFFFFFFFFFull}));
    // Stored little-endian whatever the machine.
    EXPECT_EQ(path.bytes().left(8), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(path.size(), 3);
    EXPECT_EQ(path.at(1), 21u);
    EXPECT_EQ(path.at(3), 0u);
    EXPECT_EQ(path.at(-1), 0u);
    EXPECT_EQ(path.last(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_TRUE(path.contains(21));
    // All 64 bits count.
    EXPECT_FALSE(path.contains(0x0102030405060709ull));
    // The low 32 bits of this number are 21, so a comparison cut to 32 bits would wrongly find it.
    EXPECT_FALSE(path.contains(0x100000000000015ull));
    EXPECT_EQ(path.findKind21(), 21u);

    path.removeLast(2);
    EXPECT_EQ(path, BrowserModelPath::fromElements({0x0102030405060708ull}));
    EXPECT_EQ(path.findKind21(), 0u);
    path.removeLast(0);
    EXPECT_EQ(path.size(), 1);
    // Asking for more elements than there are empties the path.
    path.removeLast(5);
    EXPECT_EQ(path, BrowserModelPath());

    // A stray trailing part is no element, and goes with the removal.
    BrowserModelPath stray(QByteArray(8, '\x15') + QByteArray("\x15", 1));
    EXPECT_EQ(stray.size(), 1);
    EXPECT_EQ(stray.at(1), 0u);
    stray.removeLast(1);
    EXPECT_TRUE(stray.bytes().isEmpty());
}

// 0x115, 0x2115 and 0x215 all end in 0x15, which is 21. The first of them is returned whole, upper
// bits included.
TEST(OtherViewStatesTest, BrowserModelPathFindsTheFirstKind21)
{
    const BrowserModelPath path = BrowserModelPath::fromElements({3, 0x115, 0x2115, 0x215});
    // Kind is the low byte alone.
    EXPECT_EQ(path.findKind21(), 0x115u);
}

// Supplies a database with a group array for findGroupEntry(), which looks at the stored group
// behind an element to decide whether to skip it.
class BrowserModelPathGroupTest : public ::testing::Test
{
protected:
    static const Archive::ArraySchema *schema()
    {
        // The table is static because the function returns a pointer to it. The kSchemaEnd row
        // closes the list.
        static const Archive::ArraySchema table[] = {
            {Group::arrayId, 0, "group", 1024},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // Kind 3, group number high byte in byte 1, low byte in byte 2, other
    // bytes free to carry anything.
    static quint64 groupElement(quint16 number, quint64 upper = 0)
    {
        // For example, number 0x1234 with upper 7 gives 0x07341203: kind 03 lowest, then 12, then
        // 34, then the 7.
        return 3u | quint64(number >> 8) << 8 | quint64(number & 0xFF) << 16 | upper << 24;
    }

    // findGroupEntry() is given no database, so the groups committed here have to be reachable
    // without one, hence Default::Become.
    OrvelloTest::ScopedDatabase database{OrvelloTest::projectDatabaseFormat("browser", currentVersion), schema(),
                                         Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(BrowserModelPathGroupTest, FindGroupEntrySkipsGroupsTheBrowserDoesNotShow)
{
    Group members;
    database.commit(Group::arrayId, members, 0x0105);
    Group modelGroup;
    // The model key is what sets this group apart from the plain one at 0x0105 and makes the
    // search pass over it.
    modelGroup.setFixtureModelKey(FixtureModelKey::make(1, 2, 3));
    database.commit(Group::arrayId, modelGroup, 0x0204);

    EXPECT_EQ(BrowserModelPath::elementGroupNumber(groupElement(0x1234, 7)), 0x1234);

    // A found entry is returned as the whole element, upper bytes included, and 0 means none. The
    // pairs 2 and 3, and 0xFFFB and 0xFFFC, mark the edges of the built-in numbers at both ends.
    // Numbers such as 3 and 0x0999 have no group in the database and are still returned.
    const struct
    {
        std::vector<quint64> elements;
        quint64 found;
    } cases[] = {
        {{}, 0},
        {{groupElement(0x0105)}, groupElement(0x0105)},
        // Built-in groups.
        {{groupElement(2), groupElement(0xFFFC), groupElement(0xFFFF), groupElement(0)}, 0},
        {{groupElement(2), groupElement(3)}, groupElement(3)},
        {{groupElement(0xFFFB)}, groupElement(0xFFFB)},
        // A fixture-model group is skipped; an unknown number passes.
        {{groupElement(0x0204), groupElement(0x0999, 5)}, groupElement(0x0999, 5)},
        // Byte 1 is the high byte: 0x040203 names the fixture-model group
        // 0x0204, the swapped 0x020403 the unknown 0x0402.
        {{0x040203}, 0},
        {{0x020403}, 0x020403},
        // Not kind 3.
        {{0x010504, 21}, 0},
    };
    for (const auto &c : cases) {
        const BrowserModelPath path = BrowserModelPath::fromElements(c.elements);
        EXPECT_EQ(path.findGroupEntry(), c.found) << path.bytes().toHex().constData();
    }
}

TEST(OtherViewStatesTest, ReadingReplacesTheContainers)
{
    ReportWidgetState report;
    report.tables = {{{1, {1, 1}}}};
    ExportWizardState exportWizard;
    exportWizard.setTextSet(1, {"old"});
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) {
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::Map, [&] {
                out.writeUInt32(2);
                // Key 6 is written twice, first with the pair 3 and 6, then with 4 and 8. The
                // later pair must win.
                for (quint32 value : {3u, 4u}) {
                    out.writeUInt32(6);
                    out.writeFramed(TypeCode::Pair, [&] { out.writeUInt32(value).writeUInt32(value * 2); });
                }
            });
        });
    });
    report.read(*openBody(Form::Binary, body));
    // This has to hold before tables[0] is used below. A size of 1 also shows that the old table
    // was replaced and not added to.
    ASSERT_EQ(report.tables.size(), 1u);
    EXPECT_EQ(report.tables[0], (ReportTable{{6, {4, 8}}}));

    EXPECT_EQ(exportWizard.textSet(1), std::set<QString>{"old"});
    // Asking for a missing set returns an empty one without storing it, so the count below stays
    // at 1.
    EXPECT_TRUE(exportWizard.textSet(2).empty());
    EXPECT_EQ(exportWizard.textSets.size(), 1u);
}

} // namespace
