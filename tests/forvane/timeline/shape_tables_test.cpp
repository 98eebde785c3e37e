/*
 * Checks three kinds of shape table, crossfade paths, effect tables and dimmer curves: their
 * stored form, built-in contents, integer look-ups and creation as defaults in a database.
 * Contents are compared as lists of 64-bit numbers, so that the differing entry types share the
 * same checks, and many exact values come from a test data file. The later tests cover the repair
 * of one old effect table and the filling of ids that are free or hold a record of the wrong
 * class.
 */
#include "shape_table_database.h"

#include "forvane/timeline/shape_tables.h"
#include "record_kit/enum_names.h"
#include "talvik_core/archive/edit_transaction.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Forvane;
using OrvelloTest::StreamForm;

namespace {

// The record is taken by reference so that a built-in one, made for the
// call, lives while its table is copied.
template<class Record>
std::vector<qint64> entriesOf(const Record &record)
{
    // The 64-bit result holds the byte entries of a dimmer curve and the signed 32-bit entries of
    // the other tables alike, so they can be compared directly.
    const auto &table = record.getTable();
    return {table.begin(), table.end()};
}

// The kind has to be spelt exactly: anything other than "crossfade" or "effect" is taken as a
// dimmer curve. The index is that of the built-in record within its kind.
std::vector<qint64> builtInEntries(const QString &kind, int index)
{
    if (kind == "crossfade")
        return entriesOf(builtInCrossfadePath(std::size_t(index)));
    if (kind == "effect")
        return entriesOf(builtInFxTable(std::size_t(index)));
    return entriesOf(builtInDimmerCurve(std::size_t(index)));
}

std::pair<qint64, qint64> lowestAndHighest(const std::vector<qint64> &table)
{
    const auto [lowest, highest] = std::ranges::minmax(table);
    return {lowest, highest};
}

// One negative entry among positive ones is enough to set off the repair of effect table 17, so
// the rest stays at a plain 100.
FxTable::Table tableWithNegativeEntry()
{
    FxTable::Table table{};
    table.fill(100);
    table[40] = -5;
    return table;
}

// The names of the records in the array by id, empty for a free slot and
// "(other)" for a record of another class.
template<class Record>
std::vector<QString> namesInArray(quint32 databaseId)
{
    std::vector<QString> names;
    // Looks only at the ids meant for built-in records; anything stored beyond them does not show
    // in the result.
    for (quint32 id = 0; id < Record::builtInCount; ++id) {
        const Archive::ObjectPtr object = Archive::getObject(Record::arrayId, id, databaseId);
        if (!object.isObject())
            names.emplace_back();
        else if (const auto *record = dynamic_cast<const Record *>(object.object()))
            names.push_back(record->getName());
        else
            names.emplace_back("(other)");
    }
    return names;
}

} // namespace

TEST(ShapeTablesTest, RoundTripKeepsNameAndEveryEntry)
{
    CrossfadePath::Table path{};
    FxTable::Table effect{};
    DimmerCurve::Table curve{};
    // One loop fills both tables, which relies on paths and effects having the same number of
    // entries. The path values start at -70000, beyond what 16 bits hold, and the effect values
    // alternate in sign: entry 2 is 4 and entry 3 is -9.
    for (std::size_t i = 0; i < path.size(); ++i) {
        path[i] = qint32(i * 1000) - 70000;
        effect[i] = qint32(i * i) * (i % 2 ? -1 : 1);
    }
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = quint8(255 - i);
    OrvelloTest::expectRoundTrip(CrossfadePath("Mine", path));
    OrvelloTest::expectRoundTrip(FxTable("Wobble", effect));
    OrvelloTest::expectRoundTrip(DimmerCurve("Reverse", curve));
    OrvelloTest::expectRoundTrip(CrossfadePath());
}

TEST(ShapeTablesTest, StoredFormIsTheNameThenTheBareEntries)
{
    DimmerCurve::Table curve{};
    curve[0] = 7;
    curve[255] = 9;
    OrvelloTest::RawBody expected;
    expected.tag(TypeCode::DimmerCurve).put(QString("Lamp"));
    // No count goes before the entries and each is a single byte, so the table length is itself
    // part of the format and cannot change without breaking stored records.
    for (quint8 entry : curve)
        expected.put(entry);
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, DimmerCurve("Lamp", curve)).toHex(),
              expected.bytes().toHex());
}

