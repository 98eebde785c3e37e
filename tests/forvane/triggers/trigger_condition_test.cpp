/*
 * Checks how a TriggerCondition is stored and how its numbers follow its kind. Some tests write a
 * condition in both stream forms and read it back. Others build a binary body field by field for a
 * chosen layout version, pass it to readCondition and check where each value landed.
 * conditionOpening supplies what precedes the payload, so such a test appends just the payload
 * fields, in stored order. A few tests leave streams aside and change one condition step by step,
 * so the order of their setter calls matters.
 */
#include "forvane/triggers/trigger_condition.h"

#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"
#include "trigger_payload_samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Forvane;
using namespace TriggerSamples;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using TriggerKinds::V;
using TriggerKinds::X;

// The bool exists to run the lambda during static initialization, so that the types are registered
// before the first test reads or clones an object.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Builds a condition whose current fields hold sample values. `forms` runs last, inside
// fillPayload, so what it sets replaces the samples.
TriggerCondition filledCondition(qint32 kind, const std::function<void(KindPayload &)> &forms = {})
{
    TriggerCondition condition;
    condition.setOwnerTriggerId(14);
    condition.setConditionFlag(true);
    // The kind must be set before the payload is filled, because a change of kind also changes the
    // payload: kind 16 gets its ioModuleData here, and leaving it drops that data.
    condition.setConditionKind(kind);
    fillPayload(TriggerConditionData::fieldsOf(kind), condition.data().payload(), forms);
    return condition;
}

class TriggerConditionRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(TriggerConditionRoundTrip, EveryKindWithEveryFieldItStores)
{
    OrvelloTest::expectRoundTrip(GetParam(), TriggerCondition());
    // The loop runs one past noKind, so noKind itself and a number above it must survive the round
    // trip too.
    for (qint32 kind = 0; kind <= TriggerConditionData::noKind + 1; ++kind) {
        SCOPED_TRACE(kind);
        OrvelloTest::expectRoundTrip(GetParam(), filledCondition(kind));
    }
}

