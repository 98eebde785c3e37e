/*
 * Checks that I/O modules, their configurations and their instances keep their content when
 * stored, cloned and read from older versions. For the old versions the tests write the bytes
 * field by field, with each field behind the version that introduced it, and let the current
 * reader take them in; tables then say which fields must arrive. Other tests follow a type key to
 * its index and on to a template. Display names are built from an instance and its module, which
 * is either passed in or found in the default database.
 */
#include "forvane/io_modules/io_m_instance.h"
#include "forvane/io_modules/io_module.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

IoMPropertyTemplate property(const QString &name, int value)
{
    IoMPropertyTemplate result;
    result.name = name;
    // A new editor has no kind, so the kind is set before the payload is asked for; the pointer is
    // dereferenced without a check.
    result.editor.setKind(IntegerEditor::kind);
    result.editor.payload<IntegerEditor>()->value = value;
    return result;
}

IoMTriggerConditionActionTemplate triggerTemplate(const QString &name, quint8 kind)
{
    // The entry's own flag stays at its default. It is never stored, so a set flag could not come
    // through the round trips of the sample.
    IoMTriggerConditionActionTemplate entry;
    entry.name = name;
    entry.kind = kind;
    entry.propertyTemplates = {property("p", 1)};
    return entry;
}

IoModule sampleModule()
{
    IoModule module;
    module.setText("kept");
    // The texts all differ, so reading them in another order than they were written breaks
    // equality. The contributor's URL holds a space and a non-ASCII letter to exercise its
    // encoding, and textSet is given unsorted because a std::set orders it anyway.
    IoMPackage &package = module.package();
    package.id = QUuid("{6f1c5b0e-8a4e-4d57-9a55-0b6c1f2d3e4f}");
    package.version = SoftwareVersion(2, 3, 4, SoftwareVersion::Beta + 2);
    package.secondVersion = SoftwareVersion(1, 0, 9);
    package.number = 12;
    package.name = "Relay";
    package.text1 = "t1";
    package.mainContributor = {{}, "Ana", "lead", QUrl("https://example.org/a b?x=ü")};
    package.contributors = {{{}, "Ben", "", QUrl()}, {{}, "Cy", "docs", QUrl("mailto:cy@example.org")}};
    package.text2 = "t2";
    package.text3 = "t3";
    package.text4 = "t4";
    package.text5 = "t5";
    package.text6 = "t6";
    package.textSet = {"b", "a"};
    IoMConfiguration &configuration = module.configuration();
    configuration.setName("Relay board");
    configuration.setText("conf");
    // The two lists get different names and values, so exchanging them on the way in or out would
    // be noticed.
    configuration.appendFirstPropertyTemplate(property("Port", 7));
    configuration.appendSecondPropertyTemplate(property("Speed", 9600));
    // Categories 16 and 18 get lists and 17 gets none. The test of type indices needs that gap for
    // its lookup in a category without a list.
    configuration.setTriggerTemplates(16, {triggerTemplate("Input on", 0), triggerTemplate("Input off", 0)});
    configuration.setTriggerTemplates(18, {triggerTemplate("Switch", 2)});
    configuration.setFlag(true);
    IoMInstanceStatusVariable status;
    status.setName("state");
    status.setText("State");
    status.setCode(-3);
    configuration.appendStatusVariable(status);
    // Id 4 maps to index 1, the template "Input off". Id and index differ on purpose here, so code
    // that confuses the two finds the wrong template or none.
    module.setTypeIndex({16, 4}, 1);
    module.setTypeIndex({18, 0}, 0);
    module.setValues({{"Port", 7}, {"Host", QStringLiteral("relay.local")}});
    return module;
}

TEST(IoModuleTest, RoundTripAndCloneAreDeep)
{
    const IoModule module = sampleModule();
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        auto copy = OrvelloTest::expectRoundTrip(form, module);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->configuration().statusVariables()[0].code(), -3);
        EXPECT_EQ(copy->package().mainContributor.url, module.package().mainContributor.url);
    }
    // clone() returns an owning pointer to the base class. release() gives that ownership up and
    // the new unique_ptr takes the same object over, so it is still deleted exactly once.
    auto clone = std::unique_ptr<IoModule>(static_cast<IoModule *>(module.clone().release()));
    EXPECT_EQ(*clone, module);
    // The change is made at the deepest level, in an editor within a property within a template
    // within the map. If the clone shared any of these with its source, the source would show kind
    // 3 as well instead of 1.
    clone->configuration().triggerTemplateMap()[16][0].propertyTemplates[0].editor.setKind(3);
    EXPECT_EQ(module.configuration().triggerTemplates(16)[0].propertyTemplates[0].editor.kind(), 1);
}

