/*
 * Tests the table of stored types and the registry that creates objects from it. A row ties a
 * numeric code to an element name, a type name and a kind. A record row needs a class attached
 * before objects can be made from it, a value row gives a default value, and an abstract row
 * refuses creation. Small record classes defined here are attached to real rows, so that creating,
 * cloning and streaming by code can be tried without the application's own classes. Codes are
 * unique but element names are not, and several tests deal with what follows from that, above all
 * in the text form.
 */
#include "record_kit/record_base.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/rgb_data.h"
#include "record_kit/transform_descriptors.h"
#include "orvello_test/record_streams.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

using namespace OrvelloTest;

namespace {

// A record class of this test program only, attached to a row whose real
// class lives in a library this program does not link.
class TestGuiFeatures : public StoredRecord<TestGuiFeatures, TypeCode::GuiFeatures>
{
public:
    quint32 value = 0;
    // Read and write have to name the same fields in the same order, as the stream stores the bare
    // number without a field name.
    void read(InStream &in) override { value = in.readUInt32(); }
    void write(OutStream &out) const override { out.writeUInt32(value); }
    friend bool operator==(const TestGuiFeatures &, const TestGuiFeatures &) = default;
};

// Claims the same code as TestGuiFeatures and is left out of the attachments below. It serves to
// show that a code accepts one class.
class OtherGuiFeatures : public StoredRecord<OtherGuiFeatures, TypeCode::GuiFeatures>
{
public:
    friend bool operator==(const OtherGuiFeatures &, const OtherGuiFeatures &) = default;
};

// A family registered without a factory and one of its members, with a
// constructor argument that the record base passes through.
class TestPlayAction : public AbstractStoredRecord<356>
{
public:
    // The default argument lets a derived record be made without arguments, which creating it from
    // its code requires.
    explicit TestPlayAction(quint32 length = 1) : length(length) {}
    quint32 length;
    void read(InStream &in) override { length = in.readUInt32(); }
    void write(OutStream &out) const override { out.writeUInt32(length); }
    friend bool operator==(const TestPlayAction &, const TestPlayAction &) = default;
};

// The third template argument puts TestPlayAction between the record base and this class, so a
// jump can be held wherever the family type is expected. The inherited constructors pass the
// length through to it.
class TestJumpAction : public StoredRecord<TestJumpAction, 357, TestPlayAction>
{
public:
    using StoredRecord::StoredRecord;
    quint32 target = 0;
    void read(InStream &in) override
    {
        // The family's part comes first here and in write(). If the two orders differed, length
        // and target would be exchanged.
        TestPlayAction::read(in);
        target = in.readUInt32();
    }
    void write(OutStream &out) const override
    {
        TestPlayAction::write(out);
        out.writeUInt32(target);
    }
    friend bool operator==(const TestJumpAction &, const TestJumpAction &) = default;
};

} // namespace

// TestPlayAction is not attached, as its code 356 is an abstract row and objects are made of its
// members alone.
ORVELLO_ATTACH_RECORD(TestGuiFeatures)
ORVELLO_ATTACH_RECORD(TestJumpAction)

// The whole test program reads and writes stored types, as the application
// does after its first line.
[[maybe_unused]] static const bool storedTypesRegistered = (registerArchiveTypes(), true);

