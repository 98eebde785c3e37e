/*
 * Checks the texts for records of an imported project, such as layouts, scenes, triggers, tags,
 * fixtures and module variables. The fixture makes the project the default database, so getters
 * find records by id alone, and its helpers commit a record and return that id. Many getters give
 * the record's name or one made up from its kind and number, and report which through an optional
 * flag. Names that depend on several records, such as module variables and patch points, also have
 * cases where a link between the records is absent.
 */
#include "location_record_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/group/group.h"
#include "forvane/media_clip.h"
#include "forvane/project/space.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/io_modules/io_module.h"
#include "forvane/programming/scene.h"
#include "forvane/project/layout.h"
#include "forvane/tag_sets.h"
#include "forvane/tags.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/io_m_trigger_data.h"
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_script.h"
#include "kiv/imported_display_names.h"
#include "kiv/playlist.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Forvane;

namespace {

class ImportedDisplayNamesTest : public ::testing::Test
{
protected:
    // Callers go on with the returned id. An explicit objectId is for cases where the id has to
    // differ from a number or from other ids.
    qint32 add(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId = Archive::noObjectId)
    {
        return qint32(project.commit(arrayId, record, objectId));
    }

    // The kind is a plain number that is cast, so a case can store kind 5, for which there is no
    // name.
    qint32 addScene(quint32 number, const QString &name, quint8 kind)
    {
        Scene scene;
        scene.setNumber(number);
        scene.setName(name);
        scene.setType(Scene::Type(kind));
        return add(Scene::arrayId, scene);
    }

    // The array and the class are given separately, so a test can put a trigger into the layouts'
    // array, or several tag set classes into TagSet::arrayId. Callers that leave out `record` must
    // name T, because a default argument does not take part in deduction.
    template<class T>
    qint32 addNumbered(quint32 arrayId, qint32 number, const QString &name, T record = T())
    {
        record.setNumber(number);
        record.setName(name);
        return add(arrayId, record);
    }