// The expected entries are kept as test data: one entry or a first-last
// range with the value it must hold.
TEST(ShapeTablesTest, BuiltInTablesHoldTheirFixedEntries)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/shape_table_entries.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream lines(&file);
    int checked = 0;
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = line.split('\t');
        // The columns are kind, index, entries and value. A malformed line ends the test here,
        // before the fields are read by position.
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        const std::vector<qint64> table = builtInEntries(fields[0], fields[1].toInt());
        // A range such as "3-9" splits into 3 and 9, while a single "7" gives a list of one whose
        // front and back are both 7, so the loop runs once.
        const QStringList range = fields[2].split('-');
        const int first = range.front().toInt();
        const int last = range.back().toInt();
        for (int entry = first; entry <= last; ++entry) {
            EXPECT_EQ(table.at(std::size_t(entry)), fields[3].toLongLong())
                << fields[0].toStdString() << " " << fields[1].toStdString() << " entry " << entry;
            ++checked;
        }
    }
    // Without this, a data file holding nothing but comments or blank lines would pass.
    EXPECT_GT(checked, 0);
}

TEST(ShapeTablesTest, BuiltInShapes)
{
    // Equal neighbours count as rising. The bound last is the index of the final entry to compare,
    // not a count, since t[i + 1] is read: 127 covers 128 entries and 255 covers 256.
    const auto rising = [](const std::vector<qint64> &t, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            if (t[i + 1] < t[i])
                return false;
        }
        return true;
    };
    for (int path : {0, 4, 5, 6, 12, 13})
        EXPECT_TRUE(rising(builtInEntries("crossfade", path), 0, 127)) << "crossfade path " << path;
    const auto overshoot = builtInEntries("crossfade", 7);
    EXPECT_TRUE(rising(overshoot, 0, 112));
    // The peak is about a tenth above the 65535 at which the linear path ends, so path entries
    // must not be clamped to 16 bits.
    EXPECT_EQ(std::ranges::max(overshoot), 72083);
    EXPECT_EQ(builtInEntries("effect", 15), builtInEntries("crossfade", 0));
    for (int effect : {7, 8, 9})
        EXPECT_EQ(lowestAndHighest(builtInEntries("effect", effect)), (std::pair<qint64, qint64>{0, 131072}));
    const auto irregular = builtInEntries("effect", 17);
    EXPECT_EQ(lowestAndHighest(irregular), (std::pair<qint64, qint64>{0, 65241}));
    EXPECT_EQ(std::ranges::max(builtInEntries("effect", 14)), 65529);
    EXPECT_EQ(std::ranges::max(builtInEntries("effect", 16)), 65522);

    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(builtInEntries("dimmer", 0)[i], i);
        // Curves 2 and 3 are linear with a floor: input 0 gives 12 or 25, about 5 or 10 percent of
        // 255, and inputs above the floor pass unchanged.
        EXPECT_EQ(builtInEntries("dimmer", 2)[i], std::max(12, i));
        EXPECT_EQ(builtInEntries("dimmer", 3)[i], std::max(25, i));
    }
    for (int curve : {4, 5, 6, 7})
        EXPECT_TRUE(rising(builtInEntries("dimmer", curve), 0, 255)) << "dimmer curve " << curve;
}

TEST(ShapeTablesTest, BuiltInNames)
{
    const std::vector<QString> paths = {
        "Default",   "Linear",       "Start",      "End",          "Braked",     "Accelerated",  "Damped",
        "Overshoot", "Col At Start", "Col At End", "Int At Start", "Int At End", "Colour First", "Intensity First"};
    // The list is read by index, so it needs a name for each path up to builtInCount, in id order.
    for (std::size_t i = 0; i < CrossfadePath::builtInCount; ++i)
        EXPECT_EQ(builtInCrossfadePath(i).getName(), paths[i]);
    const std::vector<QString> effects = {"None", "Square", "Triangle", "Sawtooth", "Sine", "Cosine"};
    // Only the first six effect tables have a name; the ones after them are expected to return an
    // empty string.
    for (std::size_t i = 0; i < FxTable::builtInCount; ++i)
        EXPECT_EQ(builtInFxTable(i).getName(), i < effects.size() ? effects[i] : QString());
    const std::vector<QString> curves = {"Linear",     "NonDim", "5% Preheat", "10% Preheat",
                                         "Accelerate", "Brake",  "Damped",     "Square Law"};
    for (std::size_t i = 0; i < DimmerCurve::builtInCount; ++i)
        EXPECT_EQ(builtInDimmerCurve(i).getName(), curves[i]);
    // The eight curves have the indices 0 to 7, so 8 is the first one without a name.
    EXPECT_EQ(dimmerCurveName(8), "Unknown");
}