// A module body of an older version as its writer laid it out.
QByteArray oldModuleBody(quint16 version, quint32 fourthVersionByte = 0)
{
    // The order of the writes is the format, so a gated field has to stay where the writer of its
    // version put it. In the package, for example, the fields from 150 and 130 come before the
    // pair added in 300, which stands at the end.
    return OrvelloTest::oldObjectBody(StreamForm::Binary, TypeCode::IoModule, version, [&](OutStream &out) {
        // Written at every version, though the table in VersionGates expects it only from 139 on.
        // An older body still contains it, so the reader must consume the string and drop it;
        // leaving it unread would shift everything behind it.
        out.writeString("old text");
        out.writeFramed(TypeCode::IoMPackage, [&] {
            out.writeUuid(QUuid());
            // Each part of a version takes 32 bits in this layout, so values above 255 can occur
            // in it. Callers vary the fourth part, the qualifier.
            for (quint32 byte : {260u, 1u, 0u, fourthVersionByte})
                out.writeUInt32(byte);
            for (quint32 byte : {1u, 2u, 3u, 0u})
                out.writeUInt32(byte);
            out.writeUInt16(5).writeString("Pkg").writeString("one");
            out.writeFramed(TypeCode::IoMContributor, [&] {
                // The URL is stored as percent-encoded bytes. %C3%BC is the UTF-8 form of ü, and
                // the test expects the plain letter back from toString().
                out.writeString("Ana").writeString("").writeByteArray("https://example.org/%C3%BC");
            });
            // An empty sequence has no elements to write, so the element type int does not matter
            // and the lambda is never called.
            out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
            out.writeString("four").writeString("five");
            if (version >= 150)
                out.writeString("six");
            if (version >= 130)
                out.writeSequence(TypeCode::Set, std::vector<QString>{"s"});
            if (version >= 300)
                out.writeString("two").writeString("three");
        });
        out.writeFramed(TypeCode::IoMConfiguration, [&] {
            out.writeString("Conf");
            out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
            if (version >= 150)
                out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
            out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); });
            if (version >= 150)
                out.writeBool(true);
            if (version >= 206)
                out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
            if (version >= 207)
                out.writeString("conf text");
        });
        out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); });
        out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); });
        if (version >= 150)
            writeNamedValues(out, {{"v", 1}});
    });
}