namespace {

// Registers the types before each test. The initialiser above has already done so once, so these
// tests depend on registration being repeatable.
class StoredTypesTest : public ::testing::Test
{
protected:
    void SetUp() override { registerArchiveTypes(); }
};

// Gives the words used in the fourth column of the expected table. The switch has no default, so a
// compiler that checks enum switches can point out a kind added later.
const char *kindName(StoredTypes::Kind kind)
{
    switch (kind) {
    case StoredTypes::Kind::Record: return "record";
    case StoredTypes::Kind::Value: return "value";
    case StoredTypes::Kind::Abstract: return "abstract";
    }
    return "?";
}

// A string_view need not end in a null character, so its length is passed along.
QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// Returns the message of the exception, or an empty string if the action finished normally. A
// comparison with an expected message therefore also fails when nothing was thrown. Exceptions not
// derived from std::exception pass through to the test framework.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

// Compares the table with a tab-separated file whose cells are code, element name, type name, kind
// and subsystem. The order of the rows counts, because names shared by several codes resolve to
// the first of them.
TEST_F(StoredTypesTest, TableEqualsTheExpectedTableRowByRow)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/stored_types.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::size_t index = 0;
    while (!file.atEnd()) {
        // Removes the newline, so the last row of the file has to end with one as well, or it
        // would lose its final character.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        ASSERT_EQ(cells.size(), 5) << line.toStdString();
        // An assertion and not an expectation, because the next line uses the index and must stay
        // within the table.
        ASSERT_LT(index, StoredTypes::table.size()) << "expected table is longer";
        const StoredTypes::Row &row = StoredTypes::table[index];
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(QString::number(row.code), cells[0]);
        EXPECT_EQ(text(row.elementName), cells[1]);
        EXPECT_EQ(text(row.typeName), cells[2]);
        EXPECT_EQ(QString::fromLatin1(kindName(row.kind)), cells[3]);
        EXPECT_EQ(QString::number(row.subsystem), cells[4]);
        // Counts data rows alone; blank lines and comment lines have been skipped before this
        // point.
        ++index;
    }
    // The loop ends with the file, so rows that exist in the table but not in the file are noticed
    // here.
    EXPECT_EQ(index, StoredTypes::table.size()) << "expected table is shorter";
}

TEST_F(StoredTypesTest, CodesAreUniqueAndOutsideTheArchiveRange)
{
    std::set<quint32> codes;
    for (const StoredTypes::Row &row : StoredTypes::table) {
        // insert() reports false in second when the code was already present.
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_GE(row.code, TypeCode::FirstRecord);
    }
    // Compared as a vector, so the abstract rows must also appear in the table in this order.
    const std::vector<quint32> abstractCodes = {137, 151, 214, 356};
    std::vector<quint32> found;
    for (const StoredTypes::Row &row : StoredTypes::table) {
        if (row.kind == StoredTypes::Kind::Abstract)
            found.push_back(row.code);
    }
    EXPECT_EQ(found, abstractCodes);
}

// Looking up by number is unambiguous even for shared names, since each code leads to its own row.
// The opposite direction is the subject of the next test.
TEST_F(StoredTypesTest, EveryRowIsInTheRegistryUnderItsName)
{
    for (const StoredTypes::Row &row : StoredTypes::table)
        EXPECT_EQ(TypeRegistry::lookupByNumber(row.code), text(row.elementName)) << row.code;
}

TEST_F(StoredTypesTest, SharedNamesLookUpTheirFirstRegisteredCode)
{
    // Each name here belongs to more than one code. The number beside it is the code that a lookup
    // by name gives.
    const std::pair<const char *, quint32> cases[] = {
        {"Kiv", 350},
        {"Scheduling", 354},
        {"LegacyStreamedData", 129},
        {"DaliMonitoring", 213},
        {"CustomPreset", 182},
        {"BitmapFont", 204},
        {"Controller", 111},
        {"DaliDeviceInstances", 671},
        {"DaliEl", 275},
        {"DaliIntegrationSettings", 750},
        {"FixtureOverrides", 670},
        {"Group", 126},
        {"Look", 173},
        {"ThirdPartyDevices", 754},
        {"TimecodeBuses", 104},
        {"TouchStation", 454},
        {"Universe", 189},
        {"WaypointSection", 332},
        {"ZephraOutputs", 650},
    };
    for (const auto &[name, code] : cases) {
        // The registry and the table work out the first code separately, and they must agree.
        EXPECT_EQ(TypeRegistry::lookupByName(QString::fromLatin1(name)), code) << name;
        EXPECT_EQ(StoredTypes::firstCodeOfName(name), code) << name;
    }
    // Counts how often each element name occurs. Since the number of shared names has to equal the
    // length of the list above, a name that becomes shared later fails the test until it is added
    // there.
    std::map<std::string_view, int> uses;
    for (const StoredTypes::Row &row : StoredTypes::table)
        ++uses[row.elementName];
    const auto shared = std::count_if(uses.begin(), uses.end(), [](const auto &use) { return use.second > 1; });
    // std::ssize is signed, like the result of count_if, which avoids comparing signed with
    // unsigned.
    EXPECT_EQ(shared, std::ssize(cases));
    EXPECT_EQ(uses["Kiv"], 21);
    EXPECT_EQ(uses["Scheduling"], 5);
    EXPECT_EQ(uses["LegacyStreamedData"], 5);
}