TEST(ShapeTablesTest, LookUps)
{
    const CrossfadePath linear = builtInCrossfadePath(1);
    EXPECT_EQ(linear.lookup(0), 0);
    EXPECT_EQ(linear.lookup(32768), 32768);
    EXPECT_EQ(linear.lookup(65535), 65535);
    // Path 2 gives the new value already at position 0, and path 3 still gives the old one at
    // 65535, so neither moves with the position.
    for (int position : {0, 1, 20000, 65535}) {
        EXPECT_EQ(builtInCrossfadePath(2).apply(100, 200, position), 200);
        EXPECT_EQ(builtInCrossfadePath(3).apply(100, 200, position), 100);
    }
    // A fade downwards uses the same path: half of the way from 200 to 100 is 150.
    EXPECT_EQ(linear.apply(200, 100, 32768), 150);

    // Rounding is towards minus infinity after adding the half, also for
    // negative values.
    FxTable::Table halves{};
    halves[0] = -3;
    halves[1] = 0;
    const FxTable negative("", halves);
    // A size of 65536 stands for one, so the entry -3 comes back unchanged.
    EXPECT_EQ(negative.lookup(65536, 0), -3);
    // Here -3 / 65536 plus the half is just under 0.5, and rounding down gives 0 rather than -1.
    EXPECT_EQ(negative.lookupStep(1, 0), 0);
    EXPECT_EQ(negative.lookupStep(3 * 65536 / 2, 0), -4) << "-4.5 rounds up to -4";
    const FxTable square = builtInFxTable(1);
    EXPECT_EQ(square.lookupStep(32768, 600), 32768);
    EXPECT_EQ(square.lookupStep(32768, 0), 0);
    // Nearly half way between entries 0 and 1, then scaled by half.
    EXPECT_EQ(square.lookup(65536, 258), 32766);
    // The numbers fit a table position of phase * 127 / 65536: 258 * 127 is 32766, just under half
    // of the way from entry 0 to entry 1. Size 32768 then halves 32766 to 16383.
    EXPECT_EQ(square.lookup(32768, 258), 16383);

    const DimmerCurve linearCurve = builtInDimmerCurve(0);
    // Inputs outside 0 to 255 are clamped to the nearest end and do not wrap around.
    EXPECT_EQ(linearCurve.lookup8(300), 255);
    EXPECT_EQ(linearCurve.lookup8(-1), 0);
    EXPECT_EQ(linearCurve.lookup8(77), 77);
    // The 8-bit entry 12 is widened by a factor of 257, giving 3084. The same factor turns 255
    // into exactly 65535, so full stays full in the loop below.
    EXPECT_EQ(builtInDimmerCurve(2).lookup16(0), 3084);
    for (std::size_t curve = 0; curve < DimmerCurve::builtInCount; ++curve)
        EXPECT_EQ(builtInDimmerCurve(curve).lookup16(65535), 65535);
    EXPECT_EQ(linearCurve.lookup16(32768), 32768);
}

TEST(ShapeTablesTest, EffectTable17OfSomeOldVersionsIsRepaired)
{
    struct Case
    {
        quint16 version;
        quint32 id;
        bool negative;
        bool repaired;
    };
    // The repair needs three things at once: a matching version, id 17 and a negative entry. In
    // these rows 110, 111, 120, 122 and 124 match, while 112 to 119 and 125 onwards do not. The
    // last two rows take a matching version and break one of the other conditions each, with id 16
    // and with a table free of negative entries.
    const Case cases[] = {
        {110, 17, true, true},  {111, 17, true, true},  {112, 17, true, false}, {115, 17, true, false},
        {119, 17, true, false}, {120, 17, true, true},  {122, 17, true, true},  {124, 17, true, true},
        {125, 17, true, false}, {780, 17, true, false}, {110, 16, true, false}, {110, 17, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " id " << c.id);
        FxTable::Table stored{};
        stored.fill(100);
        if (c.negative)
            stored = tableWithNegativeEntry();
        // The id is handed over along with the stream because it is not among the stored fields,
        // yet the repair depends on it.
        const auto read = OrvelloTest::readOldObject<FxTable>(StreamForm::Binary, c.version,
                                                              [&](OutStream &out) {
                                                                  out.writeString("Stored");
                                                                  for (qint32 entry : stored)
                                                                      out.writeInt32(entry);
                                                              },
                                                              {{0, c.id}});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getName(), "Stored");
        // The repair puts the built-in table in place of the stored one but leaves the stored
        // name, as the check above shows.
        EXPECT_EQ(read->getTable(), c.repaired ? builtInFxTable(17).getTable() : stored);
    }
}

