/*
 * Pins how a trigger is stored, how bodies of older format versions are read, and how its
 * accessors depend on the event kind. Round trips start from filledTrigger, which sets the header
 * and then the payload for a kind. Tests of older layouts take the header bytes from
 * triggerOpening, append the payload bytes of that version and pass both to readTrigger with the
 * same version number. A mismatch between the version of the bytes and that of the read would
 * shift the fields that follow. The remaining tests work on triggers in memory: id lists, module
 * data, kind predicates and texts.
 */
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_directory.h"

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

// The initialiser runs for its side effect while the program starts, before any test, so the tests
// here need no fixture to register the types.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// What the reader forces on events of the kind: the numbered sources read
// with selector -5.
qint32 survivingSelector(qint32 kind)
{
    // Kinds 16, 17 and 18 must start with -5, or the round trip would compare a forced selector
    // with a different original. 77 is a value that other kinds have to keep.
    return kind >= 16 && kind <= 18 ? -5 : 77;
}

// Moves the header fields to recognisable values, so a field lost or swapped in storage shows up
// in the comparison. The optional forms callback is passed on to fillPayload, for values that
// decide which later fields are stored.
Trigger filledTrigger(qint32 kind, const std::function<void(KindPayload &)> &forms = {})
{
    Trigger trigger;
    trigger.setNumber(-12);
    trigger.setName(QStringLiteral("Doors\nopen"));
    trigger.setDescription(QStringLiteral("first\nline"));
    trigger.setColourTag(4);
    trigger.setFlag1(false);
    trigger.setListed(false);
    trigger.setFlag3(true);
    trigger.setExtraOption(3);
    trigger.insertConditionId(5, -1);
    trigger.insertConditionId(9, -1);
    trigger.insertActionId(2, -1);
    // The kind is set before the payload is filled, because a change of kind replaces the I/O
    // module data and would discard what had been filled in.
    trigger.setEventKind(kind);
    trigger.event().setSelector(survivingSelector(kind));
    trigger.event().setSelector2(-9);
    fillPayload(TriggerEventData::fieldsOf(kind), trigger.event().payload(), forms);
    return trigger;
}

class TriggerRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(TriggerRoundTrip, EveryEventKindWithEveryFieldItStores)
{
    OrvelloTest::expectRoundTrip(GetParam(), Trigger());
    // The loop ends one past noKind, so the empty kind and a number beyond it have to survive
    // storage too.
    for (qint32 kind = 0; kind <= TriggerEventData::noKind + 1; ++kind) {
        SCOPED_TRACE(kind);
        OrvelloTest::expectRoundTrip(GetParam(), filledTrigger(kind));
    }
}

TEST_P(TriggerRoundTrip, TheFormsThatChooseLaterFields)
{
    using TriggerKinds::V;
    // The returned callback outlives this call, so it captures slot and value by copy.
    const auto form = [](qint8 slot, qint32 value) {
        return [=](KindPayload &p) { p.values[std::size_t(slot)] = value; };
    };
    for (qint32 value : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(value);
        OrvelloTest::expectRoundTrip(GetParam(), filledTrigger(16, form(V(2), value)));
    }
    // The codes include direct neighbours, 0x3FFF with 0x4000 and 0x4005 with 0x4006. If writer
    // and reader disagreed on which fields follow a code, the trigger read back would differ.
    for (qint32 code : {0x3FFF, 0x4000, 0x4001, 0x4005, 0x4006}) {
        SCOPED_TRACE(code);
        OrvelloTest::expectRoundTrip(GetParam(), filledTrigger(30, form(V(1), code)));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TriggerRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

// The bytes of a trigger of kind 16 in the current layout, written out.
TEST(TriggerTest, CurrentLayoutOfAKind16Trigger)
{
    Trigger trigger;
    trigger.setNumber(3);
    trigger.setName(QStringLiteral("T"));
    trigger.insertConditionId(7, 0);
    trigger.setEventKind(16);
    trigger.event().setSelector(-5);
    KindPayload &p = trigger.event().payload();
    // Clears the slots first, so that the bytes below depend on the five values set here and not
    // on payload defaults.
    p.values = {};
    p.values[0] = 70000;
    p.values[1] = 3;
    p.values[2] = 0x1234;
    p.values[3] = 5;
    p.values[4] = 6;
    // Fields the test leaves alone appear with their defaults: colour tag -1 as 0xFFFFFFFF, three
    // true flags, 255 for the extra option and selector2 -6 as 0xFFFFFFFA. The selector -5 becomes
    // 0xFFFFFFFB. The kind takes one byte, and the five payload values follow in 4, 1, 2, 1 and 1
    // bytes.
    const QByteArray expected = RawBody()
                                    .tag(107)
                                    .tag(441)
                                    .put(qint32(3))
                                    .put(QStringLiteral("T"))
                                    .put(QString())
                                    .put(quint32(0xFFFFFFFF))
                                    .put(true)
                                    .put(true)
                                    .put(true)
                                    .tag(7)
                                    .put(quint32(1))
                                    .put(quint32(7))
                                    .tag(7)
                                    .put(quint32(0))
                                    .put(quint8(255))
                                    .put(quint8(16))
                                    .put(quint32(0xFFFFFFFB))
                                    .put(quint32(0xFFFFFFFA))
                                    .put(quint32(70000))
                                    .put(quint8(3))
                                    .put(quint16(0x1234))
                                    .put(quint8(5))
                                    .put(quint8(6))
                                    .bytes();
    // Hex text keeps a failure message readable, as the bytes are mostly unprintable.
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, trigger).toHex(), expected.toHex());
}