// The two failures have different messages: an abstract code is known but cannot be made, whereas
// 99 and 217 have no row at all.
TEST_F(StoredTypesTest, MakingAnAbstractOrUnknownTypeFails)
{
    for (quint32 code : {137u, 151u, 214u, 356u}) {
        EXPECT_EQ(errorOf([&] { TypeRegistry::createObject(code); }),
                  QStringLiteral("Trying to make an abstract object, id %1").arg(code).toStdString());
    }
    for (quint32 code : {99u, 217u}) {
        EXPECT_EQ(errorOf([&] { TypeRegistry::createObject(code); }),
                  QStringLiteral("Bad registry lookup, id %1").arg(code).toStdString());
    }
}

// Creating for shared ownership is a separate entry point and must give the same two messages.
TEST_F(StoredTypesTest, MakingAnAbstractOrUnknownTypeForSharingFails)
{
    EXPECT_EQ(errorOf([] { Archive::createSharedObject(137); }), "Trying to make an abstract object, id 137");
    EXPECT_EQ(errorOf([] { Archive::createSharedObject(217); }), "Bad registry lookup, id 217");
}

// The row for code 180 is an ordinary record, but no class is attached to it in this program. That
// gives a third message, distinct from those for abstract and unknown codes.
TEST_F(StoredTypesTest, RecordRowWithoutAClassFailsWhenMade)
{
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(TypeCode::MediaClip); }),
              "No class is attached to type code 180");
    EXPECT_EQ(errorOf([] { Archive::createSharedObject(TypeCode::MediaClip); }),
              "No class is attached to type code 180");
    // MediaClip must be listed as lacking a factory, while GuiFeatures must not, because
    // TestGuiFeatures is attached to it.
    const std::vector<quint32> missing = StoredTypes::codesWithoutFactory();
    EXPECT_TRUE(std::find(missing.begin(), missing.end(), TypeCode::MediaClip) != missing.end());
    EXPECT_TRUE(std::find(missing.begin(), missing.end(), TypeCode::GuiFeatures) == missing.end());
}

TEST_F(StoredTypesTest, AttachedRecordIsMadeWithNoObjectIdAndItsCode)
{
    std::unique_ptr<Archive::ObjectBase> object = TypeRegistry::createObject(TypeCode::GuiFeatures);
    ASSERT_TRUE(dynamic_cast<TestGuiFeatures *>(object.get()));
    EXPECT_EQ(object->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(object->typeCode(), TypeCode::GuiFeatures);

    // The assertion above has established the real class, so the static cast is valid.
    auto &features = static_cast<TestGuiFeatures &>(*object);
    features.value = 42;
    // The id is set so that the clone can be seen not to take it over: the value 42 is copied, but
    // the copy starts with no object id.
    features.setObjectId(7);
    const std::unique_ptr<Archive::ObjectBase> copy = features.clone();
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(static_cast<TestGuiFeatures &>(*copy).value, 42u);
    EXPECT_EQ(TestGuiFeatures::elementName(), "GuiFeatures");
}

// A load makes records for sharing; the attached class comes out the same.
TEST_F(StoredTypesTest, AttachedRecordIsMadeForSharingAsItsClass)
{
    const std::shared_ptr<Archive::ObjectBase> object = Archive::createSharedObject(TypeCode::GuiFeatures);
    ASSERT_TRUE(std::dynamic_pointer_cast<TestGuiFeatures>(object));
    // The returned pointer must be the sole owner, so no hidden reference keeps the record alive.
    EXPECT_EQ(object.use_count(), 1);
    EXPECT_EQ(object->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(object->typeCode(), TypeCode::GuiFeatures);
}

TEST_F(StoredTypesTest, AttachedRecordTravelsAsAPolymorphicSlotInBothForms)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(streamFormName(form));
        TestGuiFeatures original;
        original.value = 0xDEADBEEF;
        const QByteArray body = writeStreamBody(form, [&](OutStream &out) { out.writeObject(&original); });
        // The slot starts empty and has the base type. The reader has to find the class from what
        // the stream says and create the object itself.
        std::unique_ptr<Archive::ObjectBase> slot;
        openStreamBody(form, body)->readObject(slot);
        ASSERT_TRUE(slot);
        EXPECT_EQ(static_cast<TestGuiFeatures &>(*slot).value, 0xDEADBEEF);
        if (form == StreamForm::Text) {
            // The text form identifies the object by its element name, so that name has to occur
            // in the body.
            EXPECT_TRUE(body.contains("GuiFeatures"));
        }
    }
}