TEST_P(TriggerConditionRoundTrip, Kind3PartsByTheirForms)
{
    // V(1) and V(2) hold the forms that choose which later fields are stored, so all six pairs are
    // tried. The trace number joins them: 32 means first 3 and second 2.
    for (qint32 first : {1, 2, 3}) {
        for (qint32 second : {0, 2}) {
            SCOPED_TRACE(first * 10 + second);
            OrvelloTest::expectRoundTrip(GetParam(), filledCondition(3, [&](KindPayload &p) {
                                             p.values[V(1)] = first;
                                             p.values[V(2)] = second;
                                         }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TriggerConditionRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(TriggerConditionTest, Kind3StoresTwoBytesOrOneNumberPerPart)
{
    TriggerCondition condition;
    condition.setConditionKind(3);
    KindPayload &p = condition.data().payload();
    // With the forms 2 and 1, the payload is the two form bytes, then X(1) and X(2) as one byte
    // each, then X(6) as a signed 16-bit number.
    p.values[V(1)] = 2;
    p.values[V(2)] = 1;
    p.values[X(1)] = 0xAA;
    p.values[X(2)] = 0xBB;
    p.values[X(6)] = -2;
    // The owner id was never set, so 0xFFFFFFFF is expected for it, followed by the default flag,
    // false.
    const QByteArray expected = RawBody()
                                    .tag(108)
                                    .put(quint32(0xFFFFFFFF))
                                    .put(false)
                                    .put(quint8(3))
                                    .put(quint8(2))
                                    .put(quint8(1))
                                    .put(quint8(0xAA))
                                    .put(quint8(0xBB))
                                    .put(qint16(-2))
                                    .bytes();
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, condition).toHex(), expected.toHex());
    const auto copy = OrvelloTest::readObjectBody<TriggerCondition>(StreamForm::Binary, expected);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(*copy == condition);
    // A negative number shows that the sign survives: read as unsigned, the same 16 bits would
    // give 65534.
    EXPECT_EQ(copy->data().payload().values[X(6)], -2);
}

// The opening of a condition body as the version wrote it, up to the
// payload.
RawBody conditionOpening(quint16 version, quint8 kind)
{
    RawBody body;
    body.tag(108).put(quint32(31));
    // Exactly one of the two version checks writes the kind. Version 99 gives tag, 31, kind, true;
    // version 100 gives tag, 31, true, kind.
    if (version <= 99)
        body.put(kind);
    body.put(true);
    if (version >= 100)
        body.put(kind);
    return body;
}

// Reads a hand-built body as the given version, in binary form. Callers assert that the result is
// not null before they dereference it.
std::unique_ptr<TriggerCondition> readCondition(quint16 version, const RawBody &body)
{
    return OrvelloTest::readObjectBody<TriggerCondition>(StreamForm::Binary, body.bytes(), version);
}

TEST(TriggerConditionTest, KindPositionAndTheWordOfVersions136To139)
{
    for (quint16 version : {99, 100, 135, 136, 137, 138, 139, 140}) {
        SCOPED_TRACE(version);
        RawBody body = conditionOpening(version, 18);
        // This word must be read and dropped. If the reader left it in place, V(1) would take
        // bytes of it instead of 77.
        if (version >= 136 && version <= 139)
            body.put(quint32(0xDEADBEEF));
        body.put(quint16(77));
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->getOwnerTriggerId(), 31);
        EXPECT_TRUE(condition->getConditionFlag());
        EXPECT_EQ(condition->conditionKind(), 18);
        EXPECT_EQ(condition->data().payload().values[V(1)], 77);
    }
}

TEST(TriggerConditionTest, Kind9KeyCountsFrom775)
{
    for (quint16 version : {774, 775, 779, 780}) {
        SCOPED_TRACE(version);
        RawBody body = conditionOpening(version, 9);
        // The same bytes are written for each version, but up to 774 they must give the key (100,
        // 0) and from 775 on (101, 2). Version 780 adds a last byte for V(2), which is 0 without
        // it.
        body.tag(162).put(quint8(101)).put(quint8(2)).put(quint16(300)).put(quint8(1)).put(quint8(2));
        if (version >= 780)
            body.put(quint8(6));
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        const KindPayload &p = condition->data().payload();
        EXPECT_EQ(p.remoteDevice, version <= 774 ? RDKey(100, 0) : RDKey(101, 2));
        EXPECT_EQ(p.values[V(1)], 300);
        EXPECT_EQ(p.values[V(2)], version >= 780 ? 6 : 0);
    }
}

TEST(TriggerConditionTest, Kind12Before704And706)
{
    struct Case
    {
        quint16 version;
        qint32 value1;
        qint32 value2;
    };
    for (const Case &c : {Case{703, 0xFE, 0xFFFF}, Case{704, 0x12345, 0xFFFF}, Case{705, 0x12345, 0xFFFF},
                          Case{706, 0x12345, 0x4321}}) {
        SCOPED_TRACE(c.version);
        RawBody body = conditionOpening(c.version, 12);
        // The first value grows from one byte to 32 bits at 704; 0x12345 does not fit in 16 bits,
        // so too narrow a read would show. The second value is stored from 706 on, and older
        // bodies must yield 0xFFFF for it.
        if (c.version < 704)
            body.put(quint8(0xFE));
        else
            body.put(quint32(0x12345));
        if (c.version >= 706)
            body.put(quint16(0x4321));
        const auto condition = readCondition(c.version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->data().payload().values[V(1)], c.value1);
        EXPECT_EQ(condition->data().payload().values[V(2)], c.value2);
    }
}

TEST(TriggerConditionTest, Kind0FieldsOfOlderLayouts)
{
    for (quint16 version : {605, 606, 698, 699, 758, 759}) {
        SCOPED_TRACE(version);
        // The bodies carry kind 1, which isSameFamily groups with kind 0. Each later field starts
        // at its own version: 698 holds 10 and 20 but no bools, so it reads as second number 20
        // and two zeros.
        RawBody body = conditionOpening(version, 1);
        body.put(quint32(10));
        if (version >= 606)
            body.put(quint32(20));
        if (version >= 699)
            body.put(true);
        if (version >= 759)
            body.put(true);
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        const KindPayload &p = condition->data().payload();
        EXPECT_EQ(condition->conditionSecondNumber(), version >= 606 ? 20 : -1);
        EXPECT_EQ(p.values[X(1)], version >= 699 ? 1 : 0);
        EXPECT_EQ(p.values[X(2)], version >= 759 ? 1 : 0);
    }
}

TEST(TriggerConditionTest, Kind14DaliCommandInEveryForm)
{
    struct Case
    {
        quint16 version;
        std::function<void(RawBody &)> command;
        qint32 number;
        quint8 address;
    };
    // The three oldest forms pack the command into integers: the low 16 bits are the number and
    // the next 8 the address, so 0x7F450012 gives 0x12 and 0x45. The later forms are tagged
    // objects.
    const Case cases[] = {
        {119, [](RawBody &b) { b.put(quint32(0x7F450012)); }, 0x12, 0x45},
        {176, [](RawBody &b) { b.put(quint64(0x0000000900450013ull)); }, 0x13, 0x45},
        {254, [](RawBody &b) { b.put(quint32(0x00460014)).put(quint64(7)); }, 0x14, 0x46},
        {600,
         [](RawBody &b) {
             // In this form the first number is a single byte, and 255 reads as -1, no variable.
             b.tag(403)
                 .put(quint8(255))
                 .put(quint8(0))
                 .put(quint8(255))
                 .put(quint8(0x47))
                 .put(quint8(0))
                 .put(quint8(9));
         },
         -1, 0x47},
        {780,
         [](RawBody &b) {
             // Here the first number takes 16 bits, so 0xFFFF is the value that reads as -1.
             b.tag(403)
                 .put(quint16(0xFFFF))
                 .put(quint8(0))
                 .put(quint8(255))
                 .put(quint8(0x48))
                 .put(quint8(0))
                 .put(quint8(9));
         },
         -1, 0x48},
        {780,
         [](RawBody &b) {
             // 300 would not fit in one byte, so it proves that the wider number is read whole.
             b.tag(403)
                 .put(quint16(300))
                 .put(quint8(0))
                 .put(quint8(255))
                 .put(quint8(0x49))
                 .put(quint8(0))
                 .put(quint8(9));
         },
         300, 0x49},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RawBody body = conditionOpening(c.version, 14);
        c.command(body);
        // These fields follow the command in each version. V(2) and V(4) come out right only if
        // the reader consumed exactly the bytes of that command form.
        body.put(quint16(5)).put(quint8(6)).put(true);
        const auto condition = readCondition(c.version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->conditionNumber(), c.number);
        EXPECT_EQ(condition->data().payload().dali.getAddress(), c.address);
        EXPECT_EQ(condition->data().payload().values[V(2)], 5);
        EXPECT_EQ(condition->data().payload().values[V(4)], 1);
    }
}

TEST(TriggerConditionTest, NarrowAndMissingFieldsOfOlderLayouts)
{
    // Kind 22 widens its number from 16 to 32 bits at 581; 0xABCDEF would lose its top byte in the
    // older width.
    for (quint16 version : {580, 581}) {
        RawBody body = conditionOpening(version, 22);
        if (version == 580)
            body.put(quint16(0xABCD));
        else
            body.put(quint32(0xABCDEF));
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->data().payload().values[V(1)], version == 580 ? 0xABCD : 0xABCDEF);
    }
    // Without a stored second number the condition reports -1, not 0.
    for (quint16 version : {651, 654}) {
        RawBody body = conditionOpening(version, 15);
        body.put(quint32(4));
        if (version == 654)
            body.put(quint32(5));
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->conditionSecondNumber(), version == 654 ? 5 : -1);
    }
    // Version 525 has no text for kind 5, so the text must stay empty.
    for (quint16 version : {525, 526}) {
        RawBody body = conditionOpening(version, 5);
        body.put(quint32(4));
        if (version == 526)
            body.put(QStringLiteral("t"));
        const auto condition = readCondition(version, body);
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->data().payload().text, version == 526 ? QStringLiteral("t") : QString());
    }
}