// The opening of a trigger body as the version wrote it, up to the event's
// payload.
RawBody triggerOpening(quint16 version, quint8 kind, bool listedByte = false)
{
    RawBody body;
    body.tag(107);
    // The kind is written once, in one of two places: directly after the opening tag up to version
    // 99, and after the lists and the extra option from version 100.
    if (version <= 99)
        body.put(kind);
    // From version 300 the number stands before the name, behind a tag of its own; earlier it
    // follows the description.
    if (version >= 300) {
        body.tag(441).put(qint32(5)).put(QStringLiteral("Bell")).put(QStringLiteral("rings"));
    } else {
        body.put(QStringLiteral("Bell")).put(QStringLiteral("rings")).put(quint32(5));
    }
    // The width and the value both change at 772, a byte of 3 before and a 32-bit 2 from there on,
    // so the tag read back shows which layout the reader chose.
    if (version >= 772)
        body.put(quint32(2));
    else
        body.put(quint8(3));
    body.put(false).put(false);
    // Flag1 and flag3 are the two bytes above; the listed flag comes third and exists from version
    // 150.
    if (version >= 150)
        body.put(listedByte);
    // Two condition ids and a single action id, so that swapped lists cannot pass unnoticed.
    body.tag(7).put(quint32(2)).put(quint32(11)).put(quint32(12));
    body.tag(7).put(quint32(1)).put(quint32(20));
    if (version >= 752)
        body.put(quint8(9));
    if (version >= 100)
        body.put(kind);
    body.put(quint32(0x11));
    // Without this field the reader has to supply -6 for selector2.
    if (version >= 140)
        body.put(quint32(0x22));
    return body;
}

std::unique_ptr<Trigger> readTrigger(quint16 version, const RawBody &body)
{
    return OrvelloTest::readObjectBody<Trigger>(StreamForm::Binary, body.bytes(), version);
}

TEST(TriggerTest, HeaderColourTagAndFlagsOfOlderLayouts)
{
    // listedByte is what the body stores, where the version has that byte, and listed is what the
    // reader must make of it.
    struct Case
    {
        quint16 version;
        bool listedByte;
        bool listed;
        qint32 colourTag;
    };
    // Below 150 no listed byte exists and the trigger counts as listed. At 150, 152 and 154 the
    // byte has the opposite sense: a stored true gives false. From 155 it is taken as it stands.
    const Case cases[] = {
        {99, false, true, 3},   {100, false, true, 3},  {149, false, true, 3}, {150, true, false, 3},
        {152, true, false, 3},  {154, false, true, 3},  {155, true, true, 3},  {299, false, false, 3},
        {300, false, false, 3}, {771, false, false, 3}, {772, true, true, 2},  {780, false, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Kind 29 stores no payload, so the body is complete after the opening.
        const auto trigger = readTrigger(c.version, triggerOpening(c.version, 29, c.listedByte));
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->getNumber(), 5);
        EXPECT_EQ(trigger->getName(), QStringLiteral("Bell"));
        EXPECT_EQ(trigger->getDescription(), QStringLiteral("rings"));
        EXPECT_EQ(trigger->getColourTag(), c.colourTag);
        EXPECT_EQ(trigger->isListed(), c.listed);
        EXPECT_FALSE(trigger->getFlag1());
        EXPECT_FALSE(trigger->getFlag3());
        EXPECT_EQ(trigger->conditionIds(), (std::vector<qint32>{11, 12}));
        EXPECT_EQ(trigger->actionIds(), (std::vector<qint32>{20}));
        EXPECT_EQ(trigger->getExtraOption(), c.version >= 752 ? 9 : 255);
        EXPECT_EQ(trigger->eventKind(), 29);
        EXPECT_EQ(trigger->event().selector(), 0x11);
        EXPECT_EQ(trigger->event().selector2(), c.version >= 140 ? 0x22 : -6);
    }
}