    // The imported project is the default database; the location sits beside it.
    OrvelloTest::ScopedDatabase project{Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                        Archive::forvaneArrayDefinitions(), Archive::kChooseDatabaseId,
                                        OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(ImportedDisplayNamesTest, NameOrMadeUpNameWithOptionalNumber)
{
    Layout layout;
    layout.setHeader(UserObjectId(7, QString()));
    const qint32 unnamedLayout = add(Layout::arrayId, layout);
    // The same object is committed again under a new header, which gives a second record with its
    // own id.
    layout.setHeader(UserObjectId(8, "Lobby"));
    const qint32 lobby = add(Layout::arrayId, layout);
    const qint32 trigger = addNumbered<Trigger>(Trigger::arrayId, 12, "Doors");
    const qint32 unnamedTrigger = addNumbered<Trigger>(Trigger::arrayId, 13, QString());

    using Name = std::function<QString(bool *)>;
    // The calls are kept as functions so that the loop can run them with and without the flag.
    // Those that add a record add another one at the second run, which does not alter the text, as
    // it is built from the number and not the id.
    const struct
    {
        const char *what;
        Name name;
        QString expected;
        bool isDefault;
    } cases[] = {
        {"layout", [&](bool *d) { return getLayoutDisplayName(unnamedLayout, d); }, "Layout 7", true},
        {"named layout", [&](bool *d) { return getLayoutDisplayName(lobby, d); }, "Lobby", false},
        {"trigger", [&](bool *d) { return getTriggerDisplayName(trigger, true, d); }, "12: Doors", false},
        {"unnamed trigger", [&](bool *d) { return getTriggerDisplayName(unnamedTrigger, true, d); }, "13: Trigger 13",
         true},
        {"static scene",
         [&](bool *d) {
             // A StaticScene without a name is called Scene, whereas a Scene of the static kind,
             // further down, is called Static.
             return getStaticSceneDisplayName(addNumbered<StaticScene>(StaticScene::arrayId, 3, {}), true, d);
         },
         "3: Scene 3", true},
        {"timeline",
         [&](bool *d) { return getTimelineDisplayName(addNumbered<Timeline>(Timeline::arrayId, 9, {}), false, d); },
         "Timeline 9", true},
        {"tag", [&](bool *d) { return getTagDisplayName(addNumbered<Tag>(Tag::arrayId, 4, {}), d); }, "Tag 4", true},
        {"script",
         [&](bool *d) {
             return getTriggerScriptDisplayName(add(TriggerScript::arrayId, TriggerScript(5, QString(), "x")), d);
         },
         "Trigger Script 5", true},
        {"dynamic scene", [&](bool *d) { return getSceneDisplayName(addScene(4, {}, Scene::Dynamic), false, d); },
         "Dynamic 4", true},
        {"dynamic scene numbered",
         [&](bool *d) { return getSceneDisplayName(addScene(4, {}, Scene::Dynamic), true, d); }, "4: Dynamic 4", true},
        {"timeline scene", [&](bool *d) { return getSceneDisplayName(addScene(2, {}, Scene::Timeline), false, d); },
         "Timeline 2", true},
        {"static kind", [&](bool *d) { return getSceneDisplayName(addScene(1, {}, Scene::Static), false, d); },
         "Static 1", true},
        {"named scene", [&](bool *d) { return getSceneDisplayName(addScene(6, "Warm", Scene::Static), true, d); },
         "6: Warm", false},
        // The off scene ignores both its name and the number.
        {"off scene", [&](bool *d) { return getSceneDisplayName(addScene(6, "Dark", Scene::Off), true, d); }, "Off",
         true},
        // A kind without a name leaves the space and the number.
        {"kind 5", [&](bool *d) { return getSceneDisplayName(addScene(5, {}, 5), false, d); }, " 5", true},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so a getter that does not write the flag
        // fails.
        bool isDefault = !c.isDefault;
        EXPECT_EQ(c.name(&isDefault), c.expected) << c.what;
        EXPECT_EQ(isDefault, c.isDefault) << c.what;
        EXPECT_EQ(c.name(nullptr), c.expected) << c.what;
    }

    // The overload that takes the record itself adds no number prefix: 21 gives Trigger 21, and
    // once named the text is just Gate.
    Trigger record;
    record.setNumber(21);
    bool isDefault = false;
    EXPECT_EQ(getTriggerDisplayName(record, &isDefault), "Trigger 21");
    EXPECT_TRUE(isDefault);
    record.setName("Gate");
    EXPECT_EQ(getTriggerDisplayName(record, &isDefault), "Gate");
    EXPECT_FALSE(isDefault);
}

TEST_F(ImportedDisplayNamesTest, MissingRecordsAreEmptyAndLeaveTheFlag)
{
    // A trigger under the id asked of a layout: not a layout.
    const qint32 trigger = addNumbered<Trigger>(Layout::arrayId, 1, "Wrong class");
    // Named on purpose, so the last check can show that the default name ignores it.
    const qint32 tag = addNumbered<Tag>(Tag::arrayId, 3, "Named");
    // A negative id and a plausible one without a record must be treated alike.
    for (const qint32 id : {-1, 900}) {
        // Starts true, so a getter that cleared it for a missing record would be caught.
        bool flag = true;
        EXPECT_EQ(getLayoutDisplayName(id, &flag), QString());
        EXPECT_EQ(getSceneDisplayName(id, true, &flag), QString());
        EXPECT_EQ(getStaticSceneDisplayName(id, true, &flag), QString());
        EXPECT_EQ(getTagDisplayName(id, &flag), QString());
        EXPECT_EQ(getTimelineDisplayName(id, true, &flag), QString());
        EXPECT_EQ(getTriggerDisplayName(id, true, &flag), QString());
        EXPECT_EQ(getTriggerScriptDisplayName(id, &flag), QString());
        // Here the flag comes back in the pair, and a missing record gives false.
        EXPECT_EQ(getTagSetDisplayName({id, true}), std::make_pair(QString(), false));
        EXPECT_EQ(getTagDefaultName(id), QString());
        EXPECT_TRUE(flag) << id;
    }
    bool flag = true;
    EXPECT_EQ(getLayoutDisplayName(trigger, &flag), QString());
    EXPECT_TRUE(flag);
    // The default name never looks at the name.
    EXPECT_EQ(getTagDefaultName(tag), "Tag 3");
}

TEST_F(ImportedDisplayNamesTest, TagSetsUseTheirKindName)
{
    // The class of the record decides the kind, and the kind the made-up name. A custom set has
    // its number in that name, so number 2 gives Custom 2, or 2: Custom 2 when the number is asked
    // for. A day and night set gives the kind name alone.
    const struct
    {
        // Run inside the loop, so a record is added just before it is looked up.
        std::function<qint32()> add;
        bool withNumber;
        QString expected;
        bool isDefault;
    } cases[] = {
        {[&] { return addNumbered<CustomTagSet>(TagSet::arrayId, 2, {}); }, false, "Custom 2", true},
        {[&] { return addNumbered<CustomTagSet>(TagSet::arrayId, 2, {}); }, true, "2: Custom 2", true},
        {[&] { return addNumbered<DayNightTagSet>(TagSet::arrayId, 3, {}); }, false, "Day or night", true},
        {[&] { return addNumbered<SeasonTagSet>(TagSet::arrayId, 4, {}); }, true, "4: Season", true},
        // The hardware-input kind has no name.
        {[&] { return addNumbered<HardwareInputTagSet>(TagSet::arrayId, 5, {}); }, false, QString(), true},
        {[&] { return addNumbered<SeasonTagSet>(TagSet::arrayId, 6, "Summer"); }, true, "6: Summer", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getTagSetDisplayName({c.add(), c.withNumber}), std::make_pair(c.expected, c.isDefault))
            << c.expected.toStdString();

    // Kinds without a name, here 9, 11 and -1, give an empty text and do not fall back to the
    // custom one.
    const std::pair<int, QString> kinds[] = {{0, "Occupancy"},      {2, "24-hour rhythm"}, {8, "Rotary dial"},
                                             {10, "Zephra Output"}, {254, "Custom"},       {9, QString()},
                                             {11, QString()},       {-1, QString()}};
    for (const auto &[kind, name] : kinds)
        EXPECT_EQ(tagSetTypeName(kind), name) << kind;
}

TEST_F(ImportedDisplayNamesTest, LocationPlaylistsComeFromTheNamedDatabase)
{
    // No location database: nothing, even for the default database's id.
    EXPECT_EQ(getLocationPlaylistDisplayName(0, 3000), QString());

    // Opened here and not in the fixture, because the check above needs the location database to
    // be absent.
    KivTest::ScopedLocationDatabase location;
    // With the project as the current database, a playlist is found only if the getter goes by the
    // database id it is given.
    Archive::setCurrentDatabaseId(qint32(project.id()));
    const qint32 named = qint32(location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(1, "Morning")));
    const qint32 unnamed = qint32(location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(2, QString())));
    bool isDefault = true;
    EXPECT_EQ(getLocationPlaylistDisplayName(named, location.id(), &isDefault), "Morning");
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(getLocationPlaylistDisplayName(unnamed, location.id(), &isDefault), "Playlist 2");
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(getLocationPlaylistDisplayName(-1, location.id()), QString());
    // The playlist id is valid, so the empty text comes from the unknown database.
    EXPECT_EQ(getLocationPlaylistDisplayName(named, location.id() + 50), QString());
}

// A key leads to its name in three steps: the tracker gives the module id, the module gives the
// variable index, and the index picks one of the trigger templates for the key's type. The keys
// below break that chain at different steps.
TEST_F(ImportedDisplayNamesTest, IoModuleVariableNames)
{
    // Asked before a tracker is stored, and again at the end with one in place.
    const IoMTypeKey missingKey(17, 3);
    EXPECT_EQ(getIoModuleVariableName(missingKey), QString()) << "no tracker";

    IoModule module;
    // The position in the list below is the variable index: Level is 0 and Button is 1.
    IoMTriggerConditionActionTemplate first, second;
    first.name = "Level";
    second.name = "Button";
    module.configuration().setTriggerTemplates(17, {first, second});
    const qint32 moduleId = 2;
    const qint32 unnamedModuleId = 3;

    IoMTypeTracker tracker;
    tracker.initialisePools(4, 4, 4);
    const IoMTypeKey named(17, tracker.allocateTypeId(17, moduleId));
    const IoMTypeKey unnamed(17, tracker.allocateTypeId(17, unnamedModuleId));
    // Gets index 2 further down, one past the end of the two templates.
    const IoMTypeKey beyond(17, tracker.allocateTypeId(17, moduleId));
    // Belongs to module 2 but is given no index there.
    const IoMTypeKey noIndex(17, tracker.allocateTypeId(17, moduleId));
    // No module is stored under 77, so the chain ends after the tracker.
    const IoMTypeKey goneModule(17, tracker.allocateTypeId(17, 77));
    // Stored once the five ids are allocated, since the getter looks the keys up in the stored
    // tracker. It goes under a fixed object id, where the getter can find it without being told.
    project.commit(IoMTypeTracker::arrayId, tracker, IoMTypeTracker::objectId);

    module.setTypeIndex(named, 1);
    module.setTypeIndex(beyond, 2);
    module.configuration().setName("Panel");
    project.commit(IoModule::arrayId, module, quint32(moduleId));
    // Copied once the templates are in place, so the second module has them too. It then loses its
    // name and maps its own key to index 0.
    IoModule unnamedModule = module;
    unnamedModule.configuration().setName(QString());
    unnamedModule.setTypeIndex(unnamed, 0);
    project.commit(IoModule::arrayId, unnamedModule, quint32(unnamedModuleId));

    // Follows the chain by hand for one key: module 2, index 1, and two templates for type 17, of
    // which index 1 is Button. With the name of the module in front, the result is Panel: Button.
    EXPECT_EQ(tracker.getModuleId(named), moduleId);
    EXPECT_EQ(module.getVariableIndex(named), 1);
    EXPECT_EQ(module.getVariables(17).size(), 2u);
    EXPECT_TRUE(module.getVariables(18).empty());
    EXPECT_EQ(getIoModuleVariableName(named), "Panel: Button");
    // Without a module name the colon is dropped as well.
    EXPECT_EQ(getIoModuleVariableName(unnamed), "Level");
    EXPECT_EQ(getIoModuleVariableName(beyond), QString());
    EXPECT_EQ(getIoModuleVariableName(noIndex), QString());
    EXPECT_EQ(getIoModuleVariableName(goneModule), QString());
    EXPECT_EQ(getIoModuleVariableName(missingKey), QString());
}

// With true as the third argument, a model that has a single patch point gives an empty text; with
// false it gives the name, here Main. Models with more points give the name either way.
TEST_F(ImportedDisplayNamesTest, PatchPointNames)
{
    FixtureModel single;
    single.elements.resize(1);
    single.elements[0].patchPoints = {PatchPointData(0, 3)};
    single.patchPointNames = {{0, "Main"}};
    const qint32 singleId = add(FixtureModel::arrayId, single);
    // The copy brings the name map along, which has an entry for point 0 alone. Point 1, added
    // next, therefore reads as Unknown.
    FixtureModel pair = single;
    pair.elements[0].patchPoints.push_back(PatchPointData(1, 2));
    const qint32 pairId = add(FixtureModel::arrayId, pair);

    // A missing model gives Unknown with either setting, unlike the empty text for a single patch
    // point.
    EXPECT_EQ(getPatchPointDisplayName(900, 0, false), "Unknown");
    EXPECT_EQ(getPatchPointDisplayName(900, 0, true), "Unknown");
    EXPECT_EQ(getPatchPointDisplayName(singleId, 0, true), QString());
    EXPECT_EQ(getPatchPointDisplayName(singleId, 0, false), "Main");
    EXPECT_EQ(getPatchPointDisplayName(pairId, 0, true), "Main");
    EXPECT_EQ(getPatchPointDisplayName(pairId, 1, true), "Unknown");
}

TEST_F(ImportedDisplayNamesTest, ImportedMediaClips)
{
    MediaClip clip;
    clip.setNumber(5);
    clip.setSourcePath("/media/intro.mov");
    // Stored while the clip has a path but no name. The file name then stands in and counts as
    // made up.
    const qint32 fromPath = add(MediaClip::projectArrayId, clip);
    clip.setSourcePath(QString());
    // With neither a name nor a path, the number is what remains: Media 5.
    const qint32 withoutPath = add(MediaClip::projectArrayId, clip);
    clip.setName("Opening");
    const qint32 named = add(MediaClip::projectArrayId, clip);
    // A clip of the location's own library is not the project's.
    const qint32 locationOnly = add(MediaClip::locationArrayId, clip, 40);

    const struct
    {
        qint32 id;
        QString expected;
        bool isDefault;
    } cases[] = {
        {fromPath, "intro.mov", true},
        {withoutPath, "Media 5", true},
        {named, "Opening", false},
    };
    for (const auto &c : cases) {
        bool isDefault = !c.isDefault;
        EXPECT_EQ(getMediaClipDisplayName(c.id, &isDefault), c.expected) << c.id;
        EXPECT_EQ(isDefault, c.isDefault) << c.id;
    }
    bool flag = true;
    // Id 40 is set explicitly and differs from the ids of the project clips; with a shared id the
    // getter would find one of those.
    EXPECT_EQ(getMediaClipDisplayName(locationOnly, &flag), QString());
    EXPECT_EQ(getMediaClipDisplayName(-1, &flag), QString());
    EXPECT_TRUE(flag);
}

TEST_F(ImportedDisplayNamesTest, GroupFaderKeys)
{
    Group group;
    group.setHeader(NumberedName(300, QString()));
    // Id 700 differs from number 300, so a text built from the id would be noticed. It also fills
    // both id bytes of the key: 700 is 2 * 256 + 188, so the bytes are 2 and 188.
    const qint32 groupId = add(Group::arrayId, group, 700);
    Space space;
    space.header = NumberedName(2, "Foyer");
    // Id 9 and number 2 differ for the same reason.
    const qint32 spaceId = add(Space::arrayId, space, 9);

    // Group id 65534 reads as Scenes and gets no number although one is asked for, and content
    // target 255 reads as all targets together. The last two keys are built from raw bytes and
    // give the invalid text, not an empty one.
    const struct
    {
        GroupFaderKey key;
        bool withNumber;
        QString expected;
    } cases[] = {
        {GroupFaderKey::group(quint16(groupId)), false, "Group 300"},
        {GroupFaderKey::group(quint16(groupId)), true, "300: Group 300"},
        {GroupFaderKey::group(65534), true, "Scenes"},
        {GroupFaderKey::space(quint8(spaceId)), true, "2: Foyer"},
        {GroupFaderKey::contentTarget(1), true, "Secondary"},
        {GroupFaderKey::contentTarget(255), false, "All Content Targets"},
        {GroupFaderKey{{0, 0, 0, 0}}, false, "Invalid GroupFaderKey"},
        {GroupFaderKey{{4, 0, 0, 1}}, false, "Invalid GroupFaderKey"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupFaderKeyText(c.key, c.withNumber), c.expected) << int(c.key.kind());

    // The group's id lies in bytes 2 (high) and 3.
    EXPECT_EQ(GroupFaderKey::group(0x1234).bytes, (std::array<quint8, 4>{1, 0, 0x12, 0x34}));
    // Starts false, as the made-up group name must turn it true.
    bool isDefault = false;
    groupFaderKeyText(GroupFaderKey::group(quint16(groupId)), false, &isDefault);
    EXPECT_TRUE(isDefault);
}

// The text is the fixture's name, with its number if asked for, then a dash and the name of the
// patch point.
TEST_F(ImportedDisplayNamesTest, FixturesWithPatchPoints)
{
    FixtureModel single;
    single.elements.resize(1);
    single.elements[0].patchPoints = {PatchPointData(0, 3)};
    single.patchPointNames = {{0, "Main"}};
    const qint32 singleId = add(FixtureModel::arrayId, single);
    FixtureModel pair = single;
    pair.elements[0].patchPoints.push_back(PatchPointData(1, 2));
    // Both points have names here, so Unknown for point 7 comes from the point itself and not from
    // a gap in the names.
    pair.patchPointNames[1] = "Aux";
    const qint32 pairId = add(FixtureModel::arrayId, pair);
    const auto addFixture = [&](qint32 number, qint32 modelId) {
        Fixture fixture;
        fixture.setNumber(number);
        fixture.setName("Spot");
        fixture.setModelId(quint32(modelId));
        return add(Fixture::arrayId, fixture);
    };
    const qint32 onSingle = addFixture(3, singleId);
    const qint32 onPair = addFixture(4, pairId);
    // No model is stored under 900. The fixture still shows its own name, with Unknown for the
    // patch point.
    const qint32 withoutModel = addFixture(5, 900);

    // omitWhenSingle drops the patch point for a model that has just one: 3: Spot instead of 3:
    // Spot - Main. It does not drop Unknown when the model is missing. A missing fixture gives an
    // empty text, without even a dash.
    const struct
    {
        qint32 fixture;
        bool withNumber;
        quint32 patchPoint;
        bool omitWhenSingle;
        QString expected;
    } cases[] = {
        {onSingle, true, 0, true, "3: Spot"},
        {onSingle, true, 0, false, "3: Spot - Main"},
        {onPair, false, 1, true, "Spot - Aux"},
        {onPair, false, 7, true, "Spot - Unknown"},
        {withoutModel, true, 0, true, "5: Spot - Unknown"},
        {900, true, 0, false, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getFixtureWithPatchPointText(c.fixture, c.withNumber, c.patchPoint, c.omitWhenSingle), c.expected)
            << c.fixture << " " << c.patchPoint;
}

// Names are compared with their case, so wash is free while Wash is taken. Fixtures and groups in
// the group share one set of names.
TEST_F(ImportedDisplayNamesTest, GroupMemberNamesAreUniqueWithinTheGroup)
{
    const auto addFixture = [&](qint32 number, const QString &name) {
        Fixture fixture;
        fixture.setNumber(number);
        fixture.setName(name);
        return add(Fixture::arrayId, fixture);
    };
    const FixOrGroupKey wash = FixOrGroupKey::make(FixOrGroupKey::Fixture, quint16(addFixture(1, "Wash")));
    const FixOrGroupKey spot = FixOrGroupKey::make(FixOrGroupKey::Fixture, quint16(addFixture(2, "Spot")));
    // A group can itself be a member, so its name Truss is taken as well.
    Group inner;
    inner.setHeader(NumberedName(8, "Truss"));
    const FixOrGroupKey truss = FixOrGroupKey::make(FixOrGroupKey::Group, quint16(add(Group::arrayId, inner)));
    Group group;
    group.setHeader(NumberedName(9, "Stage"));
    for (const FixOrGroupKey member : {wash, spot, truss})
        group.insertItem(member, -1);
    const qint32 groupId = add(Group::arrayId, group);
    // Has no members, so no name can clash. Group 900, which is not stored, gives the same answer.
    Group empty;
    const qint32 emptyId = add(Group::arrayId, empty);

    const struct
    {
        qint32 group;
        // The member left out of the comparison. A default key matches none of the three, so each
        // of them is compared.
        FixOrGroupKey skipped;
        QString name;
        bool unique;
    } cases[] = {
        {groupId, FixOrGroupKey(), "Wash", false},
        // The member being renamed does not clash with itself.
        {groupId, wash, "Wash", true},
        {groupId, wash, "Spot", false},
        {groupId, FixOrGroupKey(), "Truss", false},
        {groupId, FixOrGroupKey(), "wash", true},
        {groupId, FixOrGroupKey(), "Lobby", true},
        {emptyId, FixOrGroupKey(), "Wash", true},
        {900, FixOrGroupKey(), "Wash", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isGroupMemberNameUnique(c.group, c.skipped, c.name), c.unique) << c.name.toStdString();
}

} // namespace