TEST(TriggerConditionTest, NumbersFollowTheKind)
{
    TriggerCondition condition;
    condition.setConditionKind(13);
    condition.setConditionNumber(88);
    EXPECT_EQ(condition.conditionNumber(), 88);
    EXPECT_EQ(condition.conditionSecondNumber(), -1);
    // Kind 13 has no second number: the setter must have no effect and the getter still gives -1.
    condition.setConditionSecondNumber(5);
    EXPECT_EQ(condition.conditionSecondNumber(), -1);

    condition.setConditionKind(14);
    EXPECT_EQ(condition.conditionNumber(), -1) << "a new DALI command has no variable";
    // For kind 14 the number lives in the DALI command as its address variable, not in a value
    // slot.
    condition.setConditionNumber(0x1234);
    EXPECT_EQ(condition.data().payload().dali.getAddressVariable(), 0x1234);
    EXPECT_EQ(condition.conditionNumber(), 0x1234);

    // These kinds have a second number but no first. Adding 100 to the kind gives 100, 101 and
    // 115, so a value left over from the previous kind would be noticed.
    for (qint32 kind : {0, 1, 15}) {
        condition.setConditionKind(kind);
        condition.setConditionSecondNumber(kind + 100);
        EXPECT_EQ(condition.conditionSecondNumber(), kind + 100);
        EXPECT_EQ(condition.conditionNumber(), -1);
    }
    condition.setConditionKind(2);
    EXPECT_EQ(condition.conditionSecondNumber(), -1);
}

