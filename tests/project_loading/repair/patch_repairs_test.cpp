/*
 * Puts project databases through the patch repairs and compares the universes that come out with
 * patches written by hand. Current objects are committed to the database, while data in an old
 * layout goes into database.legacy(); both must be in place before the run, since the steps turn
 * the second into entries of the first. The version handed to runGuarded decides whether a step
 * acts, so several tables hold versions on both sides of a limit. The last test starts from bytes
 * in an old format instead and goes through the real loader, with the repairs installed for its
 * duration.
 */
#include "repair_test_support.h"

#include "forvane/dali/dali_interface.h"
#include "forvane/dali/dali_test_schedule.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "forvane/project/remote_device.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/project_file_loader.h"
#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/numbered_name.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ProjectRepair;
using Forvane::PatchRecord;
using Forvane::Universe;
using RepairTest::RepairDatabase;

namespace {

// Stands for no object in three places here: a free DALI address, an element patch without a
// universe, and a universe without a controller.
constexpr quint32 none = 0xFFFFFFFFu;

// Takes the element and patch point before the channels, and covers channels start to start +
// count - 1. For instance entry(1, 0, 60, 4) ends on channel 63.
PatchRecord entry(quint32 element, quint32 patchPoint, quint16 start, quint16 count)
{
    PatchRecord record;
    record.targetId = element;
    record.position = patchPoint;
    record.index = start;
    record.span = count;
    return record;
}

// Unlike a patch entry this has no patch point, and its target is signed.
Forvane::HdyPatchRecord hdyEntry(qint32 target, quint16 start, quint16 count)
{
    Forvane::HdyPatchRecord record;
    record.targetId = target;
    record.index = start;
    record.span = count;
    return record;
}

// The one list serves for both id lists of the fixture. An empty list is allowed and gives a
// fixture that exists but has nothing to patch.
void commitFixture(RepairDatabase &database, quint32 id, const std::vector<quint32> &elements)
{
    Forvane::Fixture fixture;
    fixture.setElementIds(elements, elements);
    database.commit(fixture, id);
}

void commitUniverse(RepairDatabase &database, quint32 id, quint16 kind, quint32 number,
                    const std::vector<PatchRecord> &patch = {}, const std::vector<Forvane::HdyPatchRecord> &ranges = {})
{
    Universe universe(0, Universe::Address(kind, number));
    for (const PatchRecord &record : patch)
        universe.addPatchRecord(record);
    for (const Forvane::HdyPatchRecord &record : ranges)
        universe.addHdyPatchRecord(record);
    database.commit(universe, id);
}

// Every universe of the database as the repairs left it, by id.
std::map<quint32, Universe> universes(const RepairDatabase &database)
{
    // Copies the objects, so the result can be held and searched after the walk. Universes made by
    // a repair get ids the tests don't choose, which is why they are looked up by address number.
    std::map<quint32, Universe> found;
    for (auto walk = Archive::openArray<Universe>(database.id()); walk.advance();)
        found.emplace(walk.objectId(), *walk);
    return found;
}

// Passing none as the fixture makes a free address, which still uses up its place in the line's
// list.
LegacyStreamedData::Value400 daliAddress(quint32 fixtureId, quint64 patchPoint = 0)
{
    LegacyStreamedData::Value400 value;
    value.fixtureId = fixtureId;
    value.patchPoint = patchPoint;
    return value;
}

// The element is not part of the value: it is the key under which the value is stored in
// elementPatches.
LegacyStreamedData::Value129 elementPatch(quint32 universeId, quint64 patchPoint, quint16 start, quint16 count)
{
    LegacyStreamedData::Value129 value;
    value.universeId = universeId;
    value.patchPoint = patchPoint;
    value.startChannel = start;
    value.channelCount = count;
    return value;
}

// DALI lines 5 (a kind-3 controller's), 6 (nobody's), 7 (a DALI remote
// device's, on controller 2) and 8 (with a DALI universe of its own, id 0);
// fixtures 7 and 9 with their elements.
void commitDaliProject(RepairDatabase &database)
{
    Forvane::Controller panel;
    panel.setKind(3);
    panel.setAttachedId(5);
    database.commit(panel, 0);
    Forvane::Controller plain;
    plain.setKind(1);
    database.commit(plain, 2);
    Forvane::RemoteDevice device(Forvane::RDKey(106, 1));
    device.setValue(0, 7);
    device.setReference(2);
    database.commit(device, 0);
    for (quint32 line : {5u, 6u, 7u, 8u})
        database.commit(Forvane::DaliInterface(), line);
    // Object id 0 with address number 8: a step that mixed up the two would look for the wrong
    // line.
    commitUniverse(database, 0, Universe::Dali, 8);
    // Two elements, so that a test can tell the first one, 70, from the rest.
    commitFixture(database, 7, {70, 71});
    commitFixture(database, 9, {90});
}

TEST(DaliUniverseTest, LinesGetUniversesWithTheirOwnersUpToTheGuard)
{
    // 392 is the last version repaired and 393 the first left alone.
    struct Case
    {
        uint16_t version;
        bool repaired;
    } cases[] = {{393, false}, {392, true}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        commitDaliProject(database);
        database.legacy().daliPatches[8] = {daliAddress(9, 3)};
        // A patch kept for a line the file no longer holds makes nothing.
        database.legacy().daliPatches[77] = {daliAddress(9, 3)};
        database.runGuarded(c.version, {&addDaliUniverses});

        const std::map<quint32, Universe> made = universes(database);
        // Past the limit nothing is made, and the legacy address is not carried into the universe
        // that was there.
        if (!c.repaired) {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_TRUE(made.at(0).getPatchRecords().empty());
            continue;
        }
        ASSERT_EQ(made.size(), 4u);
        std::map<quint32, quint32> ownerByLine;
        for (const auto &[id, universe] : made) {
            EXPECT_EQ(universe.getKind(), Universe::Dali);
            ownerByLine[universe.getAddress().getNumber()] = universe.getControllerId();
        }
        // Line 8 keeps the universe it had, whose owner the file gave.
        const std::map<quint32, quint32> expected{{5, 0}, {6, none}, {7, 2}, {8, 0}};
        EXPECT_EQ(ownerByLine, expected);
        EXPECT_EQ(made.at(0).getPatchRecords(), Universe::PatchRecords{entry(90, 3, 0, 1)});
    }
}

// An address counts its place among all addresses, free ones included, and
// patches the first element of the fixture it names.
TEST(DaliUniverseTest, LegacyAddressesBecomeOneChannelEntries)
{
    // In the first case fixture 7 has place 0, the free address place 1 and fixture 9 place 2,
    // hence index 2 for element 90. Addresses naming fixture 8, which doesn't exist, or 11, which
    // has no elements, give no entry but count the same way: the address after them gets index 1.
    struct Case
    {
        const char *name;
        std::vector<LegacyStreamedData::Value400> addresses;
        Universe::PatchRecords expected;
    } cases[] = {
        {"free address between",
         {daliAddress(7, 1), daliAddress(none), daliAddress(9, 2)},
         {entry(70, 1, 0, 1), entry(90, 2, 2, 1)}},
        {"all free", {daliAddress(none), daliAddress(none)}, {}},
        {"missing fixture", {daliAddress(8), daliAddress(9)}, {entry(90, 0, 1, 1)}},
        {"fixture without elements", {daliAddress(11), daliAddress(7)}, {entry(70, 0, 1, 1)}},
        {"last address of the line", {std::vector<LegacyStreamedData::Value400>(63, daliAddress(none))}, {}},
    };
    // Completes the fifth row, so the index must follow if rows are added before it. After 63 free
    // addresses the used one has place 63, the last on a DALI line.
    cases[4].addresses.push_back(daliAddress(9, 4));
    cases[4].expected = {entry(90, 4, 63, 1)};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitDaliProject(database);
        // Exists without elements, which is a different path from fixture 8, which is not in the
        // database at all.
        commitFixture(database, 11, {});
        database.legacy().daliPatches[6] = c.addresses;
        database.runGuarded(392, {&addDaliUniverses});

        std::size_t found = 0;
        for (const auto &[id, universe] : universes(database)) {
            if (universe.getAddress().getNumber() != 6)
                continue;
            ++found;
            EXPECT_EQ(universe.getPatchRecords(), c.expected);
        }
        EXPECT_EQ(found, 1u);
    }
}

