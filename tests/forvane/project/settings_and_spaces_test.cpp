/*
 * Checks four small project records: two lists of keys, a map from numbers to resource names,
 * network settings with two ports, and a space with its outline. One parameterized test sends
 * defaults and filled records through both stream forms. The others pin what a plain round trip
 * cannot show, such as values replaced on reading in certain older formats, a stored word that is
 * dropped, and a damaged count that must raise an error.
 */
#include "record_test_support.h"

#include "forvane/project/onboarding_state.h"
#include "forvane/project/resource_keys.h"
#include "forvane/project/simple_ethernet_api_settings.h"
#include "forvane/project/space.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Forvane;

namespace {

using namespace RecordTest;

const QUuid keyA = QUuid::fromString(QStringLiteral("{6a1c7f9e-0d2b-4c3e-9f10-1a2b3c4d5e6f}"));
const QUuid keyB = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000002}"));
const QUuid keyC = QUuid::fromString(QStringLiteral("{ffffffff-ffff-4fff-bfff-ffffffffffff}"));

class ProjectSettingsRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(ProjectSettingsRoundTrip, DefaultsAndEveryFieldSet)
{
    const Form form = GetParam();
    expectRoundTrip(form, OnboardingState());
    expectRoundTrip(form, ResourceKeys());
    expectRoundTrip(form, SimpleEthernetApiSettings());
    expectRoundTrip(form, Space());

    OnboardingState onboarding;
    onboarding.setFirst(keyB, true);
    onboarding.setFirst(keyA, true);
    onboarding.setSecond(keyC, true);
    expectRoundTrip(form, onboarding);

    ResourceKeys keys;
    keys.setKey(0, QStringLiteral("res.a"));
    // The highest number is an ordinary key in storage, even though the lookup with -1 never finds
    // it.
    keys.setKey(0xFFFFFFFFu, QStringLiteral("res.none"));
    keys.setKey(7, QString());
    expectRoundTrip(form, keys);

    SimpleEthernetApiSettings settings;
    settings.firstSwitch = true;
    // Port 0 has to come back as 0 in the current format, whereas some older formats turn it into
    // 1025.
    settings.firstPort = 0;
    settings.secondSwitch = true;
    settings.value = 0xDEADBEEFu;
    settings.secondPort = 65535;
    expectRoundTrip(form, settings);

    Space space;
    space.header = NumberedName(4, QStringLiteral("Foyer"));
    space.word = 99;
    space.location = SpaceLocation(2, QPointF(1.25, -3.5));
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so the text form must write
    // enough digits to restore the exact double.
    space.outline = {QPointF(0, 0), QPointF(10.1, 0), QPointF(10.1, 0.1 + 0.2)};
    space.spaceType = Space::IndependentExceptOff;
    space.reference = 12;
    expectRoundTrip(form, space);
}

INSTANTIATE_TEST_SUITE_P(Forms, ProjectSettingsRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(OnboardingStateTest, KeysAreKeptOnceInInsertionOrder)
{
    OnboardingState state;
    state.setFirst(keyA, true);
    state.setFirst(keyA, true);
    EXPECT_EQ(state.getFirst(), std::vector<QUuid>{keyA});
    state.setFirst(keyB, true);
    state.setFirst(keyC, true);
    state.setFirst(keyA, false);
    EXPECT_EQ(state.getFirst(), (std::vector<QUuid>{keyB, keyC}));
    // Removing a key that is no longer there has no effect. The first and second lists are
    // independent, so keyC in one does not show in the other.
    state.setFirst(keyA, false);
    EXPECT_TRUE(state.containsFirst(keyC));
    EXPECT_FALSE(state.containsSecond(keyC));
    state.setSecond(keyC, true);
    state.setSecond(keyC, false);
    EXPECT_TRUE(state.getSecond().empty());
}

TEST(OnboardingStateTest, AnImpossibleCountIsRefusedBeforeAnythingIsKept)
{
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::OnboardingState, currentVersion, [](OutStream &out) {
        // The count promises over two billion keys and none follow. The reader must fail with an
        // exception instead of reserving space for them or returning a partial list.
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0x7FFFFFFFu); });
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
    });
    EXPECT_THROW(openBody(Form::Binary, body)->readObject(), std::runtime_error);
}