TEST(TriggerTest, OldColourTagBytesOutsideOneToSixNameNoTag)
{
    RawBody body;
    // Written out by hand because triggerOpening offers no choice of colour tag. Version 760 lies
    // below 772, so the tag is a single byte, here 7, one above the accepted range.
    body.tag(107).tag(441).put(qint32(1)).put(QString()).put(QString()).put(quint8(7)).put(true).put(true).put(true);
    body.tag(7).put(quint32(0)).tag(7).put(quint32(0)).put(quint8(1)).put(quint8(29)).put(quint32(0)).put(quint32(0));
    const auto trigger = readTrigger(760, body);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->getColourTag(), -1);
}

TEST(TriggerTest, RangeKindsBefore603And692)
{
    // Each pair straddles one change: the second number appears at 603 and a closing flag at 692.
    for (quint16 version : {602, 603, 691, 692}) {
        SCOPED_TRACE(version);
        RawBody body = triggerOpening(version, 4);
        body.put(quint32(100));
        if (version >= 603)
            body.put(quint32(200));
        body.put(quint32(300));
        if (version >= 692)
            body.put(true);
        const auto trigger = readTrigger(version, body);
        ASSERT_TRUE(trigger);
        const auto &values = trigger->event().payload().values;
        EXPECT_EQ(values[0], 100);
        // At 602 the body holds 100 and 300. The reader must leave the second number at -1 and put
        // 300 in slot 2, not take it as the second number.
        EXPECT_EQ(trigger->eventSecondNumber(), version >= 603 ? 200 : -1);
        EXPECT_EQ(values[2], 300);
        EXPECT_EQ(values[TriggerKinds::X(1)], version >= 692 ? 1 : 0);
    }
}

TEST(TriggerTest, Kind13Before774And780)
{
    for (quint16 version : {773, 774, 779, 780}) {
        SCOPED_TRACE(version);
        RawBody body = triggerOpening(version, 13);
        // The device key opens the payload from 774. Below that the reader supplies type 100,
        // which isRemoteDeviceSet reports as not set for kind 13.
        if (version >= 774)
            body.tag(162).put(quint8(102)).put(quint8(4));
        body.put(quint16(500)).put(quint8(1)).put(quint8(2)).put(quint8(3));
        if (version >= 780)
            body.put(quint8(8));
        const auto trigger = readTrigger(version, body);
        ASSERT_TRUE(trigger);
        const KindPayload &p = trigger->event().payload();
        EXPECT_EQ(p.remoteDevice, version >= 774 ? RDKey(102, 4) : RDKey(100, 0));
        EXPECT_EQ(p.values[0], 500);
        // Of the three single bytes 1, 2 and 3, the last one ends up in slot 1; the test does not
        // check where the other two go.
        EXPECT_EQ(p.values[1], 3);
        EXPECT_EQ(p.values[2], version >= 780 ? 8 : 0);
        EXPECT_EQ(TriggerEventData::isRemoteDeviceSet(13, p.remoteDevice.type), version >= 774);
    }
}