TEST(IoModuleTest, VersionGates)
{
    struct Case
    {
        quint16 version;
        QString text;
        bool values;
        QString text6;
        bool textSet;
        QString text2;
        bool configurationFlag;
        QString configurationText;
    };
    // The rows stand on both sides of a gate: 129 and 130, 138 and 139, 149 and 150, 206 and 207,
    // 299 and 300. A comparison in the reader that is off by one fails in exactly one row of such
    // a pair.
    const Case cases[] = {
        {120, "", false, "", false, "", false, ""},
        {129, "", false, "", false, "", false, ""},
        {130, "", false, "", true, "", false, ""},
        {138, "", false, "", true, "", false, ""},
        {139, "old text", false, "", true, "", false, ""},
        {149, "old text", false, "", true, "", false, ""},
        {150, "old text", true, "six", true, "", true, ""},
        {206, "old text", true, "six", true, "", true, ""},
        {207, "old text", true, "six", true, "", true, "conf text"},
        {299, "old text", true, "six", true, "", true, "conf text"},
        {300, "old text", true, "six", true, "two", true, "conf text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Writer and reader are given the same version. With different ones their gates would open
        // at different fields and the reader would lose its place.
        const auto module =
            OrvelloTest::readObjectBody<IoModule>(StreamForm::Binary, oldModuleBody(c.version), c.version);
        ASSERT_TRUE(module);
        EXPECT_EQ(module->text(), c.text);
        EXPECT_EQ(module->values(), (c.values ? NamedValues{{"v", 1}} : NamedValues{}));
        const IoMPackage &package = module->package();
        EXPECT_EQ(package.name, "Pkg");
        EXPECT_EQ(package.text5, "five");
        EXPECT_EQ(package.text6, c.text6);
        EXPECT_EQ(package.textSet, (c.textSet ? std::set<QString>{"s"} : std::set<QString>{}));
        EXPECT_EQ(package.text2, c.text2);
        // The third text came in together with the second, so its expected value follows from that
        // column and needs none of its own.
        EXPECT_EQ(package.text3, c.text2.isEmpty() ? QString() : QStringLiteral("three"));
        EXPECT_EQ(package.mainContributor.url.toString(), QStringLiteral("https://example.org/ü"));
        EXPECT_EQ(package.secondVersion, SoftwareVersion(1, 2, 3));
        EXPECT_EQ(module->configuration().name(), "Conf");
        EXPECT_EQ(module->configuration().flag(), c.configurationFlag);
        EXPECT_EQ(module->configuration().text(), c.configurationText);
    }
}

TEST(IoModuleTest, PackageVersionKeepsLowBytesAndDropsAKindlessQualifier)
{
    struct Case
    {
        quint32 fourth;
        quint8 stored;
    };
    // The qualifier first loses everything above its low byte, and what is left is kept only from
    // 64 up. So 37 and 63 become 0, 64 and 130 stay, and 456 becomes 456 - 256 = 200.
    for (const Case &c :
         {Case{0, 0}, Case{1, 0}, Case{37, 0}, Case{63, 0}, Case{64, 64}, Case{130, 130}, Case{456, 200}}) {
        SCOPED_TRACE(c.fourth);
        const auto module =
            OrvelloTest::readObjectBody<IoModule>(StreamForm::Binary, oldModuleBody(300, c.fourth), 300);
        ASSERT_TRUE(module);
        // 260 keeps its low byte 4.
        EXPECT_EQ(module->package().version, SoftwareVersion(4, 1, 0, c.stored));
    }
}

// A configuration body with templates in the given categories, each holding
// one property, at a version.
IoMConfiguration readConfiguration(quint16 version, const std::vector<quint32> &categories)
{
    // The frames nest as the types do: the map holds a vector per category, that holds one
    // template, the template holds a vector with one property, and the property holds its editor.
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            out.writeFramed(TypeCode::IoMConfiguration, [&] {
                out.writeString("Conf");
                out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
                if (version >= 150)
                    out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
                out.writeFramed(TypeCode::Map, [&] {
                    // The count comes before the entries and has to match the number of turns of
                    // the loop, since the reader goes by it.
                    out.writeUInt32(quint32(categories.size()));
                    for (quint32 category : categories) {
                        out.writeUInt32(category);
                        out.writeFramed(TypeCode::Vector, [&] {
                            out.writeUInt32(1);
                            out.writeFramed(TypeCode::IoMTriggerConditionActionTemplate, [&] {
                                out.writeString("t").writeString("");
                                out.writeFramed(TypeCode::Vector, [&] {
                                    out.writeUInt32(1);
                                    out.writeFramed(TypeCode::IoMPropertyTemplate, [&] {
                                        out.writeString("p").writeUInt8(0);
                                        out.writeFramed(TypeCode::IoMPropertyEditorTemplate,
                                                        [&] { out.writeUInt8(255); });
                                        if (version >= 127)
                                            out.writeSequence(TypeCode::List, QStringList{});
                                        // True for category 20 alone. Older versions derive false
                                        // for 20 and true for 18, so the stored flags are the
                                        // opposite for both and the test can tell a stored flag
                                        // from a derived one.
                                        if (version >= 143)
                                            out.writeBool(category == 20);
                                    });
                                });
                                if (version >= 127)
                                    out.writeSequence(TypeCode::List, QStringList{});
                                // The categories used here derive the kinds 0, 1, 2 and 255. A 7
                                // in the result therefore can only come from this byte.
                                if (version >= 540)
                                    out.writeUInt8(7);
                            });
                        });
                    }
                });
                if (version >= 150)
                    out.writeBool(false);
                if (version >= 206)
                    out.writeSequence(TypeCode::Vector, std::vector<int>{}, [](OutStream &, int) {});
                if (version >= 207)
                    out.writeString("");
            });
        },
        version);
    return OrvelloTest::readRecordAt<IoMConfiguration>(body, version);
}

