/*
 * Checks that createDefaultObjects() fills an imported project database with the objects a project
 * needs and leaves alone whatever is already stored. A test builds its own ImportedDatabase, may
 * store a starting state through commit(), lets the defaults be made and reads the arrays back by
 * array id and object id. Objects are compared by address where they must survive untouched and by
 * value where their content is the point. The work happens inside an edit transaction, so it lasts
 * only with the commit.
 */
#include "project_loading/default_objects.h"

#include "forvane/audio_buses/audio_buses.h"
#include "forvane/colour_tag.h"
#include "forvane/dali/dali_scene.h"
#include "forvane/fix_or_group_key.h"
#include "forvane/group/group.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/object_folder.h"
#include "forvane/output/partner_settings.h"
#include "forvane/output/project_replication.h"
#include "forvane/output/rdm_project_properties.h"
#include "forvane/output/sampler_state.h"
#include "forvane/programming/cuelist.h"
#include "forvane/programming/preset_template_state.h"
#include "forvane/programming/text_slots.h"
#include "forvane/project/custom_properties.h"
#include "forvane/project/direct_connect_addresses.h"
#include "forvane/project/ethernet_sources.h"
#include "forvane/project/gui_features.h"
#include "forvane/project/onboarding_state.h"
#include "forvane/project/project_provenance.h"
#include "forvane/project/web_interface_properties.h"
#include "forvane/project_properties.h"
#include "forvane/timecode_buses/timecode_buses.h"
#include "forvane/timeline/shape_tables.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger_directory.h"
#include "forvane/view_states/interface_manager_state.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "orvello_test/scoped_database.h"
#include "project_loading/forvane_project_store.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/typed_edit.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Forvane;

namespace {

// Runs during static initialisation, so the archive types are registered before a test creates a
// database or stores a record. The variable exists just to hold the call.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// An empty imported database as the loader creates it before loading the
// project's files into it.
class ImportedDatabase
{
public:
    ImportedDatabase()
        : m_id(ForvaneProjectStore::createProjectDatabase(Archive::makeFrameworkFormat(INT_MAX, INT_MAX),
                                                          Archive::forvaneArrayDefinitions()))
    {
    }
    ~ImportedDatabase()
    {
        if (Archive::hasDatabase(m_id))
            Archive::destroyDatabase(m_id);
    }
    // A copy would hold the same id, and both destructors would claim the same database.
    ImportedDatabase(const ImportedDatabase &) = delete;
    ImportedDatabase &operator=(const ImportedDatabase &) = delete;

    uint32_t id() const { return m_id; }

    quint32 commit(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId) const
    {
        return OrvelloTest::commitRecord(arrayId, record, objectId, m_id);
    }

    // The defaults made and committed as the loader does it.
    void createDefaults() const
    {
        // createDefaultObjects() works inside the transaction open on this database; without the
        // commit below, leaving the scope would roll its objects back.
        Archive::EditTransaction transaction(m_id);
        createDefaultObjects(m_id);
        transaction.commit();
    }

    // Returns null when the slot holds no object. The handle is gone once this returns, so the
    // pointer relies on the database still storing the object; do not use it after the object or
    // the database is removed.
    const Archive::ObjectBase *object(quint32 arrayId, quint32 objectId) const
    {
        const Archive::ObjectPtr handle = Archive::getObject(arrayId, objectId, m_id);
        return handle.isObject() ? handle.object() : nullptr;
    }