// Event kind 18: the DALI command's address variable and address byte in
// each older form, then two fields that every form has.
TEST(TriggerTest, Kind18InEveryOlderForm)
{
    // command appends just the bytes that differ between versions; number and address are the
    // values expected after reading.
    struct Case
    {
        quint16 version;
        std::function<void(RawBody &)> command;
        qint32 number;
        quint16 address;
    };
    // Up to version 444 some address bytes are translated: 0xC1, 0xC2, 0xC3 and 0xC5 become 320,
    // while 0x41, 0x45 and 0x81 stay. In 0x00C500FF the low byte gives variable 0xFF and bits
    // 16-23 give 0xC5, hence 320. From 445 the address word is kept, so 0xC3 stays 0xC3. The
    // variable grows from one byte to two at 778, which makes 600 possible.
    const Case cases[] = {
        // A header word: variable in bits 0-7, address in 16-23.
        {119, [](RawBody &b) { b.put(quint32(0x00450012)); }, 0x12, 0x45},
        {119, [](RawBody &b) { b.put(quint32(0x00C500FF)); }, 0xFF, 320},
        {120, [](RawBody &b) { b.put(quint64(0x0000000900450012ull)); }, 0x12, 0x45},
        {176, [](RawBody &b) { b.put(quint64(0x00000009008100FEull)); }, 0xFE, 0x81},
        {177, [](RawBody &b) { b.put(quint32(0x00C10003)).put(quint64(7)); }, 3, 320},
        {254, [](RawBody &b) { b.put(quint32(0x00410003)).put(quint64(7)); }, 3, 0x41},
        // The framed command: a byte of 255 as variable means none, kept as
        // the 65535 of the later forms.
        {255,
         [](RawBody &b) {
             // The variable is the first byte after the tag and the address the fourth; the bytes
             // between and after them do not reach the checked values.
             b.tag(403).put(quint8(255)).put(quint8(0)).put(quint8(255)).put(quint8(0x45)).put(quint8(9));
         },
         65535, 0x45},
        {443,
         [](RawBody &b) { b.tag(403).put(quint8(6)).put(quint8(0)).put(quint8(255)).put(quint8(0xC2)).put(quint8(9)); },
         6, 320},
        // A byte, 255 as 65535, and the address word.
        {444, [](RawBody &b) { b.put(quint8(255)).put(quint16(0x00C3)); }, 65535, 320},
        {445, [](RawBody &b) { b.put(quint8(255)).put(quint16(0x00C3)); }, 65535, 0xC3},
        {777, [](RawBody &b) { b.put(quint8(17)).put(quint16(0x0101)); }, 17, 0x0101},
        {778, [](RawBody &b) { b.put(quint16(0xFFFF)).put(quint16(0x0101)); }, 65535, 0x0101},
        {780, [](RawBody &b) { b.put(quint16(600)).put(quint16(0xC0)); }, 600, 0xC0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RawBody body = triggerOpening(c.version, 18);
        c.command(body);
        // These two fields act as a position check: if the reader took too many or too few bytes
        // for the command, 33 and true would not arrive in slots 2 and 3.
        body.put(quint8(33)).put(true);
        const auto trigger = readTrigger(c.version, body);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->eventNumber(), c.number);
        EXPECT_EQ(trigger->eventSubNumber(), c.address);
        EXPECT_EQ(trigger->event().payload().values[2], 33);
        EXPECT_EQ(trigger->event().payload().values[3], 1);
        // The opening stored 0x11, so -5 shows that the reader replaced the selector for this
        // kind.
        EXPECT_EQ(trigger->event().selector(), -5);
        // Saved in the current form and read again, it is the same trigger.
        OrvelloTest::expectRoundTrip(StreamForm::Binary, *trigger);
    }
}

TEST(TriggerTest, Kind18WrittenReadsBackUnchanged)
{
    Trigger trigger;
    trigger.setEventKind(18);
    trigger.event().setSelector(-5);
    // 40000 fits neither a byte nor a signed 16-bit number, so a narrower or signed read would
    // change it.
    trigger.setEventNumber(40000);
    // In the current form the address must come back as written, without the mapping to 320 that
    // older bodies get for bytes such as 0xC5.
    trigger.setEventSubNumber(0xC7);
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        const auto copy = OrvelloTest::expectRoundTrip(form, trigger);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->eventNumber(), 40000);
        EXPECT_EQ(copy->eventSubNumber(), 0xC7);
    }
}