TEST(IoMConfigurationTest, OlderTemplatesTakeKindAndFlagsFromTheirCategory)
{
    struct Expected
    {
        quint32 category;
        quint8 kind;
        bool flag;
    };
    struct Case
    {
        quint16 version;
        std::vector<Expected> expected;
    };
    // Below 540 the kind follows from the category: 16 gives 0, 17 gives 1, 18 gives 2, and 20,
    // which has no kind of its own, gives 255. Below 143 the property flag is derived as well and
    // is true for 17 and 18.
    const Case cases[] = {
        {139, {{16, 0, false}, {17, 1, true}, {18, 2, true}, {20, 255, false}}},
        {142, {{16, 0, false}, {17, 1, true}, {18, 2, true}, {20, 255, false}}},
        // From 143 the flag is stored (true only for 20 here); before 540
        // category 17 still sets it.
        {143, {{16, 0, false}, {17, 1, true}, {18, 2, false}, {20, 255, true}}},
        {539, {{16, 0, false}, {17, 1, true}, {18, 2, false}, {20, 255, true}}},
        {540, {{16, 7, false}, {17, 7, false}, {18, 7, false}, {20, 7, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const IoMConfiguration configuration = readConfiguration(c.version, {16, 17, 18, 20});
        for (const Expected &e : c.expected) {
            SCOPED_TRACE(e.category);
            // Has to be an ASSERT, because the next line takes element 0 and an empty list would
            // make that undefined behaviour.
            ASSERT_EQ(configuration.triggerTemplates(e.category).size(), 1u);
            const auto &entry = configuration.triggerTemplates(e.category)[0];
            EXPECT_EQ(entry.kind, e.kind);
            EXPECT_EQ(entry.propertyTemplates.at(0).flag, e.flag);
        }
    }
    // Before 143 without any action list.
    EXPECT_EQ(readConfiguration(100, {16}).triggerTemplates(16)[0].kind, 0);
}

TEST(IoMConfigurationTest, SecondListFrom150AndStatusVariablesFrom206)
{
    // Editors of a kind whose layout never changed, so that the current
    // writer gives the older layout.
    IoMPropertyTemplate first;
    first.name = "a";
    first.editor.setKind(TextEditor::kind);
    // A copy with another name, so the two lists differ in one field and cannot be taken for each
    // other.
    IoMPropertyTemplate second = first;
    second.name = "b";
    IoMConfiguration full;
    full.appendFirstPropertyTemplate(first);
    full.appendSecondPropertyTemplate(second);
    full.setFlag(true);
    IoMInstanceStatusVariable status;
    status.setName("s");
    full.appendStatusVariable(status);
    full.setText("x");
    // 149 and 150 enclose the gate of the second list and the flag, 205 and 206 that of the status
    // variables, 206 and 207 that of the text.
    for (quint16 version : {149, 150, 205, 206, 207}) {
        SCOPED_TRACE(version);
        // Written at that version by a writer that knew only its items.
        const QByteArray body = OrvelloTest::writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) {
                out.writeFramed(TypeCode::IoMConfiguration, [&] {
                    out.writeString("");
                    out.write(full.firstPropertyTemplates());
                    if (version >= 150)
                        out.write(full.secondPropertyTemplates());
                    // The map is empty here, which keeps the version gates inside the templates
                    // out of this test.
                    out.write(full.triggerTemplateMap());
                    if (version >= 150)
                        out.writeBool(true);
                    if (version >= 206)
                        out.write(full.statusVariables());
                    if (version >= 207)
                        out.writeString("x");
                });
            },
            version);
        const auto read = OrvelloTest::readRecordAt<IoMConfiguration>(body, version);
        EXPECT_EQ(read.firstPropertyTemplates(), full.firstPropertyTemplates());
        EXPECT_EQ(read.secondPropertyTemplates().size(), version >= 150 ? 1u : 0u);
        EXPECT_EQ(read.flag(), version >= 150);
        EXPECT_EQ(read.statusVariables().size(), version >= 206 ? 1u : 0u);
        EXPECT_EQ(read.text(), version >= 207 ? QStringLiteral("x") : QString());
    }
}

TEST(IoModuleTest, TypeIndicesAndTemplates)
{
    IoModule module = sampleModule();
    // typeIndex goes from id to index and typeId goes back, so one setTypeIndex has to serve both
    // directions. After {17, 5} is set to 2, typeId(17, 2) gives 5; setTypeIndex itself returns
    // the id of the key.
    EXPECT_EQ(module.typeIndex({17, 5}), IoModule::noIndex);
    EXPECT_EQ(module.typeId(17, 2), IoMTypeKey::noId);
    EXPECT_EQ(module.setTypeIndex({17, 5}, 2), 5);
    EXPECT_EQ(module.typeIndex({17, 5}), 2);
    EXPECT_EQ(module.typeId(17, 2), 5);
    EXPECT_EQ(module.typeId(16, 3), IoMTypeKey::noId);
    EXPECT_EQ(module.typeId(16, 1), 4);

    // The key {16, 4} has index 1, and that is the second template of category 16.
    EXPECT_EQ(module.findTriggerTemplate({16, 4}).name, "Input off");
    EXPECT_EQ(module.triggerTemplateDisplayName({16, 4}), "Relay board: Input off");
    // Without a configuration name the separator goes too, so the result is "Switch" and not ":
    // Switch".
    module.configuration().setName("");
    EXPECT_EQ(module.triggerTemplateDisplayName({18, 0}), "Switch");
    // No index, an index past its list, a category without list.
    EXPECT_THROW(module.findTriggerTemplate({16, 99}), std::out_of_range);
    // Category 16 has two templates, at 0 and 1, so 2 is the first index beyond them. setTypeIndex
    // accepts it without complaint, and the error shows only in the lookup.
    module.setTypeIndex({16, 6}, 2);
    EXPECT_THROW(module.findTriggerTemplate({16, 6}), std::out_of_range);
    // This key has had index 2 since the start of the test, but its category has no list. On a
    // const module the lookup cannot add an empty list for it and has to throw.
    EXPECT_THROW(std::as_const(module).findTriggerTemplate({17, 5}), std::out_of_range);

    // The reference can be written through, and the new index is then visible to typeIndex. A key
    // that was never set reads as 0 this way, which is also a real index, so use typeIndex to find
    // out whether a key is known.
    module.typeIndexRef({18, 9}) = 3;
    EXPECT_EQ(module.typeIndex({18, 9}), 3);
    EXPECT_EQ(module.typeIndexRef({18, 10}), 0);
    // Both directions have to be emptied together; otherwise typeId would still answer with ids
    // that typeIndex no longer knows.
    module.clearTypeIndices();
    EXPECT_TRUE(module.typeIndices().empty());
    EXPECT_TRUE(module.typeIds().empty());
}

TEST(IoModuleTest, ValuesAndDefaults)
{
    IoModule module = sampleModule();
    EXPECT_EQ(module.value("Host"), QVariant(QStringLiteral("relay.local")));
    // Names are case-sensitive: "host" does not find "Host", and an unknown name gives an invalid
    // QVariant.
    EXPECT_FALSE(module.value("host").isValid());
    // The new value replaces the old one together with its type, so the integer 7 becomes the
    // string "8".
    module.setValue("Port", "8");
    EXPECT_EQ(module.value("Port"), QVariant(QStringLiteral("8")));
    // The module is given its own values. If values() refers to the stored map, a setter that
    // cleared it before copying would lose both entries.
    module.setValues(module.values());
    EXPECT_EQ(module.values().size(), 2u);

    // The sample already has a "Port" with 7 in this list. Among templates of the same name the
    // later one wins, so the default becomes 9.
    module.configuration().appendFirstPropertyTemplate(property("Port", 9));
    module.configuration().appendFirstPropertyTemplate(property("Other", 3));
    EXPECT_EQ(module.firstDefaultValues(), (NamedValues{{"Other", 3}, {"Port", 9}}));
    EXPECT_EQ(module.secondDefaultValues(), (NamedValues{{"Speed", 9600}}));
    // An unknown category gives an empty list here, unlike findTriggerTemplate, which throws.
    EXPECT_TRUE(module.configuration().triggerTemplates(99).empty());
}

IoMInstance sampleInstance()
{
    IoMInstance instance;
    instance.setModuleId(3);
    instance.setSecondId(77);
    // The two names differ only in case and must both survive storage as separate entries.
    instance.setValues({{"Port", 7}, {"port", QStringLiteral("x")}});
    instance.setUserId(NumberedName(5, "Door relay"));
    return instance;
}

TEST(IoMInstanceTest, RoundTripAndClone)
{
    const IoMInstance instance = sampleInstance();
    OrvelloTest::expectRoundTrip(instance);
    OrvelloTest::expectRoundTrip(IoMInstance());
    auto clone = instance.clone();
    EXPECT_EQ(*static_cast<IoMInstance *>(clone.get()), instance);
    // The clone is not stored anywhere, so it must not report an object id.
    EXPECT_EQ(clone->getObjectId(), Archive::noObjectId);
}

TEST(IoMInstanceTest, NewInstanceStoresItsDefaults)
{
    const QByteArray body = OrvelloTest::writeObjectBody(StreamForm::Binary, IoMInstance());
    // The bytes are spelled out because a round trip cannot notice a change made to reader and
    // writer alike. The ids are written as unsigned 32-bit numbers: -1 becomes 0xFFFFFFFF and -4
    // becomes 0xFFFFFFFC. An empty map and a user id with number 0 and no name follow.
    const QByteArray expected = OrvelloTest::RawBody()
                                    .tag(TypeCode::IoMInstance)
                                    .put(quint32(0xFFFFFFFF))
                                    .put(quint32(0xFFFFFFFC))
                                    .tag(TypeCode::Map)
                                    .put(quint32(0))
                                    .tag(TypeCode::UserObjectId)
                                    .put(quint32(0))
                                    .put(QString())
                                    .bytes();
    EXPECT_EQ(body, expected);
}

TEST(IoMInstanceTest, VersionGates)
{
    struct Case
    {
        quint16 version;
        qint32 secondId;
    };
    // A body of version 141 has no second id, so the instance keeps its default -4; from 142 on
    // the 9 is read.
    for (const Case &c : {Case{141, -4}, Case{142, 9}, Case{299, 9}, Case{300, 9}}) {
        SCOPED_TRACE(c.version);
        const auto instance =
            OrvelloTest::readOldObject<IoMInstance>(StreamForm::Binary, c.version, [&](OutStream &out) {
                out.writeUInt32(4);
                if (c.version >= 142)
                    out.writeUInt32(9);
                writeNamedValues(out, {{"a", 1}});
                // Version 300 changed the user id in three ways: it has a frame of its own, the
                // number comes before the name, and the number takes 32 bits instead of 16.
                if (c.version >= 300)
                    out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(7).writeString("Two\nlines"); });
                else
                    out.writeString("Two\nlines").writeUInt16(7);
            });
        ASSERT_TRUE(instance);
        EXPECT_EQ(instance->moduleId(), 4);
        EXPECT_EQ(instance->secondId(), c.secondId);
        EXPECT_EQ(instance->value("a"), QVariant(1));
        EXPECT_EQ(instance->userId().getNumber(), 7);
        // In the older form a line break in the name is turned into a space on reading, while the
        // newer form returns the name as it was stored.
        EXPECT_EQ(instance->userId().getName(), c.version >= 300 ? "Two\nlines" : "Two lines");
    }
}