    // Gives null for an empty slot and also for an object of another class, so a test that finds a
    // value has checked its type too.
    template<class T>
    const T *get(quint32 arrayId, quint32 objectId) const
    {
        return dynamic_cast<const T *>(object(arrayId, objectId));
    }

private:
    uint32_t m_id;
};

// One row of the table of defaults. The class check is a function pointer because a row cannot
// carry a type itself, which lets rows for different classes share one vector.
struct Expected
{
    quint32 arrayId;
    quint32 objectId;
    const char *className;
    bool (*isClass)(const Archive::ObjectBase *);
};

// A dynamic_cast of null gives null, so a missing object fails this check just as one of the wrong
// class does.
template<class T>
bool isA(const Archive::ObjectBase *object)
{
    return dynamic_cast<const T *>(object) != nullptr;
}

// Takes the class once and makes both the name for failure messages and the matching isA instance
// from it, so the two cannot disagree.
#define ENTRY(array, id, T)                                                                                            \
    Expected                                                                                                           \
    {                                                                                                                  \
        array, id, #T, &isA<T>                                                                                         \
    }

// Every object an empty project receives, built-in tables aside.
const std::vector<Expected> &expectedDefaults()
{
    static const std::vector<Expected> entries{
        ENTRY(0, 0, ProjectProperties),
        ENTRY(0, 2, GuiFeatures),
        ENTRY(0, 3, TimecodeBuses),
        ENTRY(0, 4, AudioBuses),
        ENTRY(0, 5, EthernetSources),
        ENTRY(0, 6, WebInterfaceProperties),
        ENTRY(0, 7, TriggerDirectory),
        ENTRY(0, 8, DaliSceneDirectory),
        ENTRY(0, 9, DaliProjectProperties),
        ENTRY(0, 10, CustomProperties),
        ENTRY(0, 11, TextSlotValues),
        ENTRY(0, 13, DirectConnectAddresses),
        ENTRY(0, 14, IoMTypeTracker),
        ENTRY(0, 15, ProjectProvenance),
        ENTRY(0, 17, MarrickConfigData),
        ENTRY(0, 18, PresetTemplateState),
        ENTRY(0, 21, RdmProjectProperties),
        ENTRY(59, 1, ColourTag),
        ENTRY(59, 2, ColourTag),
        ENTRY(59, 3, ColourTag),
        ENTRY(59, 4, ColourTag),
        ENTRY(59, 5, ColourTag),
        ENTRY(59, 6, ColourTag),
        ENTRY(42, 0, ProjectReplication),
        ENTRY(5, 0, Group),
        ENTRY(5, 1, Group),
        ENTRY(5, 2, Group),
        ENTRY(28, 0, ObjectFolder),
        ENTRY(28, 1, ObjectFolder),
        ENTRY(28, 2, ObjectFolder),
        ENTRY(28, 3, ObjectFolder),
        ENTRY(35, 0, ColourDataState),
        ENTRY(35, 1, BrowserState),
        ENTRY(35, 2, LayoutManagerState),
        ENTRY(35, 3, InterfaceManagerState),
        ENTRY(35, 4, ReportWidgetState),
        ENTRY(35, 5, ExportWizardState),
        ENTRY(35, 6, PixelMatrixViewState),
        ENTRY(35, 7, DaliViewState),
        ENTRY(35, 8, TimelineViewState),
        ENTRY(35, 9, TriggerViewState),
        ENTRY(35, 11, PatchViewState),
        ENTRY(35, 12, ScheduleViewState),
        ENTRY(35, 13, OnboardingState),
        ENTRY(35, 14, PlanItemMaskState),
        ENTRY(35, 15, FixtureToolTipOptionsState),
    };
    return entries;
}

#undef ENTRY

// Every committed object of the arrays the defaults touch, by place.
std::map<std::pair<quint32, quint32>, const Archive::ObjectBase *> snapshot(const ImportedDatabase &database)
{
    // Holds addresses, not contents: two snapshots are equal only if the same places hold the very
    // same objects, so even an identical replacement shows up.
    std::map<std::pair<quint32, quint32>, const Archive::ObjectBase *> objects;
    for (quint32 arrayId : {0u, 5u, 14u, 15u, 28u, 31u, 32u, 33u, 35u, 42u, 59u}) {
        const quint32 slotCount = Archive::getArraySlotCount(arrayId, database.id());
        // Ids can have gaps, so the loop goes over slots rather than the object count and skips
        // the empty ones. With timelines at 0, 4 and 9, a loop up to the count of 3 would miss two
        // of them.
        for (quint32 id = 0; id < slotCount; ++id) {
            if (const Archive::ObjectBase *object = database.object(arrayId, id))
                objects[{arrayId, id}] = object;
        }
    }
    return objects;
}

// Written from the lowest byte up, the value is 03, 00, 01 and then zeros: the kind followed by an
// id with its high byte first.
constexpr quint64 groupOneKey = 0x0000000000010003ull; // kind 3, id 1 big-endian, the rest 0

TEST(DefaultObjects, AnEmptyProjectGetsEveryDefault)
{
    ImportedDatabase database;
    database.createDefaults();

    for (const Expected &entry : expectedDefaults()) {
        SCOPED_TRACE(std::string(entry.className) + " at " + std::to_string(entry.arrayId) + "/" +
                     std::to_string(entry.objectId));
        EXPECT_TRUE(entry.isClass(database.object(entry.arrayId, entry.objectId)));
    }
    // Nothing else is made in those arrays: in particular no slot 1, 12, 16,
    // 19 or 20 of the singletons and no view state 10.
    EXPECT_EQ(Archive::getArrayObjectCount(0, database.id()), 17u);
    // Ids 0 to 9 and 11 to 15 make 10 + 5 = 15 view states. As the loop above has found each of
    // them, an equal count rules out extra objects in the array.
    EXPECT_EQ(Archive::getArrayObjectCount(35, database.id()), 15u);
    EXPECT_EQ(Archive::getArrayObjectCount(59, database.id()), 6u);
    // Cuelists are made for timelines, and an empty project has none.
    EXPECT_EQ(Archive::getArrayObjectCount(15, database.id()), 0u);

    // For the built-in tables the object id is the index in the built-in list, so each slot is
    // compared by value with the entry of the same number.
    for (std::size_t index = 0; index < CrossfadePath::builtInCount; ++index)
        EXPECT_EQ(*database.get<CrossfadePath>(32, quint32(index)), builtInCrossfadePath(index));
    for (std::size_t index = 0; index < FxTable::builtInCount; ++index)
        EXPECT_EQ(*database.get<FxTable>(33, quint32(index)), builtInFxTable(index));
    for (std::size_t index = 0; index < DimmerCurve::builtInCount; ++index)
        EXPECT_EQ(*database.get<DimmerCurve>(31, quint32(index)), builtInDimmerCurve(index));
}

TEST(DefaultObjects, TheMadeObjectsCarryTheirSetValues)
{
    ImportedDatabase database;
    // A loaded project brings its own identity.
    const QUuid projectUuid("{0b7e5a31-2c4d-4f60-9a8b-1c2d3e4f5a6b}");
    // The identity has to be set before the defaults are made, because the replication object
    // takes it over at that moment and a later run would not touch the object again.
    Archive::setDatabaseUuid(projectUuid, database.id());
    database.createDefaults();

    const quint32 colours[] = {0xFFE18383u, 0xFFEDB283u, 0xFFF3DD75u, 0xFF80CA80u, 0xFF83C2C3u, 0xFFB47CB4u};
    // Tag ids start at 1 and the array at 0: tag 1 has colours[0], tag 6 has colours[5].
    for (quint32 id = 1; id <= 6; ++id)
        EXPECT_EQ(database.get<ColourTag>(59, id)->getColour(), colours[id - 1]) << "tag " << id;

    EXPECT_EQ(database.get<ProjectReplication>(42, 0)->getUuid(), projectUuid);

    const char *names[] = {"All Groups", "All Fixtures", "All Pixel Matrices"};
    for (quint32 id = 0; id < 3; ++id) {
        const Group *group = database.get<Group>(5, id);
        EXPECT_EQ(group->getHeader().getName(), QString::fromLatin1(names[id]));
        EXPECT_TRUE(group->isBuiltIn()) << "group " << id;
    }
    ASSERT_EQ(database.get<Group>(5, 0)->getMembers().size(), 1u);
    EXPECT_EQ(database.get<Group>(5, 0)->getMembers()[0].value, groupOneKey);
    EXPECT_TRUE(database.get<Group>(5, 1)->getMembers().empty());

    // Each of the three categories starts with a pool of 32768 bits, all of them set, so no id
    // counts as taken in a new project.
    const IoMTypeTracker::Pools &pools = database.get<IoMTypeTracker>(0, 14)->freeIds();
    ASSERT_EQ(pools.size(), 3u);
    for (const auto &[category, pool] : pools) {
        EXPECT_EQ(pool.size(), 32768u) << "category " << category;
        EXPECT_TRUE(pool.all()) << "category " << category;
    }

    // Each project draws its own key.
    ImportedDatabase other;
    other.createDefaults();
    EXPECT_NE(database.get<ProjectProperties>(0, 0)->getTextKey(), other.get<ProjectProperties>(0, 0)->getTextKey());
}

TEST(DefaultObjects, PresentObjectsAreLeftUntouched)
{
    ImportedDatabase database;
    database.createDefaults();
    const auto before = snapshot(database);

    database.createDefaults();

    EXPECT_EQ(snapshot(database), before);
}

TEST(DefaultObjects, ObjectsAlreadyStoredKeepTheirContent)
{
    ImportedDatabase database;
    ProjectReplication replication;
    replication.setUuid(QUuid::createUuid());
    database.commit(42, replication, 0);
    // The curve has the built-in table but another name, so the name tells whether the default was
    // written over it.
    database.commit(31, DimmerCurve(QStringLiteral("Own"), builtInDimmerCurve(2).getTable()), 2);
    Group allFixtures;
    allFixtures.setMemberList();
    database.commit(5, allFixtures, 1);
    const auto before = snapshot(database);

    database.createDefaults();

    // Just the places from before are compared, since the run adds the remaining defaults and two
    // full snapshots would differ.
    for (const auto &[place, object] : before)
        EXPECT_EQ(database.object(place.first, place.second), object) << place.first << "/" << place.second;
    EXPECT_EQ(database.get<ProjectReplication>(42, 0)->getUuid(), replication.getUuid());
    EXPECT_EQ(database.get<DimmerCurve>(31, 2)->getName(), QStringLiteral("Own"));
}

TEST(DefaultObjects, ColourTagsOnlyForAProjectWithoutAny)
{
    struct Case
    {
        const char *name;
        std::vector<quint32> storedIds;
        std::vector<quint32> expectedIds;
    };
    // One stored tag decides for the whole set, wherever it sits: a stored 3 does not get 1, 2, 4,
    // 5 and 6 beside it, and a stored 40 leaves 1 to 6 empty.
    const std::vector<Case> cases{
        {"no tags", {}, {1, 2, 3, 4, 5, 6}},
        {"one tag among the default ids", {3}, {3}},
        {"one tag elsewhere", {40}, {40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportedDatabase database;
        for (quint32 id : c.storedIds)
            database.commit(59, ColourTag(0xFF123456u), id);

        database.createDefaults();

        std::vector<quint32> ids;
        for (quint32 id = 0; id < Archive::getArraySlotCount(59, database.id()); ++id) {
            if (database.get<ColourTag>(59, id))
                ids.push_back(id);
        }
        EXPECT_EQ(ids, c.expectedIds);
        for (quint32 id : c.storedIds)
            EXPECT_EQ(database.get<ColourTag>(59, id)->getColour(), 0xFF123456u);
    }
}

TEST(DefaultObjects, GroupZeroGainsTheMemberOnlyWhenGroupOneIsMade)
{
    const FixOrGroupKey fixtureKey = FixOrGroupKey::make(FixOrGroupKey::Fixture, 7);
    struct Case
    {
        const char *name;
        bool storeGroupOne;
        std::vector<quint64> expectedMembers;
    };
    // The new group's key goes behind the members already there: {fixture 7} becomes {fixture 7,
    // group 1}. If group 1 is already stored, group 0 stays as it is, even though it lacks that
    // key.
    const std::vector<Case> cases{
        {"group 1 missing", false, {fixtureKey.value, groupOneKey}},
        {"group 1 present", true, {fixtureKey.value}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportedDatabase database;
        Group allGroups;
        allGroups.insertItem(fixtureKey, -1);
        database.commit(5, allGroups, 0);
        if (c.storeGroupOne)
            database.commit(5, Group(), 1);

        database.createDefaults();

        std::vector<quint64> members;
        for (FixOrGroupKey key : database.get<Group>(5, 0)->getMembers())
            members.push_back(key.value);
        EXPECT_EQ(members, c.expectedMembers);
        EXPECT_TRUE(database.get<Group>(5, 1));
    }
}

TEST(DefaultObjects, EveryTimelineGetsACuelistUnderItsOwnId)
{
    ImportedDatabase database;
    for (quint32 id : {0u, 4u, 9u})
        database.commit(14, Timeline(), id);
    // Timeline 4 already has its cuelist, so just 0 and 9 are left to make.
    database.commit(15, Cuelist(), 4);
    const Archive::ObjectBase *storedCuelist = database.object(15, 4);

    database.createDefaults();

    std::vector<quint32> cuelistIds;
    for (quint32 id = 0; id < Archive::getArraySlotCount(15, database.id()); ++id) {
        if (database.get<Cuelist>(15, id))
            cuelistIds.push_back(id);
    }
    // The cuelist ids follow the timeline ids and keep their gaps; the new ones are not packed
    // into 1 and 2.
    EXPECT_EQ(cuelistIds, (std::vector<quint32>{0, 4, 9}));
    EXPECT_EQ(database.object(15, 4), storedCuelist);
}

TEST(DefaultObjects, NothingStaysWhenTheTransactionRollsBack)
{
    ImportedDatabase database;
    {
        // The block ends the transaction without a commit, which is what rolls it back; the
        // database is read after that.
        Archive::EditTransaction transaction(database.id());
        createDefaultObjects(database.id());
    }
    EXPECT_TRUE(snapshot(database).empty());
}

} // namespace