TEST(TriggerTest, OlderNarrowerAndMissingNumbers)
{
    {
        RawBody body = triggerOpening(443, 16);
        // At 443 the sub number of kind 16 takes one byte instead of two, and the payload has one
        // value fewer than the current five.
        body.put(quint32(8)).put(quint8(1)).put(quint8(0x7F)).put(quint8(4));
        const auto trigger = readTrigger(443, body);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->eventNumber(), 8);
        EXPECT_EQ(trigger->eventSubNumber(), 0x7F);
        EXPECT_EQ(trigger->event().payload().values[3], 4);
        EXPECT_EQ(trigger->event().selector(), -5);
    }
    for (quint16 version : {619, 620, 649, 650, 653, 654}) {
        SCOPED_TRACE(version);
        // The second number of kind 31 came at 620, is absent from 650 to 653 and is back from
        // 654. For 650 the body holds just the first number, and the accessor must answer -1.
        const bool second = version >= 620 && (version < 650 || version > 653);
        RawBody body = triggerOpening(version, 31);
        body.put(quint32(1));
        if (second)
            body.put(quint32(2));
        const auto trigger = readTrigger(version, body);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->eventSecondNumber(), second ? 2 : -1);
    }
    // Kind 37 widens its number from 16 to 32 bits at 581. 0xFFFE has to be read as 65534 and not
    // as -2, and 0x10000 would not fit the older width.
    for (quint16 version : {580, 581}) {
        RawBody body = triggerOpening(version, 37);
        if (version == 580)
            body.put(quint16(0xFFFE));
        else
            body.put(quint32(0x10000));
        const auto trigger = readTrigger(version, body);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->event().payload().values[0], version == 580 ? 0xFFFE : 0x10000);
    }
}

TEST(TriggerTest, SerialKindsGainTheirKeyIn618)
{
    const SerialString serial = sampleSerial();
    for (quint16 version : {617, 618}) {
        SCOPED_TRACE(version);
        QByteArray bytes = triggerOpening(version, 23).bytes();
        // The record is written with the same version the trigger is read with, so that both sides
        // agree on its layout. The key, where there is one, follows it.
        bytes += OrvelloTest::writeStreamBody(
            StreamForm::Binary, [&](OutStream &out) { out.writeRecord(serial); }, version);
        if (version >= 618)
            bytes += RawBody().tag(162).put(quint8(22)).put(quint8(1)).bytes();
        const auto trigger = OrvelloTest::readObjectBody<Trigger>(StreamForm::Binary, bytes, version);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->event().payload().serial, serial);
        EXPECT_EQ(trigger->event().payload().remoteDevice, version >= 618 ? RDKey(22, 1) : RDKey(255, 0));
    }
}

TEST(TriggerTest, IoModuleEventsBefore142ForceTheirSelector)
{
    for (quint16 version : {141, 142}) {
        RawBody body = triggerOpening(version, 33);
        body.put(quint16(4)).put(quint32(8)).tag(8).put(quint32(0));
        const auto trigger = readTrigger(version, body);
        ASSERT_TRUE(trigger);
        // The opening stores 0x11 in both cases. Version 141 must replace it with -7, while 142
        // keeps it.
        EXPECT_EQ(trigger->event().selector(), version == 141 ? -7 : 0x11);
        EXPECT_EQ(trigger->ioModuleTypeId(), 4);
        EXPECT_EQ(trigger->ioModuleInstanceId(), 8);
    }
}

TEST(TriggerTest, KindsOutsideTheTableStoreNoPayload)
{
    // The body ends right after the opening, so a reader that expected a payload for one of these
    // kinds would run out of bytes. The accessors then give their fallback values.
    for (quint8 kind : {0, 1, 29, 42, 43, 44, 200}) {
        SCOPED_TRACE(kind);
        const auto trigger = readTrigger(780, triggerOpening(780, kind));
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->eventKind(), kind);
        EXPECT_EQ(trigger->eventNumber(), -1);
        EXPECT_EQ(trigger->eventSubNumber(), 0xFFFF);
        EXPECT_EQ(trigger->eventSecondNumber(), -1);
    }
}