TEST(ShapeTablesTest, DefaultsAreMadeOnlyWhereMissing)
{
    TimelineTest::ScopedShapeDatabase database;
    const quint32 id = database.id();
    CrossfadePath::Table flat{};
    flat.fill(5);
    database.commit(CrossfadePath::arrayId, CrossfadePath("Mine", flat), 3);
    // A record of another class under a built-in id is replaced.
    database.commit(CrossfadePath::arrayId, FxTable("Stray", {}), 6);
    // So is a removed one.
    database.commit(CrossfadePath::arrayId, CrossfadePath("Gone", flat), 9);
    {
        // The removal is committed on its own, so that id 9 is already free when the defaults are
        // made in a later transaction.
        Archive::EditTransaction transaction(id);
        Archive::removeObject(CrossfadePath::arrayId, Archive::getObject(CrossfadePath::arrayId, 9, id), id);
        transaction.commit();
    }
    // Every effect table but 5 is present already, under its own name.
    for (quint32 i = 0; i < FxTable::builtInCount; ++i) {
        // These names differ from the built-in ones, so a table that was wrongly overwritten would
        // show up.
        if (i != 5)
            database.commit(FxTable::arrayId, FxTable(QString("Own %1").arg(i), {}), i);
    }

    {
        Archive::EditTransaction transaction(id);
        createDefaultCrossfadePaths(id);
        createDefaultFxTables(id);
        createDefaultDimmerCurves(id);
        transaction.commit();
    }

    std::vector<QString> expectedPaths;
    // Only id 3 held a path that must stay. Ids 6 and 9, with the stray effect table and the
    // removed path, are expected to hold the built-in ones again.
    for (std::size_t i = 0; i < CrossfadePath::builtInCount; ++i)
        expectedPaths.push_back(i == 3 ? "Mine" : builtInCrossfadePath(i).getName());
    EXPECT_EQ(namesInArray<CrossfadePath>(id), expectedPaths);
    const auto kept = Archive::getConstObject<CrossfadePath>(3, id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getTable(), flat);
    const auto made = Archive::getConstObject<CrossfadePath>(4, id);
    ASSERT_TRUE(made);
    // Id 4 was never filled by the test, so this compares a whole newly made default with its
    // built-in source.
    EXPECT_EQ(*made, builtInCrossfadePath(4));

    EXPECT_EQ(Archive::getArrayObjectCount(FxTable::arrayId, id), FxTable::builtInCount);
    const auto cosine = Archive::getConstObject<FxTable>(5, id);
    ASSERT_TRUE(cosine);
    EXPECT_EQ(cosine->getName(), "Cosine");
    EXPECT_EQ(cosine->getTable(), builtInFxTable(5).getTable());
    EXPECT_EQ(Archive::getConstObject<FxTable>(4, id)->getName(), "Own 4");

    // No curve was stored beforehand, so all of them have to come from createDefaultDimmerCurves.
    std::vector<QString> curves;
    for (std::size_t i = 0; i < DimmerCurve::builtInCount; ++i)
        curves.push_back(builtInDimmerCurve(i).getName());
    EXPECT_EQ(namesInArray<DimmerCurve>(id), curves);

    // A second run finds nothing missing.
    const auto sequenceBefore = Archive::getObject(CrossfadePath::arrayId, 4, id).getSequence();
    {
        Archive::EditTransaction transaction(id);
        createDefaultCrossfadePaths(id);
        transaction.commit();
    }
    // An unchanged sequence number shows that the record was not written again, which comparing
    // its contents could not tell.
    EXPECT_EQ(Archive::getObject(CrossfadePath::arrayId, 4, id).getSequence(), sequenceBefore);
}