TEST(ResourceKeysTest, LookUpsAndTheLeadingWord)
{
    ResourceKeys keys;
    keys.setKey(0xFFFFFFFFu, QStringLiteral("minus one"));
    keys.setKey(3, QStringLiteral("Shared"));
    keys.setKey(4, QStringLiteral("shared"));
    keys.setKey(5, QStringLiteral("Shared"));
    // As an unsigned number -1 is 0xFFFFFFFF, which has an entry here, so the lookup has to reject
    // negative input before converting it.
    EXPECT_TRUE(keys.keyFor(-1).isEmpty());
    EXPECT_EQ(keys.keyFor(3), QStringLiteral("Shared"));
    EXPECT_TRUE(keys.keyFor(6).isEmpty());
    // The reverse lookup returns every number with that exact text; case matters, so 4 is left
    // out.
    EXPECT_EQ(keys.numbersFor(QStringLiteral("Shared")), (std::set<quint32>{3, 5}));
    EXPECT_TRUE(keys.numbersFor(QStringLiteral("SHARED")).empty());

    // Files carry a word before the map; its value is dropped.
    const auto read = OrvelloTest::readOldObject<ResourceKeys>(Form::Binary, currentVersion, [](OutStream &out) {
        out.writeUInt32(0x12345678u);
        writeIntStringMap(out, {{8, QStringLiteral("eight")}});
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getKeys(), (std::map<quint32, QString>{{8, QStringLiteral("eight")}}));
    const QByteArray written = writeObjectBody(Form::Binary, *read);
    // The word is written back as 0, not as the value that was read, so a file with another word
    // there does not come back byte for byte.
    EXPECT_EQ(written, oldObjectBody(Form::Binary, TypeCode::ResourceKeys, currentVersion, [](OutStream &out) {
                  out.writeUInt32(0);
                  writeIntStringMap(out, {{8, QStringLiteral("eight")}});
              }));
}

TEST(SimpleEthernetApiSettingsTest, UnsetPortsOfSomeFormatsReadAsTheDefault)
{
    // A stored 0 becomes 1025 up to format 552 and again from 580 to 609, but stays 0 from 553 to
    // 579 and from 610 on. The cases sit on both sides of each change.
    const struct
    {
        quint16 version;
        quint16 expected;
    } cases[] = {{100, 1025}, {552, 1025}, {553, 0},    {560, 0}, {579, 0},
                 {580, 1025}, {600, 1025}, {609, 1025}, {610, 0}, {780, 0}};
    for (const auto &c : cases) {
        const auto settings =
            OrvelloTest::readOldObject<SimpleEthernetApiSettings>(Form::Binary, c.version, [](OutStream &out) {
                out.writeBool(true).writeUInt16(0).writeBool(false).writeUInt32(5).writeUInt16(0);
            });
        ASSERT_TRUE(settings) << c.version;
        EXPECT_EQ(settings->firstPort, c.expected) << c.version;
        EXPECT_EQ(settings->secondPort, c.expected) << c.version;
        EXPECT_TRUE(settings->firstSwitch);
        EXPECT_EQ(settings->value, 5u);
    }
    // A port that was set is kept in every format.
    const auto set = OrvelloTest::readOldObject<SimpleEthernetApiSettings>(Form::Binary, 552, [](OutStream &out) {
        out.writeBool(false).writeUInt16(80).writeBool(false).writeUInt32(0).writeUInt16(0);
    });
    ASSERT_TRUE(set);
    EXPECT_EQ(set->firstPort, 80);
    EXPECT_EQ(set->secondPort, 1025);
}

TEST(SpaceTest, TheTypeOfSpaceZeroInOlderFormats)
{
    // Every case reads the same body with type 2 stored. The result is 0 only when the object id
    // is 0 and the format is below 552; space 3 keeps its stored type even in format 100.
    const struct
    {
        quint16 version;
        quint32 objectId;
        quint8 expected;
    } cases[] = {{551, 0, 0}, {300, 0, 0}, {552, 0, 2}, {780, 0, 2}, {551, 3, 2}, {100, 3, 2}};
    for (const auto &c : cases) {
        LoadContext context;
        // The id is not part of the body, so the reader can learn that this is space 0 only from
        // the stream context.
        context.objectId = c.objectId;
        context.arrayId = Space::arrayId;
        const auto space = OrvelloTest::readOldObject<Space>(
            Form::Binary, c.version,
            [](OutStream &out) {
                out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(QStringLiteral("S")); });
                out.writeUInt32(0);
                out.writeRecord(SpaceLocation(-1, QPointF(2, 3)));
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writePointF(QPointF(4, 5)); });
                out.writeUInt8(2).writeUInt32(6);
            },
            context.values());
        ASSERT_TRUE(space) << c.version;
        EXPECT_EQ(space->spaceType, c.expected) << c.version << " id " << c.objectId;
        EXPECT_EQ(space->header.getName(), QStringLiteral("S"));
        EXPECT_EQ(space->outline.size(), 1u);
        EXPECT_EQ(space->reference, 6u);
    }
}

} // namespace