TEST(TriggerTest, IoModuleDataFollowsTheKindAndIsNeverShared)
{
    Trigger trigger;
    EXPECT_FALSE(trigger.event().payload().ioModuleData);
    EXPECT_EQ(trigger.ioModuleTypeId(), 0xFFFF);
    EXPECT_EQ(trigger.ioModuleInstanceId(), -1);
    // A kind without module data ignores the setter, and the getter keeps its fallback of -1.
    trigger.setIoModuleInstanceId(5);
    EXPECT_EQ(trigger.ioModuleInstanceId(), -1);

    trigger.setEventKind(33);
    // Holding this pointer keeps the first data object alive, so a later one cannot reuse its
    // address and the inequality check further down is meaningful.
    const std::shared_ptr<IoMTriggerData> first = trigger.event().payload().ioModuleData;
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, IoMTriggerData());
    trigger.setEventKind(33);
    EXPECT_EQ(trigger.event().payload().ioModuleData, first) << "the same kind changes nothing";
    trigger.setIoModuleInstanceId(5);
    // Marks the first object through the kept pointer. If a return to kind 33 brought the old data
    // back, it would differ from a default one.
    first->values[QStringLiteral("x")] = 1;

    trigger.setEventKind(34);
    EXPECT_FALSE(trigger.event().payload().ioModuleData);
    trigger.setEventKind(33);
    ASSERT_TRUE(trigger.event().payload().ioModuleData);
    EXPECT_NE(trigger.event().payload().ioModuleData, first);
    EXPECT_EQ(*trigger.event().payload().ioModuleData, IoMTriggerData());

    trigger.setIoModuleInstanceId(6);
    trigger.setObjectId(3);
    const std::unique_ptr<Archive::ObjectBase> object = trigger.clone();
    auto &copy = dynamic_cast<Trigger &>(*object);
    EXPECT_EQ(copy.getObjectId(), Archive::noObjectId);
    // Equality holds although the object ids and the data pointers differ, so it ignores the id
    // and compares the module data by content.
    EXPECT_TRUE(copy == trigger);
    ASSERT_TRUE(copy.event().payload().ioModuleData);
    EXPECT_NE(copy.event().payload().ioModuleData, trigger.event().payload().ioModuleData);
    // A change in the clone must leave the original at 6, which shared data would not.
    copy.setIoModuleInstanceId(7);
    EXPECT_EQ(trigger.ioModuleInstanceId(), 6);

    TriggerEventData assigned;
    // Assigning to an object that already exists uses the assignment operator, not the copy
    // constructor, and it must copy the module data as well.
    assigned = trigger.event();
    EXPECT_NE(assigned.payload().ioModuleData, trigger.event().payload().ioModuleData);
}

