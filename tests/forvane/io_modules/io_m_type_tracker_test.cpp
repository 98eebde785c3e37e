/*
 * Exercises the tracker that hands out type ids from one bit pool per category and remembers which
 * module owns each {category, id} key. Pools have to exist before ids can be allocated, and
 * allocation takes the lowest free bit. Claiming and releasing work from the keys of a module in
 * the default project database, so those tests commit the module first. The last test follows a
 * key from the tracker to its module and on to a trigger template, which decides whether a trigger
 * event carries a value and what it is called.
 */
#include "forvane/io_modules/io_m_trigger_lookup.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/triggers/trigger.h"
#include "forvane/io_modules/io_module.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

// What allocateTypeId returns when a category has no pool or its pool has run out.
constexpr quint16 none = IoMTypeTracker::noTypeId;

// A project database with the singleton array and the module array, the
// default for the test.
class IoMTypeTrackerDatabaseTest : public ::testing::Test
{
protected:
    // The table is static because the function returns a pointer to its first element. No length
    // goes with that pointer, so the kSchemaEnd row has to stay last.
    static const Archive::ArraySchema *schema()
    {
        static const Archive::ArraySchema table[] = {
            {IoMTypeTracker::arrayId, 0, "misc", 25},
            {IoModule::arrayId, 0, "io_module", 256},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // A module whose templates of category 16 carry the given flags, with
    // the keys {16, id} -> index.
    static IoModule module(const std::vector<std::pair<quint16, quint16>> &keys, std::vector<bool> flags = {})
    {
        IoModule result;
        // The list gets one template per flag, named T0, T1 and so on, while the keys are entered
        // without a check against its length. With two flags a key {2, 5} therefore points past
        // the list, which the event test relies on.
        IoMConfiguration::TriggerTemplates templates(flags.size());
        for (std::size_t i = 0; i < flags.size(); ++i) {
            templates[i].flag = flags[i];
            templates[i].name = QStringLiteral("T%1").arg(i);
        }
        result.configuration().setName("Board");
        result.configuration().setTriggerTemplates(16, templates);
        for (const auto &[id, index] : keys)
            result.setTypeIndex({16, id}, index);
        return result;
    }

    // Google Test builds a new fixture object for each test, so committed modules do not carry
    // over from one to the next. Being the default database is what lets the tracker find a module
    // from its bare number.
    OrvelloTest::ScopedDatabase database{OrvelloTest::projectDatabaseFormat("iomtracker", 780), schema(),
                                         Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

// The arguments size the pools of categories 16, 17 and 18, in that order. A new pool has its bits
// set, and a set bit means a free id.
IoMTypeTracker initialised()
{
    IoMTypeTracker tracker;
    tracker.initialisePools(32768, 32768, 32768);
    return tracker;
}

TEST(IoMTypeTrackerTest, PoolsAsATable)
{
    struct Step
    {
        const char *what;
        quint32 category;
        qint32 moduleId;
        quint16 expected;
    };
    IoMTypeTracker tracker = initialised();
    // The pools exist already, so this call must leave them alone. Had it cut category 17 to one
    // bit, the second step below would get no id instead of 1.
    tracker.initialisePools(1, 1, 1);
    // The steps share one tracker and depend on their order. Each category counts by itself,
    // whichever module asks: 17 gives 0, 1 and 2 across modules 5 and 6, while 16 starts again at
    // 0.
    const Step steps[] = {
        {"first in 17", 17, 5, 0}, {"second in 17", 17, 5, 1}, {"third in 17", 17, 6, 2},
        {"first in 16", 16, 5, 0}, {"no pool", 19, 5, none},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // A copy, not a reference, because plain auto drops the reference. It shows that a failed
        // allocation changes no pool and adds none for category 19.
        const auto before = tracker.freeIds();
        EXPECT_EQ(tracker.allocateTypeId(step.category, step.moduleId), step.expected);
        if (step.expected == none) {
            EXPECT_EQ(tracker.freeIds(), before);
            EXPECT_EQ(tracker.moduleForType({step.category, 0}), IoMTypeTracker::noModule);
        } else {
            EXPECT_EQ(tracker.moduleForType({step.category, step.expected}), step.moduleId);
            EXPECT_FALSE(tracker.freeIds().at(qint32(step.category)).test(step.expected));
        }
    }
    EXPECT_EQ(tracker.freeIds().at(16).size(), 32768u);
    // Asking for an owner is allowed for ids that were never handed out, even for 65535, which
    // lies beyond the 32768 bits of the pool.
    EXPECT_EQ(tracker.moduleForType({16, 0xFFFF}), IoMTypeTracker::noModule);
    EXPECT_EQ(tracker.moduleForType({18, 3}), IoMTypeTracker::noModule);
}

TEST(IoMTypeTrackerTest, HundredBitPoolHasDeadBitsAndRunsOut)
{
    IoMTypeTracker tracker;
    tracker.initialisePools(100, 0, 64);
    const BitSet &pool = tracker.freeIds().at(16);
    // 100 bits need two blocks of 64. The second one holds 100 - 64 = 36 live bits, so its bits 0
    // to 35 are set and the 28 above them must be zero; stray bits there would spoil count() and
    // comparisons.
    ASSERT_EQ(pool.num_blocks(), 2u);
    std::vector<BitSet::block_type> blocks;
    boost::to_block_range(pool, std::back_inserter(blocks));
    EXPECT_EQ(blocks[0], ~quint64(0));
    EXPECT_EQ(blocks[1], (quint64(1) << 36) - 1);
    // Ids 0 to 99 come out in ascending order and the request after them finds no bit. Category 17
    // was given size 0 and fails at once, and the pool of 18 keeps all 64 ids because the
    // categories do not borrow from each other.
    for (quint16 id = 0; id < 100; ++id)
        ASSERT_EQ(tracker.allocateTypeId(16, 1), id);
    EXPECT_EQ(tracker.allocateTypeId(16, 1), none);
    EXPECT_EQ(tracker.allocateTypeId(17, 1), none);
    EXPECT_EQ(tracker.freeIds().at(18).count(), 64u);
}

TEST(IoMTypeTrackerTest, InitialiseKeepsAnExistingPool)
{
    IoMTypeTracker tracker = initialised();
    // Taking id 0 before the second call shows that the bits survive as well as the size. If the
    // pool were set up afresh, the last line would hand out id 0 a second time instead of 1.
    tracker.allocateTypeId(16, 1);
    tracker.initialisePools(10, 10, 10);
    EXPECT_EQ(tracker.freeIds().at(16).size(), 32768u);
    EXPECT_FALSE(tracker.freeIds().at(16).test(0));
    EXPECT_EQ(tracker.allocateTypeId(16, 1), 1);
}

TEST(IoMTypeTrackerTest, RoundTripAndClone)
{
    IoMTypeTracker tracker;
    // None of the sizes is a multiple of 64, so the stored form has to keep the length in bits and
    // not just whole blocks. Two allocations make the owner map and the pools differ from a fresh
    // tracker.
    tracker.initialisePools(100, 70, 3);
    tracker.allocateTypeId(16, 4);
    tracker.allocateTypeId(18, 9);
    OrvelloTest::expectRoundTrip(tracker);
    OrvelloTest::expectRoundTrip(IoMTypeTracker());
    auto clone = tracker.clone();
    EXPECT_EQ(*static_cast<IoMTypeTracker *>(clone.get()), tracker);
}

TEST(IoMTypeTrackerTest, UuidMapUpTo121IsDropped)
{
    // Versions 100 and 121 lay out three maps, 122 only two, and the same result is expected from
    // all of them. A reader with its limit off by one would take the wrong map for the pools at
    // 121 or 122.
    for (quint16 version : {100, 121, 122}) {
        SCOPED_TRACE(version);
        const auto tracker =
            OrvelloTest::readOldObject<IoMTypeTracker>(StreamForm::Binary, version, [&](OutStream &out) {
                out.writeFramed(TypeCode::Map, [&] {
                    out.writeUInt32(1);
                    out.writeFramed(TypeCode::IoMTypeKey, [&] { out.writeUInt32(16).writeUInt16(2); });
                    out.writeUInt32(7);
                });
                // The map has one entry, so the reader must step over real content; an empty map
                // would not show whether it skips the entries too.
                if (version <= 121) {
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(1);
                        out.writeUuid(QUuid::createUuid()).writeUInt32(3);
                    });
                }
                out.writeFramed(TypeCode::Map, [&] {
                    out.writeUInt32(1);
                    out.writeUInt32(16);
                    out.writeBitVector(BitVector::make(5, 1));
                });
            });
        ASSERT_TRUE(tracker);
        EXPECT_EQ(tracker->moduleForType({16, 2}), 7);
        EXPECT_EQ(tracker->freeIds().at(16), BitVector::make(5, 1));
    }
}

TEST_F(IoMTypeTrackerDatabaseTest, ReleaseAndReuse)
{
    IoMTypeTracker tracker = initialised();
    EXPECT_EQ(tracker.allocateTypeId(16, 3), 0);
    EXPECT_EQ(tracker.allocateTypeId(16, 4), 1);
    EXPECT_EQ(tracker.allocateTypeId(16, 3), 2);
    // The module has to be stored with its key before the release, which works from the keys of
    // the stored module. Here that is {16, 1}, the id allocated to module 4 above.
    database.commit(IoModule::arrayId, module({{1, 0}}), 4);
    tracker.releaseModuleTypes(4);
    EXPECT_EQ(tracker.moduleForType({16, 1}), IoMTypeTracker::noModule);
    EXPECT_EQ(tracker.moduleForType({16, 0}), 3);
    // The released id 1 is now the lowest free one and goes out first. The next is 3, because 0
    // and 2 still belong to module 3.
    EXPECT_EQ(tracker.allocateTypeId(16, 5), 1);
    EXPECT_EQ(tracker.allocateTypeId(16, 5), 3);
}

TEST_F(IoMTypeTrackerDatabaseTest, ClaimTakesKeysOverAndMakesMissingPools)
{
    IoMTypeTracker tracker;
    tracker.initialisePools(8, 8, 8);
    EXPECT_EQ(tracker.allocateTypeId(16, 3), 0);
    // Id 0 already belongs to module 3 and id 5 is still free. The claim has to change the owner
    // of the first and take the bit of the second out of the pool.
    IoModule claimed = module({{0, 0}, {5, 1}});
    claimed.setTypeIndex({20, 0}, 0);
    database.commit(IoModule::arrayId, claimed, 4);
    std::string log;
    log = OrvelloTest::capturedSystemLog([&] { tracker.claimModuleTypes(4); });
    EXPECT_EQ(tracker.moduleForType({16, 0}), 4);
    EXPECT_EQ(tracker.moduleForType({16, 5}), 4);
    EXPECT_EQ(tracker.moduleForType({20, 0}), 4);
    EXPECT_FALSE(tracker.freeIds().at(16).test(5));
    // Category 20 had no pool: an empty one now, and id 0 lies beyond it.
    EXPECT_EQ(tracker.freeIds().at(20).size(), 0u);
    EXPECT_NE(log.find("outside its pool"), std::string::npos) << log;
    // Ids 0 and 5 are in use, so the next is 1: a claim takes just the ids it names, not those
    // between them.
    EXPECT_EQ(tracker.allocateTypeId(16, 9), 1);
}

TEST_F(IoMTypeTrackerDatabaseTest, KeysBeyondThePoolAndMissingModulesAreSkipped)
{
    IoMTypeTracker tracker;
    tracker.initialisePools(4, 4, 4);
    // Id 2 fits the pool of four bits and id 300 does not. The pool must neither grow nor be
    // written past its end, and the bad key must not keep the good one from being handled.
    database.commit(IoModule::arrayId, module({{2, 0}, {300, 1}}), 6);
    std::string log = OrvelloTest::capturedSystemLog([&] { tracker.claimModuleTypes(6); });
    EXPECT_EQ(tracker.freeIds().at(16).size(), 4u);
    EXPECT_FALSE(tracker.freeIds().at(16).test(2));
    EXPECT_NE(log.find("outside its pool"), std::string::npos);

    // A claim records an owner even for an id without a bit, as {20, 0} shows in the test before.
    // The release therefore has to drop {16, 300} from the owners although it has no bit to set
    // free.
    log = OrvelloTest::capturedSystemLog([&] { tracker.releaseModuleTypes(6); });
    EXPECT_EQ(tracker.freeIds().at(16).size(), 4u);
    EXPECT_TRUE(tracker.freeIds().at(16).test(2));
    EXPECT_EQ(tracker.moduleForType({16, 300}), IoMTypeTracker::noModule);
    EXPECT_NE(log.find("outside its pool"), std::string::npos);

    // The whole tracker is compared afterwards, so a module number with nothing stored under it,
    // or -1, must not leave a half-made change.
    const IoMTypeTracker before = tracker;
    log = OrvelloTest::capturedSystemLog([&] {
        tracker.claimModuleTypes(77);
        tracker.releaseModuleTypes(77);
        tracker.releaseModuleTypes(-1);
    });
    EXPECT_EQ(tracker, before);
    EXPECT_NE(log.find("No I/O module 77"), std::string::npos) << log;
}

TEST_F(IoMTypeTrackerDatabaseTest, EventValueTest)
{
    // Kinds that always or never carry a value, with no tracker at all.
    for (quint32 kind = 0; kind < 40; ++kind) {
        // Kind 33 is in this range too, although its answer depends on the tracker. Nothing is
        // committed yet, so even the key {16, 0} leads nowhere and gives false; the loop has to
        // stay ahead of the commits below.
        const bool expected = (kind >= 9 && kind <= 13) || kind == 23 || kind == 24;
        EXPECT_EQ(triggerEventCarriesValue(kind, std::nullopt), expected) << kind;
        EXPECT_EQ(triggerEventCarriesValue(kind, IoMTypeKey{16, 0}), expected) << kind;
    }

    IoMTypeTracker tracker = initialised();
    tracker.allocateTypeId(16, 2); // {16, 0}: a flagged template
    tracker.allocateTypeId(16, 2); // {16, 1}: a template read from a file
    tracker.allocateTypeId(16, 2); // {16, 2}: an index past the list
    tracker.allocateTypeId(16, 9); // {16, 3}: a module that is not there
    tracker.allocateTypeId(16, 3); // {16, 4}: a flagged template stored and read back
    // The lookup functions take no tracker and use the stored one, so the allocations above count
    // only once it is committed under its own object id.
    database.commit(IoMTypeTracker::arrayId, tracker, IoMTypeTracker::objectId);
    // T0 is flagged and T1 is not. Key {16, 2} gets index 5 in this list of two, and module 9 is
    // never committed.
    database.commit(IoModule::arrayId, module({{0, 0}, {1, 1}, {2, 5}}, {true, false}), 2);
    // The flag is never stored: a flagged module read back from its bytes
    // answers false.
    const IoModule flagged = module({{4, 0}}, {true});
    // The trip through the bytes loses the flag but keeps the name and the key. That is why {16,
    // 4} answers false below and still finds "Board: T0".
    const auto reread = OrvelloTest::readObjectBody<IoModule>(
        StreamForm::Binary, OrvelloTest::writeObjectBody(StreamForm::Binary, flagged));
    ASSERT_TRUE(reread);
    database.commit(IoModule::arrayId, *reread, 3);

    struct Case
    {
        std::optional<IoMTypeKey> key;
        bool expected;
    };
    // Each false has a different cause: no key, a flag that is false, an index past the list, an
    // absent module, a flag lost in storage, and an id without an owner.
    const Case cases[] = {
        {std::nullopt, false},      {IoMTypeKey{16, 0}, true},  {IoMTypeKey{16, 1}, false}, {IoMTypeKey{16, 2}, false},
        {IoMTypeKey{16, 3}, false}, {IoMTypeKey{16, 4}, false}, {IoMTypeKey{16, 5}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key ? c.key->id : -1);
        EXPECT_EQ(triggerEventCarriesValue(33, c.key), c.expected);
    }

    // The name does not depend on the flag. A lookup that fails at any step gives an empty string
    // here, whereas IoModule::findTriggerTemplate throws for a missing index or template.
    EXPECT_EQ(ioModuleTriggerTemplateName({16, 0}), "Board: T0");
    EXPECT_EQ(ioModuleTriggerTemplateName({16, 4}), "Board: T0");
    for (quint16 missing : {2, 3, 5})
        EXPECT_EQ(ioModuleTriggerTemplateName({16, missing}), QString()) << missing;

    // A trigger's I/O-module event names its type in category 16.
    struct TriggerCase
    {
        qint32 kind;
        quint16 typeId;
        bool carriesValue;
        QString templateName;
    };
    // Kind 33 goes through the template lookup. Kind 9 carries a value by its kind alone, so its
    // type id 0 gives no template name, and kind 43 has neither. Type id 3 leads to the absent
    // module 9 and loses both.
    const TriggerCase triggerCases[] = {
        {33, 0, true, "Board: T0"}, {33, 1, false, "Board: T1"}, {33, 3, false, ""},
        {9, 0, true, ""},           {43, 0, false, ""},
    };
    for (const TriggerCase &c : triggerCases) {
        SCOPED_TRACE(c.kind * 100 + c.typeId);
        Trigger trigger;
        trigger.setEventKind(c.kind);
        // The type id can be set only if the payload for this kind has I/O-module data, so the
        // kind has to be set first.
        if (auto &data = trigger.event().payload().ioModuleData)
            data->typeId = c.typeId;
        EXPECT_EQ(triggerCarriesValue(trigger), c.carriesValue);
        EXPECT_EQ(triggerEventTemplateName(trigger), c.templateName);
    }
}

} // namespace