TEST(TriggerConditionTest, IoModuleDataFollowsTheKindAndIsNeverShared)
{
    TriggerCondition condition;
    condition.setConditionKind(16);
    const auto first = condition.data().payload().ioModuleData;
    ASSERT_TRUE(first);
    // Setting the same kind again must keep the existing data object; only a real change of kind
    // drops or replaces it.
    condition.setConditionKind(16);
    EXPECT_EQ(condition.data().payload().ioModuleData, first);
    condition.setConditionKind(17);
    EXPECT_FALSE(condition.data().payload().ioModuleData);
    // Without module data the type id reads as 0xFFFF.
    EXPECT_EQ(condition.ioModuleTypeId(), 0xFFFF);
    condition.setConditionKind(16);
    EXPECT_NE(condition.data().payload().ioModuleData, first);
    condition.setIoModuleInstanceId(40);

    // The id is set so that the clone can be seen not to carry it over. The equality check below
    // also shows that comparison ignores the object id.
    condition.setObjectId(2);
    const std::unique_ptr<Archive::ObjectBase> object = condition.clone();
    auto &copy = dynamic_cast<TriggerCondition &>(*object);
    EXPECT_EQ(copy.getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(copy == condition);
    EXPECT_NE(copy.data().payload().ioModuleData, condition.data().payload().ioModuleData);
    // Writing through the clone must leave the original at 40, which fails if both point to one
    // data object.
    copy.setIoModuleInstanceId(41);
    EXPECT_EQ(condition.ioModuleInstanceId(), 40);
}

TEST(TriggerConditionTest, KindPredicatesAndTexts)
{
    EXPECT_TRUE(TriggerCondition::isSameFamily(0, 1));
    EXPECT_FALSE(TriggerCondition::isSameFamily(1, 2));
    EXPECT_TRUE(TriggerCondition::isSerialKind(21));
    EXPECT_TRUE(TriggerCondition::isThirdGroup(14));
    EXPECT_FALSE(TriggerCondition::isThirdGroup(13));
    EXPECT_EQ(TriggerCondition::conditionControllerText(0), QStringLiteral("???"));
    EXPECT_EQ(TriggerCondition::conditionControllerText(3), QStringLiteral("Controller 3"));
}

TEST(TriggerConditionTest, KindsOutsideTheTableStoreNoPayload)
{
    for (quint8 kind : {17, 19, 20, 23, 99}) {
        SCOPED_TRACE(kind);
        // The body ends right after the kind byte, so reading succeeds only if no payload field is
        // expected. The unknown number itself is kept.
        const auto condition = readCondition(780, conditionOpening(780, kind));
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->conditionKind(), kind);
    }
}

} // namespace