TEST(TriggerTest, IdListsInsertRemoveAndIndex)
{
    Trigger trigger;
    EXPECT_EQ(trigger.insertConditionId(1, 0), 0);
    // A position of -1 appends, and so does one past the end: 99 on a list of three gives index 3.
    // The return value is the index where the id landed.
    EXPECT_EQ(trigger.insertConditionId(2, -1), 1);
    EXPECT_EQ(trigger.insertConditionId(3, 1), 1);
    EXPECT_EQ(trigger.conditionIds(), (std::vector<qint32>{1, 3, 2}));
    EXPECT_EQ(trigger.insertConditionId(7, 99), 3);
    // Duplicates are accepted. Inserting at 3 pushes 7 to the end, and the search below finds the
    // first 3, at index 1.
    EXPECT_EQ(trigger.insertConditionId(3, 3), 3);
    EXPECT_EQ(trigger.conditionIds(), (std::vector<qint32>{1, 3, 2, 3, 7}));
    EXPECT_EQ(trigger.conditionIndex(3), 1);
    EXPECT_EQ(trigger.conditionIndex(8), -1);
    int index = 0;
    // Removes the first match alone, so the 3 nearer the end stays, and reports its former index
    // through the second argument. An absent id reports -1 and leaves the list as it was.
    trigger.removeConditionId(3, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(trigger.conditionIds(), (std::vector<qint32>{1, 2, 3, 7}));
    trigger.removeConditionId(9, index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(trigger.conditionIds().size(), 4u);

    EXPECT_EQ(trigger.insertActionId(4, 5), 0);
    EXPECT_EQ(trigger.insertActionId(5, 0), 0);
    EXPECT_EQ(trigger.actionIndex(4), 1);
    trigger.removeActionId(4, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(trigger.actionIds(), (std::vector<qint32>{5}));
}

TEST(TriggerTest, AccessorsFollowTheKind)
{
    // Each flag says whether a kind has that number; where it has not, the setter must do nothing
    // and the getter return its fallback.
    struct Case
    {
        qint32 kind;
        bool number;
        bool subNumber;
        bool secondNumber;
    };
    const Case cases[] = {{2, false, false, true},  {5, false, false, true},  {16, true, true, false},
                          {17, true, false, false}, {18, true, true, false},  {31, false, false, true},
                          {32, false, false, true}, {39, true, false, false}, {41, true, false, false},
                          {6, false, false, false}, {33, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Trigger trigger;
        trigger.setEventKind(c.kind);
        // Three different numbers, so that two accessors sharing a slot by mistake would be
        // noticed.
        trigger.setEventNumber(21);
        trigger.setEventSubNumber(22);
        trigger.setEventSecondNumber(23);
        EXPECT_EQ(trigger.eventNumber(), c.number ? 21 : -1);
        EXPECT_EQ(trigger.eventSubNumber(), c.subNumber ? 22 : 0xFFFF);
        EXPECT_EQ(trigger.eventSecondNumber(), c.secondNumber ? 23 : -1);
        EXPECT_EQ(TriggerEventData::usesEventNumber(c.kind), c.number);
    }
}

TEST(TriggerTest, KindPredicates)
{
    EXPECT_TRUE(TriggerEventData::isSameFamily(2, 5));
    EXPECT_TRUE(TriggerEventData::isSameFamily(11, 12));
    EXPECT_TRUE(TriggerEventData::isSameFamily(32, 31));
    EXPECT_FALSE(TriggerEventData::isSameFamily(5, 11));
    // A kind outside the families is not even in the same family as itself.
    EXPECT_FALSE(TriggerEventData::isSameFamily(33, 33));
    EXPECT_FALSE(TriggerEventData::isSameFamily(40, 40));

    // Which device type means not set depends on the kind: 255 for kind 22 but not for 9 or 21,
    // and 100 for 14 and 28 but not for 15.
    EXPECT_TRUE(TriggerEventData::isRemoteDeviceSet(22, 101));
    EXPECT_FALSE(TriggerEventData::isRemoteDeviceSet(22, 255));
    EXPECT_FALSE(TriggerEventData::isRemoteDeviceSet(28, 100));
    EXPECT_TRUE(TriggerEventData::isRemoteDeviceSet(9, 255));
    EXPECT_FALSE(TriggerEventData::isRemoteDeviceSet(14, 100));
    EXPECT_TRUE(TriggerEventData::isRemoteDeviceSet(15, 100));
    EXPECT_TRUE(TriggerEventData::isRemoteDeviceSet(21, 255));
    EXPECT_FALSE(TriggerEventData::isRemoteDeviceSet(12, 101));

    // Walks through the kinds one by one, so a kind wrongly added to either group fails as surely
    // as one that is left out.
    for (qint32 kind = 0; kind <= 43; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(TriggerEventData::isSerialTextKind(kind),
                  kind == 11 || kind == 12 || kind == 22 || kind == 23 || kind == 24 || kind == 26);
        EXPECT_EQ(TriggerEventData::isSecondGroup(kind),
                  kind == 6 || kind == 7 || kind == 8 || kind == 12 || kind == 30);
    }
}

TEST(TriggerTest, TextsAndNames)
{
    EXPECT_EQ(Trigger::controllerText(0), QStringLiteral("Any controller"));
    EXPECT_EQ(Trigger::controllerText(12), QStringLiteral("Controller 12"));
    Trigger trigger;
    trigger.setNumber(4);
    // An empty name falls back to a text made from the number.
    EXPECT_EQ(trigger.displayName(), QStringLiteral("Trigger 4"));
    trigger.setName(QStringLiteral("a\nb"));
    EXPECT_EQ(trigger.displayName(), QStringLiteral("a b"));
    trigger.setDescription(QStringLiteral("x\ny\n"));
    // The closing line break also turns into a space; the text is not trimmed.
    EXPECT_EQ(trigger.getDescription(), QStringLiteral("x y "));
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE((TriggerNumberKey{1, 2, 3} == TriggerNumberKey{1, 2, 3}));
    EXPECT_FALSE((TriggerNumberKey{1, 2, 3} == TriggerNumberKey{1, 2, 4}));
}

TEST(TriggerTest, DirectoryIsStoredUnderItsCode)
{
    // The code is part of stored data, so its number is pinned here and not just compared with the
    // constant.
    EXPECT_EQ(TriggerDirectory::staticTypeCode(), 170u);
    TriggerDirectory directory;
    ASSERT_TRUE(directory.insert(4, 1.0));
    ASSERT_TRUE(directory.insert(9, 2.5));
    OrvelloTest::expectRoundTrip(directory);
    const std::unique_ptr<Archive::ObjectBase> made = TypeRegistry::createObject(TypeCode::TriggerDirectory);
    EXPECT_TRUE(dynamic_cast<TriggerDirectory *>(made.get()));
    EXPECT_TRUE(dynamic_cast<Trigger *>(TypeRegistry::createObject(TypeCode::Trigger).get()));
}

} // namespace