TEST_F(StoredTypesTest, FamilyMemberIsMadeFromItsCodeIntoASlotOfTheFamily)
{
    // The argument reaches the length in the family class through the inherited constructors.
    TestJumpAction jump(5);
    jump.target = 9;
    jump.setObjectId(3);
    const std::unique_ptr<Archive::ObjectBase> copy = jump.clone();
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(copy->typeCode(), 357u);
    // The family keeps its own code 356 although the member derived from it reports 357.
    EXPECT_EQ(TestPlayAction::staticTypeCode(), 356u);

    // Binary only: the text form names the element "Kiv", which a reader
    // that peeks without expecting a code takes for the first "Kiv" code.
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeObject(&jump); });
    // The slot has the type of the family. The reader creates a TestJumpAction from the stored
    // code 357 and must check that it fits.
    std::unique_ptr<TestPlayAction> slot;
    openStreamBody(StreamForm::Binary, body)->readObject(slot);
    auto *read = dynamic_cast<TestJumpAction *>(slot.get());
    ASSERT_TRUE(read);
    // 5 comes from the family's part of the body and 9 from the member's, which confirms that both
    // parts were read, and in order.
    EXPECT_EQ(read->length, 5u);
    EXPECT_EQ(read->target, 9u);
}

TEST_F(StoredTypesTest, SecondClassOrWrongKindCannotBeAttached)
{
    // The extra parentheses are needed because the macro would otherwise split its argument at the
    // comma between the template arguments.
    EXPECT_THROW((StoredTypes::attachRecord<OtherGuiFeatures, TypeCode::GuiFeatures>()), std::logic_error);
    // The same class again changes nothing.
    EXPECT_NO_THROW((StoredTypes::attachRecord<TestGuiFeatures, TypeCode::GuiFeatures>()));
    // RGBData has a value row, so an object factory is the wrong kind for it. The refusal happens
    // when attaching, before the factory is ever called.
    EXPECT_THROW(StoredTypes::attachObjectFactory(TypeCode::RGBData, [] { return (Archive::ObjectBase *)nullptr; }),
                 std::logic_error);
    // Code 99 has no row, so there is nothing to attach to.
    EXPECT_THROW(StoredTypes::attachValueFactory(99, [] { return std::any(); }), std::logic_error);
}

TEST_F(StoredTypesTest, ValueRowsOfThisLibraryMakeTheirDefaults)
{
    // any_cast throws if the stored type is not exactly the one asked for, so the type is checked
    // along with the value.
    EXPECT_EQ(std::any_cast<RGBData>(TypeRegistry::createValue(TypeCode::RGBData)), RGBData());
    EXPECT_EQ(std::any_cast<LegacyStreamedData::Value129>(TypeRegistry::createValue(129)),
              LegacyStreamedData::Value129());
    // These codes must have a factory without any attachment made by the test program.
    const std::vector<quint32> missing = StoredTypes::codesWithoutFactory();
    for (quint32 code : {169u, 186u, 441u, 129u, 258u, 400u, 456u, 504u})
        EXPECT_TRUE(std::find(missing.begin(), missing.end(), code) == missing.end()) << code;
}