TEST(IoMInstanceTest, ValuesAndDisplayName)
{
    IoMInstance instance = sampleInstance();
    EXPECT_EQ(instance.value("Port"), QVariant(7));
    EXPECT_EQ(instance.value("port"), QVariant(QStringLiteral("x")));
    EXPECT_FALSE(instance.value("PORT").isValid());
    // A third spelling makes a third entry and overwrites neither of the others.
    instance.setValue("PORT", "y");
    EXPECT_EQ(instance.values().size(), 3u);

    IoModule module;
    module.package().name = "Relay";
    // The instance's own name comes first, and the module is not used then. Without a name it is
    // the package name and the number, "Relay 3", and with a null module just the number.
    EXPECT_EQ(instance.displayName(&module), "Door relay");
    instance.setUserId(NumberedName(3, ""));
    EXPECT_EQ(instance.displayName(&module), "Relay 3");
    EXPECT_EQ(instance.displayName(nullptr), "3");
}

TEST(IoMInstanceTest, DisplayNameFindsTheCommittedModule)
{
    static const Archive::ArraySchema schema[] = {
        {IoModule::arrayId, 0, "io_module", 256},
        {IoMInstance::arrayId, 0, "io_module_instance", 256},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
    OrvelloTest::ScopedDatabase database{OrvelloTest::projectDatabaseFormat("iomodules", 780), schema,
                                         Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
    IoModule module;
    module.package().name = "Relay";
    // displayName() without an argument looks the module up by its id in the default database, so
    // the module has to be committed before the call.
    database.commit(IoModule::arrayId, module, 2);
    IoMInstance instance;
    instance.setUserId(NumberedName(3, ""));
    instance.setModuleId(2);
    EXPECT_EQ(instance.displayName(), "Relay 3");
    // Nothing is stored under 9, and the result is the same as with a null module.
    instance.setModuleId(9);
    EXPECT_EQ(instance.displayName(), "3");
}

TEST(IoMInstanceStatusVariableTest, RoundTripKeepsTheSignedCode)
{
    IoMInstanceStatusVariable status;
    status.setName("n");
    status.setText("t");
    // In eight bits -128 is 0x80, which would come back as 128 from a reader that took the byte as
    // unsigned.
    status.setCode(-128);
    auto copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, status);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->code(), -128);
    OrvelloTest::expectRoundTrip(StreamForm::Text, status);
}

} // namespace