// A DALI line has 64 addresses; what an old file lists past them never
// reaches the patch, and the whole load goes through.
TEST(DaliUniverseTest, LongLegacyPatchStaysWithinTheLine)
{
    RepairDatabase database;
    database.createDefaults();
    commitDaliProject(database);
    // Places 0 to 63 fit and the other 136 addresses must be dropped. All name the same fixture,
    // so the entries differ by index alone.
    database.legacy().daliPatches[5] = std::vector<LegacyStreamedData::Value400>(200, daliAddress(7));
    // Runs the whole sequence and not a single step, so the shortened patch also has to get
    // through the steps that follow.
    database.runSequence(0);

    std::size_t found = 0;
    for (const auto &[id, universe] : universes(database)) {
        if (universe.getAddress().getNumber() != 5)
            continue;
        ++found;
        const Universe::PatchRecords &patch = universe.getPatchRecords();
        ASSERT_EQ(patch.size(), 64u);
        EXPECT_EQ(patch.begin()->index, 0u);
        EXPECT_EQ(patch.rbegin()->index, 63u);
    }
    EXPECT_EQ(found, 1u);
}

TEST(ElementPatchTest, LegacyElementPatchesGoIntoTheirUniverses)
{
    // 361 is the last version converted. At 362 the universe keeps just the entry it was stored
    // with, and at 361 the new entries join that one instead of replacing it.
    struct Case
    {
        uint16_t version;
        Universe::PatchRecords expected;
    } cases[] = {
        {362, {entry(1, 0, 0, 2)}},
        {361, {entry(1, 0, 0, 2), entry(40, 2, 10, 3), entry(41, 5, 509, 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        commitUniverse(database, 1, Universe::Dmx, 0, {entry(1, 0, 0, 2)});
        // Three patches of one element: the first names a universe that exists, the second one
        // that doesn't, the third none. Only the first can become an entry.
        database.legacy().elementPatches[40] = {elementPatch(1, 2, 10, 3), elementPatch(99, 2, 0, 1),
                                                elementPatch(none, 2, 0, 1)};
        // Ends on the universe's last channel; one more would run past it.
        database.legacy().elementPatches[41] = {elementPatch(1, 5, 509, 3), elementPatch(1, 6, 510, 3)};
        database.runGuarded(c.version, {&convertElementPatches});

        const std::map<quint32, Universe> found = universes(database);
        // The patch for universe 99 is dropped; no universe is made to hold it.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.at(1).getPatchRecords(), c.expected);
    }
}

TEST(UniversePatchCheckTest, OverlappingAndOverrunningEntriesAreRemoved)
{
    using Patch = Universe::PatchRecords;
    // Entries are taken in the order of the set, so element 1 wins over element 2 however the row
    // lists them. An entry at 60 with 8 channels runs past the 64 of a DALI line and goes, yet it
    // still blocks channel 62 for the next one. An entry without channels blocks nothing: at 5 it
    // stays beside another entry, at 600 it goes for lying outside a DMX universe.
    struct Case
    {
        const char *name;
        uint16_t version;
        quint16 kind;
        Patch stored;
        Patch expected;
    } cases[] = {
        {"disjoint",
         780,
         Universe::Dmx,
         {entry(1, 0, 0, 10), entry(2, 0, 10, 502)},
         {entry(1, 0, 0, 10), entry(2, 0, 10, 502)}},
        {"sharing one channel", 780, Universe::Dmx, {entry(1, 0, 10, 3), entry(2, 0, 12, 2)}, {entry(1, 0, 10, 3)}},
        {"the later key loses", 780, Universe::Dmx, {entry(2, 0, 10, 3), entry(1, 0, 12, 2)}, {entry(1, 0, 12, 2)}},
        {"past the end still takes its channels", 780, Universe::Dali, {entry(1, 0, 60, 8), entry(2, 0, 62, 1)}, {}},
        {"ending on the last channel", 780, Universe::Dali, {entry(1, 0, 60, 4)}, {entry(1, 0, 60, 4)}},
        {"empty entries",
         780,
         Universe::Dmx,
         {entry(1, 0, 5, 0), entry(2, 0, 600, 0), entry(3, 0, 5, 1)},
         {entry(1, 0, 5, 0), entry(3, 0, 5, 1)}},
        {"large universe",
         780,
         Universe::ZuvSdi,
         {entry(1, 0, 1000, 536), entry(2, 0, 1535, 2)},
         {entry(1, 0, 1000, 536)}},
        // Files of 389 and older, 400 and 401 could give DALI addresses
        // more channels; the check still sees the counts as stored.
        {"wide DALI entries of 389", 389, Universe::Dali, {entry(1, 0, 5, 3), entry(2, 0, 7, 1)}, {entry(1, 0, 5, 1)}},
        {"wide DALI entries of 390", 390, Universe::Dali, {entry(1, 0, 5, 3), entry(2, 0, 7, 1)}, {entry(1, 0, 5, 3)}},
        {"wide DALI entries of 399", 399, Universe::Dali, {entry(1, 0, 5, 3)}, {entry(1, 0, 5, 3)}},
        {"wide DALI entries of 400", 400, Universe::Dali, {entry(1, 0, 5, 3)}, {entry(1, 0, 5, 1)}},
        {"wide DALI entries of 401", 401, Universe::Dali, {entry(1, 0, 5, 3)}, {entry(1, 0, 5, 1)}},
        {"wide DALI entries of 402", 402, Universe::Dali, {entry(1, 0, 5, 3)}, {entry(1, 0, 5, 3)}},
        {"wide DMX entries of 389", 389, Universe::Dmx, {entry(1, 0, 5, 3)}, {entry(1, 0, 5, 3)}},
        {"far past the end",
         780,
         Universe::Dmx,
         {entry(1, 0, 65535, 65535), entry(2, 0, 511, 1)},
         {entry(2, 0, 511, 1)}},
        {"narrowed entry past the end",
         0,
         Universe::Dali,
         {entry(1, 0, 0, 1), entry(3, 0, 62, 3)},
         {entry(1, 0, 0, 1)}},
    };
    // The DALI rows show the order of checking and narrowing. At 389 the stored entry covers
    // channels 5 to 7, so the one on 7 is removed first and the survivor is then cut to one
    // channel. In the last row 62 + 3 is 65, past the 64 addresses, so the entry goes although one
    // channel at 62 would have fitted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitUniverse(database, 1, c.kind, 0, std::vector<PatchRecord>(c.stored.begin(), c.stored.end()));
        database.runGuarded(c.version, {&validateUniversePatches});

        const auto universe = database.get<Universe>(1);
        // The universe itself must survive, even in rows where its whole patch is removed.
        ASSERT_TRUE(universe);
        EXPECT_EQ(universe->getPatchRecords(), c.expected);
    }
}

// The channel ranges are checked after the patch, against the channels the
// patch took.
TEST(UniversePatchCheckTest, ChannelRangesAreCheckedAfterThePatch)
{
    RepairDatabase database;
    // The patch takes channels 0 to 9. Range 4 starts at 5 and meets the patch, range 6 at 21
    // meets range 5 on 20 to 22, and range 7 would end on 514, past channel 511. Only range 5 is
    // left.
    commitUniverse(database, 1, Universe::Dmx, 0, {entry(1, 0, 0, 10)},
                   {hdyEntry(4, 5, 2), hdyEntry(5, 20, 3), hdyEntry(6, 21, 1), hdyEntry(7, 510, 5)});
    database.runGuarded(780, {&validateUniversePatches});

    const auto universe = database.get<Universe>(1);
    EXPECT_EQ(universe->getPatchRecords(), Universe::PatchRecords{entry(1, 0, 0, 10)});
    ASSERT_EQ(universe->getHdyPatchRecords().size(), 1u);
    EXPECT_EQ(*universe->getHdyPatchRecords().begin(), hdyEntry(5, 20, 3));
}

// The check reads the universes as the file held them: what the patch steps
// of the same load added is not tested, even where it overlaps.
TEST(UniversePatchCheckTest, EntriesAddedByThisLoadAreNotChecked)
{
    RepairDatabase database;
    commitUniverse(database, 1, Universe::Dmx, 0, {entry(1, 0, 10, 5)});
    // Covers channels 12 to 14, which the stored entry on 10 to 14 holds too. Had the check seen
    // both, one would have been removed.
    database.legacy().elementPatches[40] = {elementPatch(1, 2, 12, 3)};
    // The converting step comes first, so its entry is already in the universe when the check
    // runs.
    database.runGuarded(0, {&convertElementPatches, &validateUniversePatches});
    EXPECT_EQ(database.get<Universe>(1)->getPatchRecords(),
              (Universe::PatchRecords{entry(1, 0, 10, 5), entry(40, 2, 12, 3)}));
}

// Through a whole load of a format-363 file: a DALI line whose old device
// list runs to 200 addresses, all naming fixture 7.
class ScopedInstalledRepairs
{
public:
    // install returns the repairs that were in place before, which the destructor puts back. The
    // installed pointer leads into this object, so it has to live until the load is over.
    ScopedInstalledRepairs() : m_previous(ForvaneProjectRepairs::install(&m_repairs)) {}
    ~ScopedInstalledRepairs() { ForvaneProjectRepairs::install(m_previous); }

private:
    // Must stay declared above m_previous: members are built in this order, and the initializer of
    // m_previous hands out the address of m_repairs.
    ImportedProjectRepairs m_repairs;
    ForvaneProjectRepairs *m_previous;
};

// Writes the number with an empty name inside a frame, as the first field of both old objects
// below.
void writeOldHeader(OutStream &out, qint32 number)
{
    out.writeFramed(TypeCode::UserObjectId, [&] { NumberedName(number, QString()).write(out); });
}

TEST(DaliUniverseTest, AnOldFileWithALongDaliDeviceListLoads)
{
    constexpr quint16 version = 363;
    // The stream carries no field names, so the order and width of these writes are the format.
    // The element list {70} is what the patch entries at the end refer to.
    const auto fixtureFields = [](OutStream &out) {
        writeOldHeader(out, 1);
        out.writeUInt32(Archive::noObjectId);
        out.write(std::vector<quint32>{70});
        out.write(std::vector<quint32>{70});
        out.write(std::vector<Forvane::PatchMapEntry>());
        out.writeUInt32(0);
        out.writeUInt32(65536);
        out.writeBool(false).writeBool(false).writeBool(false);
        out.writeUInt16(0);
        out.writeBool(false);
        out.writeUInt32(Archive::noObjectId);
    };
    const auto lineFields = [](OutStream &out) {
        writeOldHeader(out, 1);
        out.writeFramed(TypeCode::Vector, [&] {
            // The count comes before the elements and must equal the number of frames the loop
            // writes.
            out.writeUInt32(200);
            for (quint32 address = 0; address < 200; ++address) {
                out.writeFramed(TypeCode::LegacyStreamedDataValue400, [&] {
                    out.writeUInt32(7);
                    // Varies over 0, 1 and 2. Addresses 0 and 63 both write 0, as 63 is a multiple
                    // of 3, and these are the two whose entries are compared at the end.
                    out.writeUInt32(address % 3);
                });
            }
        });
        out.write(Forvane::DaliInterface::GroupMap());
        out.writeBool(false);
        out.write(Forvane::DaliTestSettings());
    };
    // The spec holds one fixture with id 7 and one line with id 5, but no universe and no
    // controller. The universe found after the load can therefore only come from the repairs.
    OrvelloTest::ProjectFileSpec spec;
    spec.everyFileVersion = version;
    spec.databaseFiles = {
        {"fixture.vesk", OrvelloTest::legacyArrayFile(version, {{7, TypeCode::Fixture, fixtureFields}})},
        {"dali_interface.vesk", OrvelloTest::legacyArrayFile(version, {{5, TypeCode::DaliInterface, lineFields}})},
    };

    OrvelloTest::TempDir dir;
    const QString root = dir.filePath("location");
    QDir().mkpath(root);
    const QString projectFile = dir.filePath("show.fv2");
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile, spec));
    ForvaneProjectStore::Data body(root);
    ProgressHandler progress;
    OrvelloTest::CollectedMessages messages;
    // Has to be in place before loadProject. As a local object it also restores the earlier
    // repairs when an assertion leaves the test early.
    ScopedInstalledRepairs installed;

    // A negative id means the load failed; the collected messages are then printed to show why.
    const qint32 id = ProjectFileLoader::standard().loadProject(body, projectFile, progress, messages);
    ASSERT_GE(id, 0) << messages.texts.join('\n').toStdString();
    std::vector<Universe> lines;
    for (auto walk = Archive::openArray<Universe>(quint32(id)); walk.advance();)
        lines.push_back(*walk);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].getAddress(), Universe::Address(Universe::Dali, 5));
    // With no controller or remote device in the file, nobody owns the line.
    EXPECT_EQ(lines[0].getControllerId(), none);
    const Universe::PatchRecords &patch = lines[0].getPatchRecords();
    // 200 addresses were written, and the line keeps the first 64.
    ASSERT_EQ(patch.size(), 64u);
    EXPECT_EQ(*patch.begin(), entry(70, 0, 0, 1));
    EXPECT_EQ(*patch.rbegin(), entry(70, 0, 63, 1));
    body.removeProject(id);
}

} // namespace