// Text elements carry a name and no code. A reader that expects a code can therefore do no more
// than compare names, and accepts an element written under any code with the same name.
TEST_F(StoredTypesTest, TextElementOfASharedNameSatisfiesEveryCodeOfThatName)
{
    const QByteArray schedulingBody =
        writeStreamBody(StreamForm::Text, [](OutStream &out) { out.beginRecord(354).writeUInt32(1).endRecord(354); });
    const QByteArray kivBody =
        writeStreamBody(StreamForm::Text, [](OutStream &out) { out.beginRecord(350).writeUInt32(1).endRecord(350); });
    // The element "Kiv" written for 350 opens a read that expects 355.
    auto in = openStreamBody(StreamForm::Text, kivBody);
    // 350 and 355 share the name "Kiv", so the frame opens and the number inside reads normally.
    EXPECT_NO_THROW(in->readFramed(355, [&] { EXPECT_EQ(in->readUInt32(), 1u); }));

    // 354 is stored as "Scheduling", which differs from the name of 355, and the message gives the
    // name that was expected.
    auto wrong = openStreamBody(StreamForm::Text, schedulingBody);
    EXPECT_EQ(errorOf([&] { wrong->beginRecord(355); }), "Tag mismatch when trying to read opening tag Kiv");
}

// The comparison includes the order of the list, so moving a folder within it fails as well.
TEST(ResourceFolders, TenNamesForTheKindsOfContent)
{
    const QStringList expected = {"resources",  "media_images",       "web_interface", "custom_theme",
                                  "io_modules", "custom_certificate", "framearrays",   "interfacefonts",
                                  "gobos",      "dmx_recordings"};
    QStringList names;
    for (std::string_view folder : ResourceFolders::all)
        names << ResourceFolders::name(folder);
    EXPECT_EQ(names, expected);
}

} // namespace

namespace {

TEST(TransformDescriptors, OneRowPerTransformDefinitionRecord)
{
    // Derived from the type names in the main table, so a transform record added there without a
    // descriptor makes the sets differ.
    std::set<quint32> expected;
    for (const StoredTypes::Row &row : StoredTypes::table) {
        if (row.typeName.ends_with("TransformDefinition"))
            expected.insert(row.code);
    }
    std::set<quint32> described;
    for (const TransformDescriptors::Row &row : TransformDescriptors::table) {
        described.insert(row.code);
        EXPECT_EQ(StoredTypes::find(row.code)->typeName, row.className);
    }
    EXPECT_EQ(described, expected);
    // The fixed list catches what the comparison above cannot: a record removed from both tables
    // at once, or one whose type name no longer ends in the expected words.
    EXPECT_EQ(described, (std::set<quint32>{524, 525, 526, 527, 528, 529, 530, 551, 552, 570, 572, 585, 622, 691}));
    EXPECT_STREQ(TransformDescriptors::find(TypeCode::SceneNumberTransformDefinition)->name, "Number");
    EXPECT_EQ(TransformDescriptors::find(TypeCode::TagFractionTransformDefinition)->outputKind,
              TransformDescriptors::Level);
    // An unknown code gives a null pointer from find() and the size of the table from indexOf().
    // That index is one past the last row, so it has to be compared with the size before it is
    // used as a subscript.
    EXPECT_EQ(TransformDescriptors::find(100), nullptr);
    EXPECT_EQ(TransformDescriptors::indexOf(100), TransformDescriptors::table.size());
    // Compares addresses, so both lookups must lead to the very same row and not merely to equal
    // contents.
    EXPECT_EQ(&TransformDescriptors::table[TransformDescriptors::indexOf(TypeCode::TagPairTransformDefinition)],
              TransformDescriptors::find(TypeCode::TagPairTransformDefinition));
}

} // namespace
