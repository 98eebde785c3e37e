/*
 * Checks the display texts made from stored project records, packed keys and plain code numbers.
 * The shared test class owns a project database, and its helpers commit small records and return
 * their ids. The tests pass those ids to the text functions, mostly without naming a database, so
 * the project has to be the default one while they run. Packed words and keys are built from the
 * same ids, which is why records are committed before the tables that use them. Many functions
 * also report through an optional flag whether the text was made up because the record has no
 * name.
 */
#include "fake_device_model_names.h"
#include "location_record_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/pixture.h"
#include "forvane/group/group.h"
#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/controls/interface_control.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/io_modules/io_m_instance.h"
#include "forvane/io_modules/io_module.h"
#include "forvane/object_folder.h"
#include "forvane/output/adjustment.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/output/pass_through_bus.h"
#include "forvane/pixel_matrix.h"
#include "forvane/programming/custom_preset.h"
#include "forvane/programming/font_data.h"
#include "forvane/project/space.h"
#include "kiv/imported_record_texts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Forvane;

namespace {

class ImportedRecordTextsTest : public ::testing::Test
{
protected:
    // Returns the id as signed because the text functions take signed ids, where -1 stands for no
    // record. Without an object id the project picks one; the folder test passes its own ids
    // because it compares against fixed numbers.
    qint32 add(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId = Archive::noObjectId)
    {
        return qint32(project.commit(arrayId, record, objectId));
    }

    // Works for record types with a number, a name and a static arrayId. The record comes in by
    // value, so one prepared bus can serve several cases. Number and name are both overwritten, so
    // an empty name here gives an unnamed record whatever the prototype held.
    template<class T>
    qint32 addNumbered(qint32 number, const QString &name, T record = T())
    {
        record.setNumber(number);
        record.setName(name);
        return add(T::arrayId, record);
    }

    // Number and name go in together as the group's header. An empty name is allowed and makes the
    // text functions fall back to "Group" and the number.
    qint32 addGroup(qint32 number, const QString &name, std::vector<FixOrGroupKey> members = {})
    {
        Group group;
        group.setHeader(NumberedName(number, name));
        for (const FixOrGroupKey member : members)
            group.insertItem(member, -1);
        return add(Group::arrayId, group);
    }

    // Also used to get an id that exists but belongs to the wrong kind of record.
    qint32 addSpace(qint32 number, const QString &name)
    {
        Space space;
        space.header = NumberedName(number, name);
        return add(Space::arrayId, space);
    }

    // A two-element model with the patch points 0 "Main" and 1 (unnamed).
    qint32 addModel(const QString &name)
    {
        FixtureModel model;
        model.spec.name = name;
        model.elements.resize(2);
        model.elements[0].name = "Red cell";
        model.elements[1].name = "Blue cell";
        // The first value is the patch point's id. It has to match a key in patchPointNames for
        // the point to have a name.
        model.elements[0].patchPoints = {PatchPointData(0, 3)};
        model.elements[1].patchPoints = {PatchPointData(1, 3)};
        // Only id 0 is listed. Point 1 exists on the second element but has no entry, and the key
        // test relies on that to expect an empty text.
        model.patchPointNames = {{0, "Main"}};
        return add(FixtureModel::arrayId, model);
    }

    // A model id of -1 turns into the largest unsigned value in the cast, which gives a fixture
    // without a usable model. That is enough for tests that read only number and name.
    qint32 addFixture(qint32 number, const QString &name, qint32 modelId)
    {
        Fixture fixture;
        fixture.setNumber(number);
        fixture.setName(name);
        fixture.setModelId(quint32(modelId));
        return add(Fixture::arrayId, fixture);
    }

    // The index counts into the model's element list, so with addModel only 0 and 1 lead to a
    // name. Nothing is checked here, which lets a test store an index past the end on purpose.
    qint32 addElement(qint32 fixtureId, quint16 modelElementIndex)
    {
        FixtureElement element;
        element.setOwner(quint32(fixtureId), modelElementIndex);
        return add(FixtureElement::arrayId, element);
    }

    // Becomes the default database for as long as the test object lives, which is how functions
    // given only an id find the records. GoogleTest builds a new object for each test, so no test
    // sees another's records.
    OrvelloTest::ScopedDatabase project{Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                        Archive::forvaneArrayDefinitions(), Archive::kChooseDatabaseId,
                                        OrvelloTest::ScopedDatabase::Default::Become};
};

// The fallback name is the kind of record plus its number, and the optional prefix is the number
// again: space 9 without a name reads "9: Space 9". The flag describes the name alone, so neither
// prefix nor protocol suffix changes it.
TEST_F(ImportedRecordTextsTest, NameOrMadeUpNameWithOptionalNumber)
{
    using Name = std::function<QString(bool *)>;
    TolvPassThroughBus sacnBus;
    sacnBus.setProtocol(TolvPassThroughBus::Sacn);
    sacnBus.setUniverse(12);
    TolvPassThroughBus artNetWithoutUniverse;
    artNetWithoutUniverse.setProtocol(TolvPassThroughBus::ArtNet);
    // Marks the universe as not set. The Art-Net bus then has a protocol worth showing but no
    // number to go with it.
    artNetWithoutUniverse.setUniverse(TolvPassThroughBus::noUniverse);
    TolvPassThroughBus dmxBus;
    dmxBus.setProtocol(TolvPassThroughBus::Dmx);
    dmxBus.setUniverse(4);
    InterfaceFont interfaceFont;
    interfaceFont.setNumber(6);
    InterfaceConfiguration configuration;
    configuration.setNumber(2);
    InterfacePageSwitcher switcher;
    switcher.setNumber(5);

    // Each case holds a function rather than a finished text, so its record is committed and its
    // name fetched only when the loop runs it, with that case's own flag.
    const struct
    {
        const char *what;
        Name name;
        QString expected;
        bool isDefault;
    } cases[] = {
        {"adjustment", [&](bool *d) { return getAdjustmentDisplayName(addNumbered<Adjustment>(4, {}), false, d); },
         "Adjustment 4", true},
        {"adjustment numbered",
         [&](bool *d) { return getAdjustmentDisplayName(addNumbered<Adjustment>(4, "Dim"), true, d); }, "4: Dim",
         false},
        {"font", [&](bool *d) { return getFontDisplayName(addNumbered<FontData>(3, {}), d, project.id()); }, "Font 3",
         true},
        {"interface font",
         [&](bool *d) { return getInterfaceFontDisplayName(add(InterfaceFont::arrayId, interfaceFont), d); }, "Font 6",
         true},
        {"interface",
         [&](bool *d) { return getInterfaceDisplayName(add(InterfaceConfiguration::arrayId, configuration), d); },
         "Interface 2", true},
        {"page switcher",
         [&](bool *d) { return getPageSwitcherDisplayName(add(InterfacePageSwitcher::arrayId, switcher), d); },
         "Page Switcher 5", true},
        {"space", [&](bool *d) { return getSpaceDisplayName(addSpace(9, {}), true, d); }, "9: Space 9", true},
        {"named space", [&](bool *d) { return getSpaceDisplayName(addSpace(9, "Hall"), false, d); }, "Hall", false},
        {"pixture group",
         [&](bool *d) { return getPixtureGroupDisplayName(addNumbered<PixtureGroup>(2, {}), true, d); }, "2: Group 2",
         true},
        {"group", [&](bool *d) { return getGroupDisplayName(addGroup(12, {}), true, d); }, "12: Group 12", true},
        // Number 0 is never put in front.
        {"group 0", [&](bool *d) { return getGroupDisplayName(addGroup(0, "Front"), true, d); }, "Front", false},
        {"bus",
         [&](bool *d) {
             // The made-up name and the suffix are independent: "Bus 3" comes from the missing
             // name, " - sACN 12" from protocol and universe. The flag is still true.
             return getPassThroughBusDisplayName(addNumbered<TolvPassThroughBus>(3, {}, sacnBus), false, true, d);
         },
         "Bus 3 - sACN 12", true},
        {"bus numbered",
         [&](bool *d) {
             return getPassThroughBusDisplayName(addNumbered<TolvPassThroughBus>(3, "Feed", sacnBus), true, true, d);
         },
         "3: Feed - sACN 12", false},
        {"bus without protocol text",
         [&](bool *d) {
             // Same bus as in the first bus case, but the third argument is false, which drops the
             // suffix.
             return getPassThroughBusDisplayName(addNumbered<TolvPassThroughBus>(3, {}, sacnBus), false, false, d);
         },
         "Bus 3", true},
        {"bus without universe",
         [&](bool *d) {
             // Protocol text is requested, but without a universe the whole suffix is left out,
             // not just its number.
             return getPassThroughBusDisplayName(addNumbered<TolvPassThroughBus>(7, {}, artNetWithoutUniverse), false,
                                                 true, d);
         },
         "Bus 7", true},
        {"DMX bus",
         [&](bool *d) {
             // DMX gets no suffix even though universe 4 is set and protocol text is requested.
             return getPassThroughBusDisplayName(addNumbered<TolvPassThroughBus>(8, {}, dmxBus), false, true, d);
         },
         "Bus 8", true},
    };
    for (const auto &c : cases) {
        // Starts at the opposite of the expected value, so a function that forgets to write the
        // flag fails the case in either direction.
        bool isDefault = !c.isDefault;
        EXPECT_EQ(c.name(&isDefault), c.expected) << c.what;
        EXPECT_EQ(isDefault, c.isDefault) << c.what;
    }

    // Presets have no number in their fallback, just a fixed text, and no flag to report it.
    CustomPreset preset;
    EXPECT_EQ(getCustomPresetDisplayName(add(CustomPreset::arrayId, preset)), "Unnamed preset");
    preset.setName("Warm");
    EXPECT_EQ(getCustomPresetDisplayName(add(CustomPreset::arrayId, preset)), "Warm");

    // An unnamed fixture stays unnamed.
    const qint32 fixture = addFixture(5, QString(), -1);
    EXPECT_EQ(getFixtureDisplayName(fixture, false), QString());
    // The prefix is added even when there is no name, so the separator and its space remain at the
    // end. QString compares null and empty as equal, so the check above accepts either.
    EXPECT_EQ(getFixtureDisplayName(fixture, true), "5: ");
}

TEST_F(ImportedRecordTextsTest, MissingRecordsGiveEmptyTextsAndLeaveTheFlag)
{
    // A space under the id asked of a group: not a group.
    const qint32 space = addSpace(1, "Wrong class");
    // Three ways to miss: no id at all, an id that was not committed, and an id whose record is of
    // another class. The last one fails if a lookup ignores the class.
    for (const qint32 id : {-1, 900, space}) {
        // Starts at true to show whether a function clears the flag before it knows that the
        // record exists.
        bool flag = true;
        EXPECT_EQ(getAdjustmentDisplayName(id, true, &flag), QString()) << id;
        EXPECT_EQ(getCustomPresetDisplayName(id), QString()) << id;
        EXPECT_EQ(getFontDisplayName(id, &flag), QString()) << id;
        EXPECT_EQ(getInterfaceFontDisplayName(id, &flag), QString()) << id;
        EXPECT_EQ(getInterfaceDisplayName(id, &flag), QString()) << id;
        EXPECT_EQ(getPageSwitcherDisplayName(id, &flag), QString()) << id;
        EXPECT_EQ(getPixtureGroupDisplayName(id, true, &flag), QString()) << id;
        EXPECT_EQ(getGroupDisplayName(id, true, &flag), QString()) << id;
        EXPECT_EQ(getFixtureDisplayName(id, true), QString()) << id;
        EXPECT_EQ(getPassThroughBusDisplayName(id, true, true, &flag), QString()) << id;
        EXPECT_EQ(getIoModuleInstanceDisplayName(id, &flag), QString()) << id;
        EXPECT_EQ(getFixtureElementDisplayName(id, -1, true), QString()) << id;
        // Kind 1 would append " pressed", so the empty result also shows that a suffix is not put
        // on a missing control.
        EXPECT_EQ(describeControlInput(id, 1), QString()) << id;
        EXPECT_TRUE(flag) << id;
    }
    // Spaces are checked apart from the loop because its third id is a real space and would
    // rightly give a text.
    bool flag = true;
    EXPECT_EQ(getSpaceDisplayName(-1, true, &flag), QString());
    EXPECT_TRUE(flag);
    // A database that is not open holds no fonts.
    EXPECT_EQ(getFontDisplayName(addNumbered<FontData>(1, "Sans"), &flag, project.id() + 77), QString());
    // With the right database id a committed font is found, so the empty text above comes from the
    // database id and not from the record.
    EXPECT_EQ(getFontDisplayName(addNumbered<FontData>(1, "Sans"), &flag, project.id()), "Sans");
}

TEST_F(ImportedRecordTextsTest, BuiltInGroupsAndFoldersNeedNoRecord)
{
    // These ids are the top of the 16-bit range, so they still fit the id part of a group member
    // key. Id -1 cut to 16 bits would be 65535 as well, yet the test for missing records expects
    // no text for it, so ids have to be compared at full width.
    const std::pair<qint32, QString> groups[] = {
        {65532, "Audio"}, {65533, "Controllers"}, {65534, "Scenes"}, {65535, "DALI"}};
    for (const auto &[id, name] : groups) {
        EXPECT_EQ(getGroupDisplayName(id, false), name) << id;
        // Asking for the number changes nothing here: the ids are not user numbers and must not
        // show up as a prefix.
        EXPECT_EQ(getGroupDisplayName(id, true), name) << id;
    }

    ObjectFolder unnamed;
    ObjectFolder named;
    named.setName("Shows");
    // Ids 0 to 3 have fixed names, so the two stored folders are given ids 10 and 11, clear of
    // them. A stored folder without a name reads "Unnamed Folder", while an id without a folder
    // gives an empty text.
    const std::pair<qint32, QString> folders[] = {
        {-1, QString()},
        {0, "Media"},
        {1, "Custom Presets"},
        {2, "Scenes"},
        {3, "Recordings"},
        {add(ObjectFolder::projectArrayId, unnamed, 10), "Unnamed Folder"},
        {add(ObjectFolder::projectArrayId, named, 11), "Shows"},
        {12, QString()},
    };
    for (const auto &[id, name] : folders)
        EXPECT_EQ(getImportedFolderName(id), name) << id;
}

// An unnamed instance borrows the name of its module and adds its own number: "Keypad" and 4 give
// "Keypad 4". A name of its own replaces both parts.
TEST_F(ImportedRecordTextsTest, IoModuleInstances)
{
    IoModule module;
    module.package().name = "Keypad";
    const qint32 moduleId = add(IoModule::arrayId, module);
    IoMInstance instance;
    instance.setModuleId(moduleId);
    instance.setUserId(NumberedName(4, QString()));
    const qint32 unnamed = add(IoMInstance::arrayId, instance);
    // The same object is changed and committed again. Each commit stores the state at that moment
    // under a new id, so the first instance still reads "Keypad 4" below.
    instance.setUserId(NumberedName(5, "Lobby keys"));
    const qint32 named = add(IoMInstance::arrayId, instance);
    instance.setUserId(NumberedName(6, QString()));
    // No module is stored under 800, so this unnamed instance has nothing to borrow a name from
    // and its text is empty, without a lone number.
    instance.setModuleId(800);
    const qint32 orphan = add(IoMInstance::arrayId, instance);

    bool isDefault = false;
    EXPECT_EQ(getIoModuleInstanceDisplayName(unnamed, &isDefault), "Keypad 4");
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(getIoModuleInstanceDisplayName(named, &isDefault), "Lobby keys");
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(getIoModuleInstanceDisplayName(orphan, &isDefault), QString());

    instance.setUserId(NumberedName(7, QString()));
    // This variant works on the objects it is handed. The instance still refers to module 800 and
    // number 7 was never committed, yet the passed module supplies "Keypad". Either pointer may be
    // null and then gives an empty text.
    EXPECT_EQ(getIoModuleInstanceText(&module, &instance), "Keypad 7");
    EXPECT_EQ(getIoModuleInstanceText(nullptr, &instance), QString());
    EXPECT_EQ(getIoModuleInstanceText(&module, nullptr), QString());
}

TEST_F(ImportedRecordTextsTest, VocabularyTables)
{
    // Codes outside the table give an empty text here, whereas the property and protocol tables
    // below answer "Unknown".
    const std::pair<int, QString> levels[] = {{0, "Low"},     {1, "High"},    {2, "Low Held"}, {3, "Low Repeat"},
                                              {4, "Clicked"}, {5, QString()}, {-1, QString()}};
    for (const auto &[level, name] : levels)
        EXPECT_EQ(inputLevelName(level), name) << level;

    const std::pair<int, QString> properties[] = {{0, "None"}, {1, "Rotation"}, {2, "X Position"}, {3, "Y Position"},
                                                  {4, "Blur"}, {5, "Unknown"},  {-3, "Unknown"}};
    for (const auto &[property, name] : properties)
        EXPECT_EQ(contentTargetPropertyName(property), name) << property;

    const std::pair<int, QString> protocols[] = {{0, "None"}, {1, "DMX"}, {2, "Art-Net"}, {3, "sACN"}, {4, "Unknown"}};
    for (const auto &[protocol, name] : protocols)
        EXPECT_EQ(ethernetProtocolName(protocol), name) << protocol;

    // State 1 wins over the lost flag, which only chooses between "Signal lost" and "No signal" at
    // state 0. Other states give no text. The trailing underscore is needed because Qt defines
    // signals as a macro.
    const struct
    {
        int state;
        bool lost;
        bool keepCase;
        QString expected;
    } signals_[] = {
        {1, false, true, "Signal found"}, {1, true, false, "signal found"}, {0, true, true, "Signal lost"},
        {0, false, true, "No signal"},    {0, false, false, "no signal"},   {2, true, true, QString()},
    };
    for (const auto &c : signals_)
        EXPECT_EQ(signalStateText(c.state, c.lost, c.keepCase), c.expected) << c.state << c.lost << c.keepCase;

    // Kind 4 is left out because its name depends on the second argument and on device tables.
    const std::pair<int, QString> kinds[] = {
        {0, "Groups"}, {1, "Pixel Matrix"}, {2, "Scene"}, {3, "DALI"}, {5, QString()}};
    for (const auto &[kind, name] : kinds)
        EXPECT_EQ(groupKindName(kind), name) << kind;
    // Device groups take the name of device type 4 in the byte's variant.
    EXPECT_EQ(groupKindName(4, 2), QString()) << "no device tables installed";
    {
        // Must be a named object: a temporary would be destroyed at the end of its own line,
        // before the names are used.
        const KivTest::ScopedDeviceModelNames names;
        EXPECT_EQ(groupKindName(4, 2), "Model 4/2");
    }

    // The upper four bits choose the target and the lower four the output, shown counting from 1.
    // So 0x12 is target 1, "Secondary", with output 2 + 1 = 3, and 0x7F is "Target 8" with output
    // 16. An upper half of 9 has no target name, but the output is still shown.
    const std::pair<quint8, QString> outputs[] = {
        {0x00, "Primary [1]"}, {0x12, "Secondary [3]"}, {0x7F, "Target 8 [16]"}, {0x90, "Unknown [1]"}};
    // The cast prints the byte as a number; a quint8 would be streamed as a character.
    for (const auto &[byte, name] : outputs)
        EXPECT_EQ(contentTargetOutputName(byte), name) << int(byte);
}

TEST_F(ImportedRecordTextsTest, PixturesAreNamedOnlyAtUsedPlaces)
{
    const qint32 modelId = addModel("Dot");
    PixtureContainer container(100);
    const auto model = Archive::getConstObject<FixtureModel>(quint32(modelId));
    // addPixture returns the place it used. The words below are built from places 3 and 4, so the
    // test stops here if they differ.
    ASSERT_EQ(container.addPixture(3, Pixture(42, quint16(modelId)), model.get()), 3);
    // Model 600 is not stored, so there is no model to pass along.
    ASSERT_EQ(container.addPixture(4, Pixture(43, 600), nullptr), 4);
    const qint32 containerId = add(PixtureContainer::arrayId, container);
    // The place sits in the upper 24 bits and the container id in the lowest 8. Place 3 in
    // container 2 would be 3 * 256 + 2 = 770. An id above 255 would spill into the place, so the
    // container must get a small id, as it does in this nearly empty project.
    const auto word = [&](quint32 index) { return (index << 8) | quint32(containerId); };

    // Bytes 255 and 77 lead to no container. The last word, 4294967040, splits into place
    // 16777215, the largest that fits 24 bits, and container byte 0.
    const struct
    {
        quint32 word;
        bool withNumber;
        QString expected;
    } cases[] = {
        {word(3), false, "Dot"},
        {word(3), true, "42: Dot"},
        // A pixture whose model is gone keeps its number.
        {word(4), true, "43: "},
        // A free place is no pixture at all.
        {word(5), true, QString()},
        {(3u << 8) | 255u, true, QString()},
        {(3u << 8) | 77u, true, QString()},
        {4294967040u, true, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getPixtureDisplayName(c.word, c.withNumber), c.expected) << c.word;
}

TEST_F(ImportedRecordTextsTest, FixtureElements)
{
    const qint32 modelId = addModel("Bar");
    const qint32 fixture = addFixture(12, "Wash", modelId);
    const qint32 element = addElement(fixture, 1);
    // Index 9 is past the model's two elements, so this element exists but has no name to offer.
    const qint32 strayElement = addElement(fixture, 9);

    EXPECT_EQ(getFixtureElementDisplayName(fixture, element, true), "12: Wash - Blue cell");
    EXPECT_EQ(getFixtureElementDisplayName(fixture, element, false), "Wash - Blue cell");
    // With no element, a stray one or a missing one, the text falls back to the fixture alone,
    // without a dangling " - ". Group member keys differ: there a missing element gives an empty
    // text.
    EXPECT_EQ(getFixtureElementDisplayName(fixture, -1, true), "12: Wash");
    EXPECT_EQ(getFixtureElementDisplayName(fixture, strayElement, true), "12: Wash");
    EXPECT_EQ(getFixtureElementDisplayName(fixture, 900, true), "12: Wash");
}

TEST_F(ImportedRecordTextsTest, ControlInputs)
{
    InterfaceButton button;
    button.setName("Go");
    const qint32 control = add(InterfaceButton::arrayId, button);
    // Kinds 1 to 3 append a word to the control's name; 0 and 4 leave it as it is.
    const std::pair<int, QString> cases[] = {
        {0, "Go"}, {1, "Go pressed"}, {2, "Go increment"}, {3, "Go decrement"}, {4, "Go"}};
    for (const auto &[kind, text] : cases)
        EXPECT_EQ(describeControlInput(control, kind), text) << kind;
}

TEST_F(ImportedRecordTextsTest, GroupMemberKeysOfEveryKind)
{
    const qint32 modelId = addModel("Bar");
    const qint32 fixture = addFixture(12, "Wash", modelId);
    const qint32 element = addElement(fixture, 0);
    const qint32 group = addGroup(4, {});
    const qint32 namedGroup = addGroup(5, "Stage");
    Controller controller;
    controller.setNumber(2);
    controller.setName("Rack");
    const qint32 controllerId = add(Controller::arrayId, controller);
    const qint32 composition = addNumbered<Composition>(8, {});
    const qint32 adjustment = addNumbered<Adjustment>(6, "Trim");
    const qint32 pixtureGroup = addNumbered<PixtureGroup>(3, {});
    const qint32 space = addSpace(7, {});
    PixelMatrix matrix;
    matrix.setNumber(1);
    const qint32 matrixId = add(PixelMatrix::arrayId, matrix);
    PixtureContainer container(100);
    const auto model = Archive::getConstObject<FixtureModel>(quint32(modelId));
    // 70000 is chosen above 65535, so the place is lost if it passes through 16 bits anywhere: it
    // would come out as 4464.
    ASSERT_EQ(container.addPixture(70000, Pixture(42, quint16(modelId)), model.get()), 70000);
    const qint32 containerId = add(PixtureContainer::arrayId, container);

    // A key holds a kind and a 16-bit id. What the remaining bytes mean depends on the kind, so
    // the helpers below fill them in on a copy and can be nested.
    const auto key = [](quint8 kind, qint32 id) { return FixOrGroupKey::make(kind, quint16(id)); };
    // In the cases below, byte 6 carries the patch point for kinds 9, 18 and 20, byte 3 the target
    // for kind 13, and byte 4 the packed target and output for kind 14.
    const auto withByte = [](FixOrGroupKey k, int index, quint8 value) {
        k.setByte(index, value);
        return k;
    };
    const auto withElement = [](FixOrGroupKey k, qint32 second) {
        k.setSecondNumber(quint16(second));
        return k;
    };
    // The 24-bit place must not overlap byte 6, since the pixture patch point case sets both and
    // needs both intact.
    const auto withIndex = [](FixOrGroupKey k, quint32 index) {
        k.setIndex24(index);
        return k;
    };

    // For kind 19, id 40 is the simulation and other ids are looked up as controllers; a missing
    // controller gives no text rather than a lone " audio". Kinds 0, 6 and 23 have no meaning and
    // give an empty text.
    const struct
    {
        const char *what;
        FixOrGroupKey key;
        // Matters for kind 2: false gives "Red cell" alone, true puts the numbered fixture in
        // front.
        bool elementWithFixture;
        // Drops the number prefix for fixtures, groups, compositions and spaces. Controllers,
        // pixture groups and elements shown with their fixture keep it.
        bool shortForm;
        QString expected;
    } cases[] = {
        {"fixture", key(1, fixture), false, false, "12: Wash"},
        {"fixture short", key(1, fixture), false, true, "Wash"},
        {"DALI fixture", key(7, fixture), false, false, "12: Wash"},
        {"element", withElement(key(2, fixture), element), false, false, "Red cell"},
        {"element with fixture", withElement(key(2, fixture), element), true, true, "12: Wash - Red cell"},
        {"element missing", withElement(key(2, fixture), 900), true, false, QString()},
        {"group", key(3, group), false, false, "4: Group 4"},
        {"group short", key(3, namedGroup), false, true, "Stage"},
        {"pixel matrix", key(4, matrixId), false, false, "Pixel Matrix 1"},
        {"scenes", key(5, 0), false, false, "Scenes"},
        {"patch point", withByte(key(9, fixture), 6, 0), false, false, "Main"},
        {"unnamed patch point", withByte(key(20, fixture), 6, 1), false, false, QString()},
        {"controller", key(10, controllerId), false, true, "2: Rack"},
        {"pixture", withIndex(key(11, containerId), 70000), false, false, "42: Bar"},
        {"pixture of no container", withIndex(key(11, 300), 70000), false, false, QString()},
        {"composition", key(12, composition), false, false, "8: Composition 8"},
        {"composition short", key(12, composition), false, true, "Composition 8"},
        {"content target", withByte(key(13, 0), 3, 1), false, false, "Secondary"},
        {"content target output", withByte(key(14, 0), 4, 0x12), false, false, "Secondary [3]"},
        {"adjustments", key(15, 0), false, false, "Adjustments"},
        {"adjustment", key(16, adjustment), false, false, "6: Trim"},
        {"all fixtures", key(17, 0), false, false, "All Fixtures"},
        {"pixture patch point", withByte(withIndex(key(18, containerId), 70000), 6, 0), false, false, "Main"},
        {"simulation audio", key(19, 40), false, false, "Simulation audio"},
        {"controller audio", key(19, controllerId), false, false, "2: Rack audio"},
        {"audio of no controller", key(19, 900), false, false, QString()},
        {"pixture group", key(21, pixtureGroup), false, true, "3: Group 3"},
        {"space", key(22, space), false, false, "7: Space 7"},
        {"space short", key(22, space), false, true, "Space 7"},
        {"kind 0", key(0, 1), false, false, QString()},
        {"kind 6", key(6, 1), false, false, QString()},
        {"kind 23", key(23, 1), false, false, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeFixOrGroupKey(c.key, c.elementWithFixture, c.shortForm), c.expected) << c.what;

    // One flag serves both calls: the unnamed group has to raise it and the named one has to clear
    // it again, so neither can pass by leaving it alone.
    bool isDefault = false;
    describeFixOrGroupKey(key(3, group), false, false, &isDefault);
    EXPECT_TRUE(isDefault);
    describeFixOrGroupKey(key(3, namedGroup), false, false, &isDefault);
    EXPECT_FALSE(isDefault);
}

// The first text ignores the count. The second names the count that is left, or says that no more
// can be created when it is 0. Array 1000 with count 0 shows that a missing noun is decided before
// the count.
TEST_F(ImportedRecordTextsTest, CapacityTexts)
{
    const struct
    {
        quint32 arrayId;
        int count;
        // The two texts need separate wording per array: 21 reads "power supplies" here but "power
        // supply(s)" in the remaining text.
        QString insufficient;
        QString remaining;
    } cases[] = {
        {2, 3, "There is insufficient capacity to create the fixture(s).",
         "You can only create 3 more fixture(s) in this project."},
        {2, 0, "There is insufficient capacity to create the fixture(s).",
         "You cannot create any more fixture(s) in this project."},
        {48, 1, "There is insufficient capacity to create the scene(s).",
         "You can only create 1 more scene(s) in this project."},
        {21, 0, "There is insufficient capacity to create the power supplies.",
         "You cannot create any more power supply(s) in this project."},
        {30, 2, "There is insufficient capacity to create the universes(s).",
         "You can only create 2 more universe(s) in this project."},
        {57, 5, "There is insufficient capacity to create the Tolv pass-through bus(es).",
         "You can only create 5 more Tolv pass-through bus(es) in this project."},
        // Arrays the user does not add to have no noun: no text rather than a fault.
        {0, 1, QString(), QString()},
        {38, 1, QString(), QString()},
        {1000, 0, QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(insufficientCapacityText(c.arrayId, c.count), c.insufficient) << c.arrayId;
        EXPECT_EQ(remainingCapacityText(c.arrayId, c.count), c.remaining) << c.arrayId;
    }
}

} // namespace
