/*
 * Checks the controller record, whose payload depends on its kind: which fields a kind stores, how
 * they survive a round trip, how bodies from older versions load, and what is carried over when
 * the kind changes. Old bodies are put together by readOld from a common head, a payload writer
 * for the kind and a common tail, and each writer asks the version which fields to write. Data
 * that no longer belongs in the controller lands in the LegacyStreamedData of a LoadContext, under
 * the controller's id. The last tests cover accessors, replications and look-ups that need a
 * default database.
 */
#include "../project/record_test_support.h"

#include "forvane/output/controller.h"
#include "forvane/output/device_model_names.h"
#include "forvane/output/pass_through_bus.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Field = Controller::Field;

// The kinds that the slot and round-trip tests run through. A kind missing here gets neither
// check.
constexpr quint8 allKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 101};

// A distinct value for every payload field that fits its stored width.
quint32 distinctValue(ControllerKinds::Stored stored, int index)
{
    // The index makes neighbouring fields differ, so two swapped fields of equal width are
    // noticed: index 2 gives 0x42 as a byte, 0x1202 as a word and 0xA0000002 as a long. A flag has
    // no room for an index and is simply on. The byte form holds for indices below 0xC0.
    switch (stored) {
    case ControllerKinds::Stored::Byte: return quint32(0x40 + index);
    case ControllerKinds::Stored::Word: return quint32(0x1200 + index);
    case ControllerKinds::Stored::Long: return 0xA0000000u + quint32(index);
    case ControllerKinds::Stored::Flag: return 1;
    }
    return 0;
}

// Fills a controller of the given kind so that no payload field is left out. The same calls serve
// each kind, because a setter for something the kind lacks has no effect, as with the replication
// words of kind 2 or the third input of kind 7.
Controller fullController(quint8 kind)
{
    Controller controller;
    // The kind has to be set first. Changing it later would rebuild the payload and could reset
    // the capacity, the inputs and the replication words.
    controller.setKind(kind);
    controller.setNumber(12);
    controller.setName(QStringLiteral("Roof"));
    controller.setCapacity(2048);
    // Entry 0 must exist before the round trip, since reading adds it when it is missing and the
    // result would then differ from the source.
    controller.setSerialNumber(0, QStringLiteral("A-100"));
    controller.setSerialNumber(4, QStringLiteral("B-200"));
    controller.setReplicationWord(4, 77);
    controller.setCode(0x1FF);
    controller.setAuxiliaryId(5);
    controller.setSerialPort({1, 115200, 7, 2, 1});
    for (int i = 0; i < Controller::inputCapacity; ++i) {
        controller.setInputMode(i, quint8(i + 1));
        controller.setInputOption(i, quint8(i + 20));
        controller.setInputLevel(i, quint8(i + 40));
    }
    int index = 0;
    // The payload table also holds steps that are not fields. They are passed over, and the index
    // moves on for real fields alone.
    for (const ControllerKinds::PayloadField &entry : ControllerKinds::payloadOf(kind)) {
        if (entry.step == ControllerKinds::Step::Field)
            controller.setField(entry.field, distinctValue(entry.stored, index++));
    }
    // Ids 0 and 7999 are the two ends of the set of 8000 buses.
    controller.addPassThroughBusId(0);
    controller.addPassThroughBusId(7999);
    // A and C are on while B and D stay off, so a mix-up between neighbouring options on the
    // stream shows up.
    controller.setOptionA(true);
    controller.setOptionC(true);
    controller.setOptionWord(0xBEEF);
    return controller;
}

// Walks the payload table of a kind and expects slotOf to give 0, 1, 2 and so on in table order. A
// field listed twice would have one slot answering for two places, and the comparison would fail
// at one of them. The field count and the payload size of a fresh controller must agree with the
// number of fields met.
TEST(ControllerKindsTest, EveryFieldOfAKindHasItsOwnSlot)
{
    for (const quint8 kind : allKinds) {
        SCOPED_TRACE(int(kind));
        std::size_t slot = 0;
        for (const ControllerKinds::PayloadField &entry : ControllerKinds::payloadOf(kind)) {
            if (entry.step != ControllerKinds::Step::Field)
                continue;
            EXPECT_EQ(ControllerKinds::slotOf(kind, entry.field), slot) << "field " << int(entry.field) << " twice";
            ++slot;
        }
        EXPECT_EQ(ControllerKinds::fieldCount(kind), slot);
        Controller controller;
        controller.setKind(kind);
        EXPECT_EQ(controller.payload().size(), slot);
    }
}

class ControllerRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(ControllerRoundTrip, EveryKindWithEveryFieldSet)
{
    for (const quint8 kind : allKinds) {
        SCOPED_TRACE(int(kind));
        Controller controller;
        controller.setKind(kind);
        // This leaves a single default entry 0. Reading adds that entry anyway, so without this
        // line the copy would have one more replication than the source.
        controller.clearReplications();
        expectRoundTrip(GetParam(), controller);
        expectRoundTrip(GetParam(), fullController(kind));
    }
}

// A new controller has no replications, but a controller that has been read has entry 0 at least.
// The test pins this difference down and then checks that nothing else changed, by giving a copy
// of the source the same entry through clearReplications.
TEST_P(ControllerRoundTrip, NewRecordGainsReplicationZero)
{
    const Controller fresh;
    EXPECT_EQ(fresh.getKind(), 0);
    EXPECT_EQ(fresh.getCapacity(), 512u);
    EXPECT_EQ(fresh.getCode(), 386u);
    EXPECT_EQ(fresh.getSerialPort(), (Controller::SerialPortSettings{1, 38400, 8, 1, 0}));
    EXPECT_EQ(fresh.getInput(7), Controller::InputSettings());
    EXPECT_EQ(fresh.getAuxiliaryId(), Controller::noId);
    EXPECT_TRUE(fresh.getReplications().empty());
    // The size is the length of the bit set, not the number of buses in it; an empty set is
    // already 8000 bits long.
    EXPECT_EQ(fresh.getPassThroughBusIds().size(), Controller::passThroughBusCapacity);

    const auto copy = readObjectBody<Controller>(GetParam(), writeObjectBody(GetParam(), fresh));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->getReplications().size(), 1u);
    EXPECT_EQ(copy->getReplications().at(0), Controller::ReplicationEntry());
    Controller expected = fresh;
    expected.clearReplications();
    EXPECT_TRUE(*copy == expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, ControllerRoundTrip, OrvelloTest::bothStreamForms(), formName);

// ---- older layouts, written by hand ----

struct OldHead
{
    quint8 kind = 0;
    quint32 capacity = 512;
    quint32 code = 130;
};

// Writes the part that comes before the payload for all kinds, in the layout of version v. The
// reader has no field names to go by in the binary form, so a field written for the wrong version
// shifts what follows it.
void writeOldHead(OutStream &out, quint16 v, const OldHead &head)
{
    out.writeUInt8(head.kind).writeUInt32(head.capacity);
    // This word exists in versions 135 to 617 only. TouchStationsGoToTheLoadStore shows where it
    // goes for kinds 6, 8 and 9.
    if (v >= 135 && v <= 617)
        out.writeInt32(0x55);
    // From 300 the number is 32 bits wide and framed together with the name; before that it was 16
    // bits. The break in the name tests that older names are flattened to "Desk left" while newer
    // ones are kept as stored.
    if (v >= 300)
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(3).writeString(QStringLiteral("Desk\nleft")); });
    else
        out.writeUInt16(3).writeString(QStringLiteral("Desk\nleft"));
    // Serial numbers have had three layouts. Before 138 there is one string, which becomes the
    // serial of replication 0. From 138 to 185 there is a map of strings, which is read and
    // dropped, so "gone" under 4 must not appear. From 186 each entry is framed and carries a
    // replication word beside the serial.
    if (v < 138) {
        out.writeString(QStringLiteral("S-old"));
    } else if (v <= 185) {
        out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(1).writeUInt32(4).writeString(QStringLiteral("gone")); });
    } else {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            out.writeUInt32(0);
            out.writeFramed(TypeCode::ControllerMapEntry,
                            [&] { out.writeString(QStringLiteral("S-0")).writeUInt16(0); });
            out.writeUInt32(5);
            out.writeFramed(TypeCode::ControllerMapEntry,
                            [&] { out.writeString(QStringLiteral("S-5")).writeUInt16(9); });
        });
    }
    // Versions up to 80 have no code at all, and the controller then keeps its default of 386.
    if (v > 80)
        out.writeUInt32(head.code);
    // The first serial port: speed 19200 and then 7, 2 and 1, followed by the auxiliary id 44. Its
    // enabled member is not stored here, so the tests expect the default 1.
    out.writeUInt32(19200).writeUInt8(7).writeUInt8(2).writeUInt8(1).writeUInt32(44);
    // Eight inputs of three bytes each. The bytes count up from 1, so input 7 starts at byte 7 * 3
    // + 1 = 22 and must read as 22, 23, 24.
    for (int i = 0; i < 24; ++i)
        out.writeUInt8(quint8(i + 1));
}

// Writes the part that follows the payload: the buses and the options. Because it comes last,
// wrong options after loading are often a sign that the payload reader took too many or too few
// bytes.
void writeOldTail(OutStream &out, quint16 v)
{
    // Versions 691 to 699 held whole buses inside the controller. From 697 each bus has one more
    // word within its frame, while up to 696 a separate word followed the map. The reader has to
    // get past both forms to reach the options.
    if (v >= 691 && v <= 699) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeInt32(1);
            out.writeFramed(TypeCode::TolvPassThroughBus, [&] {
                out.writeString(QStringLiteral("bus")).writeUInt8(2).writeUInt16(7);
                if (v >= 697)
                    out.writeUInt16(3);
            });
        });
        if (v <= 696)
            out.writeUInt16(0xAAAA);
    }
    // From 700 the controller stores just a set of bus ids, here with id 12 in it.
    if (v >= 700)
        out.writeBitVector(BitVector::make(8000, 12));
    // The options came one after another: A in all layouts, C and D from 78, B from 257 and the
    // option word from 302. B sits between A and the older pair on the stream.
    out.writeBool(true);
    if (v >= 257)
        out.writeBool(true);
    if (v >= 78)
        out.writeBool(true).writeBool(true);
    if (v >= 302)
        out.writeUInt16(0x0102);
}

// Tells whether the pair words of kinds 1 to 5 are followed by a 32-bit word that the reader
// discards. It was absent from 112 to 119, present again from 120 to 124 and absent since, so a
// single version limit is not enough.
bool hasDroppedWord(quint16 v)
{
    return v < 112 || (v >= 120 && v <= 124);
}

// Builds a whole body from head, payload and tail and reads it back as a controller of that
// version. An empty payload function writes nothing, which suits kind 0. The default context has
// no load store, so a test that wants to see legacy data must pass its own and look at it
// afterwards.
std::unique_ptr<Controller> readOld(quint16 version, const OldHead &head,
                                    const std::function<void(OutStream &)> &payload = {},
                                    const LoadContext &context = {}, Form form = Form::Binary)
{
    return OrvelloTest::readOldObject<Controller>(
        form, version,
        [&](OutStream &out) {
            writeOldHead(out, version, head);
            if (payload)
                payload(out);
            writeOldTail(out, version);
        },
        context.values());
}

TEST(ControllerOldLayouts, CommonMembersByVersion)
{
    struct Case
    {
        quint16 version;
        QString name;
        QString serial0;
        QString serial5;
        quint16 word5;
        quint32 code;
        bool optionB;
        bool optionCD;
        quint16 optionWord;
        bool bus12;
    };
    // Names from before 300 lose their line break on loading, later ones keep it.
    const QString flat = QStringLiteral("Desk left");
    const QString asStored = QStringLiteral("Desk\nleft");
    // The versions are chosen in pairs on both sides of a layout change, such as 137 and 138 or
    // 696 and 697, so a limit that is off by one fails at a named version. When a layout changes,
    // add its last old and its first new version here.
    const Case cases[] = {
        {77, flat, "S-old", {}, 0, 386, false, false, 0, false},
        {80, flat, "S-old", {}, 0, 386, false, true, 0, false},
        {81, flat, "S-old", {}, 0, 386, false, true, 0, false},
        {134, flat, "S-old", {}, 0, 386, false, true, 0, false},
        {135, flat, "S-old", {}, 0, 386, false, true, 0, false},
        {137, flat, "S-old", {}, 0, 386, false, true, 0, false},
        {138, flat, {}, {}, 0, 386, false, true, 0, false},
        {185, flat, {}, {}, 0, 386, false, true, 0, false},
        {186, flat, "S-0", "S-5", 9, 386, false, true, 0, false},
        {257, flat, "S-0", "S-5", 9, 386, true, true, 0, false},
        {299, flat, "S-0", "S-5", 9, 386, true, true, 0, false},
        {300, asStored, "S-0", "S-5", 9, 386, true, true, 0, false},
        {302, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {617, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {618, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {690, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {691, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {696, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {697, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {699, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, false},
        {700, asStored, "S-0", "S-5", 9, 386, true, true, 0x0102, true},
        {720, asStored, "S-0", "S-5", 9, 130, true, true, 0x0102, true},
        {currentVersion, asStored, "S-0", "S-5", 9, 130, true, true, 0x0102, true},
    };
    // Both forms go through the same version rules, so the table runs once in binary and once in
    // text.
    for (const Form form : {Form::Binary, Form::Text}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << OrvelloTest::streamFormName(form) << " " << c.version);
            const auto controller = readOld(c.version, {}, {}, {}, form);
            ASSERT_TRUE(controller);
            EXPECT_EQ(controller->getNumber(), 3);
            EXPECT_EQ(controller->getName(), c.name);
            EXPECT_EQ(controller->getSerialNumber(0), c.serial0);
            // Entry 0 is there in all cases, even for 138 to 185, where no usable serial was
            // stored.
            EXPECT_EQ(controller->getReplications().count(0), 1u);
            EXPECT_EQ(controller->getReplications().count(5), c.serial5.isEmpty() ? 0u : 1u);
            EXPECT_EQ(controller->getReplications().count(4), 0u);
            EXPECT_EQ(controller->getSerialNumber(5), c.serial5);
            // The count is asked first because at() throws when entry 5 is missing.
            EXPECT_EQ(controller->getReplications().count(5) ? controller->getReplications().at(5).replicationWord : 0,
                      c.word5);
            EXPECT_EQ(controller->getCode(), c.code);
            EXPECT_EQ(controller->getSerialPort(), (Controller::SerialPortSettings{1, 19200, 7, 2, 1}));
            EXPECT_EQ(controller->getAuxiliaryId(), 44u);
            EXPECT_EQ(controller->getInput(7), (Controller::InputSettings{22, 23, 24}));
            EXPECT_TRUE(controller->getOptionA());
            EXPECT_EQ(controller->getOptionB(), c.optionB);
            EXPECT_EQ(controller->getOptionC(), c.optionCD);
            EXPECT_EQ(controller->getOptionD(), c.optionCD);
            EXPECT_EQ(controller->getOptionWord(), c.optionWord);
            EXPECT_EQ(controller->hasPassThroughBusId(12), c.bus12);
            EXPECT_EQ(controller->getPassThroughBusIds().size(), Controller::passThroughBusCapacity);
        }
    }
}

// The code was once a single byte in meaning though stored wider. Before 714 loading adds 256, so
// 130 becomes 386 and at version 694 the value 255 becomes 511. Up to 693 the value 255 stands
// apart and becomes 65535. From 714 the stored value is used unchanged.
TEST(ControllerOldLayouts, CodeByVersion)
{
    struct Case
    {
        quint16 version;
        quint32 stored;
        quint32 expected;
    };
    const Case cases[] = {
        {80, 130, 386},  {600, 255, 65535}, {600, 130, 386}, {693, 255, 65535}, {694, 255, 511},
        {700, 130, 386}, {713, 130, 386},   {714, 130, 130}, {720, 130, 130},   {720, 255, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
        const auto controller = readOld(c.version, {.code = c.stored});
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->getCode(), c.expected);
    }
}

// The payload of kinds 6, 8 and 9. Its seven values count from 1 to 7, so each can be recognised
// in the entry the load store receives.
void writeTouchStationBytes(OutStream &out)
{
    out.writeUInt8(1).writeUInt8(2).writeUInt32(3).writeUInt32(4).writeUInt8(5).writeUInt8(6).writeUInt32(7);
}

TEST(ControllerOldLayouts, TouchStationsGoToTheLoadStore)
{
    struct Case
    {
        quint8 kind;
        quint16 version;
        qint32 header;
    };
    // The header is the extra word from writeOldHead: 0x55 for versions 135 to 617, and 0 on
    // either side, where it is not stored.
    const Case cases[] = {{6, 134, 0}, {6, 135, 0x55}, {8, 500, 0x55}, {9, 617, 0x55}, {9, 618, 0}, {8, 780, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.version);
        // The first number is the id of the object being read. The load store files what it
        // receives under this id, hence the look-ups with 7 below.
        const LoadContext context{7, Controller::arrayId, std::make_shared<LegacyStreamedData>()};
        const auto controller = readOld(c.version, {.kind = c.kind}, writeTouchStationBytes, context);
        ASSERT_TRUE(controller);
        // These kinds keep nothing in the controller itself; what was read is found in the load
        // store alone.
        EXPECT_TRUE(controller->payload().empty());
        ASSERT_EQ(context.legacy->controllers.count(7), 1u);
        EXPECT_EQ(context.legacy->controllers.at(7).touchStation,
                  (LegacyStreamedData::TouchStationEntry{c.header, 1, 2, 3, 4, 5, 6, 7}));
    }

    // The header word of other kinds is dropped.
    const LoadContext context{7, Controller::arrayId, std::make_shared<LegacyStreamedData>()};
    // Version 500 also writes the header word for kind 7, but no entry may be made from it.
    const auto dvq = readOld(
        500, {.kind = 7},
        [](OutStream &out) {
            out.writeUInt8(1).writeBool(true).writeBool(true).writeUInt32(1).writeUInt32(2).writeUInt32(3);
            out.writeUInt16(4).writeUInt16(5).writeBool(true).writeBool(true);
        },
        context);
    ASSERT_TRUE(dvq);
    EXPECT_TRUE(context.legacy->controllers.empty());

    // Without a load store the bytes are still read.
    EXPECT_TRUE(readOld(500, {.kind = 6}, writeTouchStationBytes));
}

// ---- kind 1 ----

void writeKmqPayload(OutStream &out, quint16 v, quint8 profile = 3)
{
    out.writeUInt8(2).writeUInt8(3);
    if (v >= 104)
        out.writeUInt16(11).writeUInt16(12);
    out.writeBool(true);
    // The second switch is stored from 126. It is written as false because the fallback is true,
    // so the test can tell a stored value from a missing one.
    if (v >= 126)
        out.writeBool(false);
    out.writeBool(true).writeUInt32(21).writeUInt32(22);
    if (hasDroppedWord(v))
        out.writeUInt32(0xDEADBEEF);
    // From 153 to 185 the replication word was part of the payload. It must end up on replication
    // 0, as there was no entry per replication to hold it yet.
    if (v >= 153 && v <= 185)
        out.writeUInt16(77);
    out.writeUInt32(31);
    // Settings for two pass-through buses: protocol 2 with universe 100, protocol 3 with universe
    // 200, and one setting 9 that both share. OldPassThroughSettingsBecomeBuses checks what
    // becomes of them.
    if (v < 691)
        out.writeUInt8(2).writeUInt16(100).writeUInt8(3).writeUInt16(200).writeUInt16(9);
    out.writeUInt8(4).writeUInt16(5).writeUInt8(profile);
    if (v >= 713)
        out.writeBool(false);
}

TEST(ControllerOldLayouts, KmqByVersion)
{
    struct Case
    {
        quint16 version;
        quint32 capacity;
        quint16 valueA;
        bool switchB;
        qint32 profile;
        bool singleUniverse;
        quint16 replicationWord;
    };
    // A stored profile below version 766 is raised by one, so 3 loads as 4. Before 713 the single
    // universe option is not stored and follows from the capacity: on at 512 and off at 1024,
    // which is why the case for 690 has its own capacity. From 713 the stored false is used even
    // at 512.
    const Case cases[] = {
        {103, 512, 0, true, 4, true, 0},    {104, 512, 11, true, 4, true, 0},
        {111, 512, 11, true, 4, true, 0},   {112, 512, 11, true, 4, true, 0},
        {122, 512, 11, true, 4, true, 0},   {125, 512, 11, true, 4, true, 0},
        {126, 512, 11, false, 4, true, 0},  {152, 512, 11, false, 4, true, 0},
        {153, 512, 11, false, 4, true, 77}, {185, 512, 11, false, 4, true, 77},
        {186, 512, 11, false, 4, true, 0},  {690, 1024, 11, false, 4, false, 0},
        {691, 512, 11, false, 4, true, 0},  {712, 512, 11, false, 4, true, 0},
        {713, 512, 11, false, 4, false, 0}, {765, 512, 11, false, 4, false, 0},
        {766, 512, 11, false, 3, false, 0}, {currentVersion, 512, 11, false, 3, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto controller = readOld(c.version, {.kind = 1, .capacity = c.capacity},
                                        [&](OutStream &out) { writeKmqPayload(out, c.version); });
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->getMode(), 2);
        EXPECT_EQ(controller->getSubMode(), 3);
        EXPECT_EQ(controller->getValueA(), c.valueA);
        // The two values appeared together in 104, so B is 12 exactly when A is 11.
        EXPECT_EQ(controller->getValueB(), c.valueA == 0 ? 0 : 12);
        EXPECT_TRUE(controller->getSwitchA());
        EXPECT_EQ(controller->getSwitchB(), c.switchB);
        EXPECT_TRUE(controller->getPairEnabled());
        EXPECT_EQ(controller->getPairWord1(), 21u);
        EXPECT_EQ(controller->getPairWord2(), 22u);
        EXPECT_EQ(controller->getLinkedId(), 31u);
        EXPECT_EQ(controller->getSelector(), 4);
        EXPECT_EQ(controller->getSelectorValue(), 5);
        EXPECT_EQ(controller->getProfile(), c.profile);
        EXPECT_EQ(controller->field(Field::SingleUniverseOption) != 0, c.singleUniverse);
        EXPECT_EQ(controller->getReplicationWord(0), c.replicationWord);
    }
}

// Writes the payload of kind 3 for version v. It shares many fields with kind 1 but in another
// order: the selector comes before the bus settings here, and the values 11 and 12 follow the
// panel data.
void writeGwzPayload(OutStream &out, quint16 v)
{
    out.writeUInt8(2).writeBool(true).writeUInt32(21).writeUInt32(22);
    if (hasDroppedWord(v))
        out.writeUInt32(0xDEADBEEF);
    if (v >= 153 && v <= 185)
        out.writeUInt16(77);
    out.writeUInt8(4).writeUInt16(5);
    // Kind 3 had settings for one bus: protocol 1, universe 300 and setting 8. They were stored
    // from version 10 up to 690.
    if (v >= 10 && v < 691)
        out.writeUInt8(1).writeUInt16(300).writeUInt16(8);
    out.writeUInt8(60).writeUInt8(30).writeUInt32(2).writeUInt32(4).writeUInt8(0).writeUInt8(1);
    out.writeBool(true).writeUInt32(31);
    if (v >= 104)
        out.writeUInt16(11).writeUInt16(12);
    out.writeBool(true);
    if (v >= 129)
        out.writeBool(false);
    out.writeUInt32(41);
}

// Before 691 the bus settings were part of the payload. Loading turns them into bus records in the
// load store, kept by controller id and then by port number, with ports counted from 1. Kind 1
// yields two buses and kind 3 one.
TEST(ControllerOldLayouts, OldPassThroughSettingsBecomeBuses)
{
    struct Bus
    {
        quint32 port;
        quint8 protocol;
        quint16 universe;
        quint16 setting;
    };
    struct Case
    {
        quint8 kind;
        quint16 version;
        std::vector<Bus> buses;
    };
    // Version 9 of kind 3 stores no settings and still gets a bus, with protocol 0, universe 65535
    // and setting 0. At 691 no buses are expected in the store, although writeOldTail writes one
    // into that layout.
    const Case cases[] = {
        {1, 300, {{1, 2, 100, 9}, {2, 3, 200, 9}}},
        {1, 690, {{1, 2, 100, 9}, {2, 3, 200, 9}}},
        {1, 691, {}},
        {3, 9, {{1, 0, 65535, 0}}},
        {3, 10, {{1, 1, 300, 8}}},
        {3, 690, {{1, 1, 300, 8}}},
        {3, 691, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.version);
        const LoadContext context{7, Controller::arrayId, std::make_shared<LegacyStreamedData>()};
        const auto controller = readOld(
            c.version, {.kind = c.kind},
            [&](OutStream &out) {
                if (c.kind == 1)
                    writeKmqPayload(out, c.version);
                else
                    writeGwzPayload(out, c.version);
            },
            context);
        ASSERT_TRUE(controller);
        // The selector lies behind the settings in kind 1 and ahead of them in kind 3, so for kind
        // 1 this proves that the right number of bytes was read.
        EXPECT_EQ(controller->getSelector(), 4) << "the fields after the settings are in place";
        const auto &buses = context.legacy->passThroughBuses;
        if (c.buses.empty()) {
            EXPECT_TRUE(buses.empty());
            continue;
        }
        ASSERT_EQ(buses.count(7), 1u);
        ASSERT_EQ(buses.at(7).size(), c.buses.size());
        for (const Bus &expected : c.buses) {
            const auto &bus = buses.at(7).at(expected.port);
            ASSERT_TRUE(bus);
            // The bus takes its number from the port it stood for, so both ways of finding it
            // agree.
            EXPECT_EQ(bus->getNumber(), qint32(expected.port));
            EXPECT_EQ(bus->getProtocol(), expected.protocol);
            EXPECT_EQ(bus->getUniverse(), expected.universe);
            EXPECT_EQ(bus->getSetting(), expected.setting);
            EXPECT_TRUE(bus->getUniverseIds().empty());
        }
    }
}

// ---- kind 2 ----

TEST(ControllerOldLayouts, KmqXByVersion)
{
    struct Case
    {
        quint16 version;
        bool secondPortEnabled;
        quint8 areaFlag;
        quint8 level;
        bool sized;
        bool extras;
    };
    const Case cases[] = {
        {55, true, 0, 100, false, false},           {56, false, 0, 100, false, false},
        {62, true, 0, 100, false, false},           {63, false, 0, 100, false, false},
        {68, false, 0, 100, false, false},          {69, false, 0, 100, true, false},
        {133, false, 0, 100, true, false},          {134, false, 1, 100, true, false},
        {191, false, 1, 100, true, false},          {192, false, 1, 60, true, false},
        {482, false, 1, 60, true, false},           {483, false, 1, 60, true, true},
        {currentVersion, false, 1, 60, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const quint16 v = c.version;
        const auto controller = readOld(v, {.kind = 2}, [&](OutStream &out) {
            out.writeUInt8(2);
            // The flag for the second port is stored from 56, but not in version 62. Where it is
            // missing the port counts as enabled, so the table expects true for 55 and 62 and the
            // written false elsewhere.
            if (v >= 56 && v != 62)
                out.writeBool(false);
            out.writeUInt32(9600).writeUInt8(7).writeUInt8(2).writeUInt8(1);
            out.writeUInt32(41).writeUInt32(42);
            if (hasDroppedWord(v))
                out.writeUInt32(0xDEADBEEF);
            out.writeBool(true).writeUInt32(8).writeInt32(-5).writeInt32(6).writeUInt16(3);
            if (v >= 134)
                out.writeUInt8(1);
            out.writeUInt8(4).writeUInt16(5);
            if (v >= 192)
                out.writeUInt8(60);
            if (v >= 69)
                out.writeBool(true).writeUInt16(800).writeUInt16(600);
            if (v >= 483)
                out.writeUInt8(1).writeUInt8(2).writeUInt8(3);
        });
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->getMode(), 2);
        // Passing true asks for the second port. Its speed and format are stored in each version,
        // unlike its enabled flag.
        EXPECT_EQ(controller->getSerialPort(true),
                  (Controller::SerialPortSettings{quint8(c.secondPortEnabled), 9600, 7, 2, 1}));
        EXPECT_EQ(controller->getPairWord1(), 41u);
        EXPECT_EQ(controller->getPairWord2(), 42u);
        EXPECT_TRUE(controller->getPairOff());
        EXPECT_EQ(controller->getPixelMatrixId(), 8u);
        EXPECT_EQ(controller->getAreaA(), -5);
        EXPECT_EQ(controller->getAreaB(), 6);
        EXPECT_EQ(controller->getAreaCount(), 3);
        EXPECT_EQ(controller->getAreaFlag(), c.areaFlag);
        EXPECT_EQ(controller->getSelector(), 4);
        EXPECT_EQ(controller->getSelectorValue(), 5);
        EXPECT_EQ(controller->getLevel(), c.level);
        EXPECT_EQ(controller->getSizeFlag(), c.sized);
        // Without a stored size the accessors still answer with 1920 by 1080, so these values
        // alone don't show that a size was read; the size flag does.
        EXPECT_EQ(controller->getWidth(), c.sized ? 800 : 1920);
        EXPECT_EQ(controller->getHeight(), c.sized ? 600 : 1080);
        EXPECT_EQ(controller->getExtraC(), c.extras ? 3 : 0);
    }
}

// ---- kind 3 ----

TEST(ControllerOldLayouts, GwzByVersion)
{
    struct Case
    {
        quint16 version;
        quint16 valueA;
        bool switchB;
    };
    // Three limits are covered: 10 for the bus settings, 104 for the two values and 129 for the
    // second switch. Version 153 adds the replication word, which lies between the pair words and
    // the selector and would spoil the selector if it were not read.
    const Case cases[] = {
        {9, 0, true},     {10, 0, true},    {103, 0, true},   {104, 11, true},  {128, 11, true},
        {129, 11, false}, {153, 11, false}, {690, 11, false}, {691, 11, false}, {currentVersion, 11, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const quint16 v = c.version;
        const auto controller = readOld(v, {.kind = 3}, [&](OutStream &out) { writeGwzPayload(out, v); });
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->getMode(), 2);
        EXPECT_TRUE(controller->getPairEnabled());
        EXPECT_EQ(controller->getPairWord2(), 22u);
        EXPECT_EQ(controller->getSelector(), 4);
        EXPECT_EQ(controller->getSelectorValue(), 5);
        EXPECT_EQ(controller->getPanelSettings(), (Controller::PanelSettings{60, 30, 2, 4, 0, 1}));
        EXPECT_TRUE(controller->getPanelOption());
        EXPECT_TRUE(controller->isOptionEnabled());
        EXPECT_EQ(controller->getAttachedId(), 31u);
        // In kind 3 the stored 31 is the attached id. Kind 1 calls the same sort of field its
        // linked id, and each accessor answers noId for a kind that lacks it.
        EXPECT_EQ(controller->getLinkedId(), Controller::noId);
        EXPECT_EQ(controller->getValueA(), c.valueA);
        EXPECT_EQ(controller->getSwitchB(), c.switchB);
        EXPECT_EQ(controller->getPanelId(), 41u);
        EXPECT_TRUE(controller->hasPanelId());
    }
}

// ---- kinds 4 and 5 ----

void writeOldAdjustment(OutStream &out, quint16 v, float factor)
{
    out.writeFramed(TypeCode::LegacyStreamedDataValue258, [&] {
        if (v >= 77)
            out.writeString(QStringLiteral("edge"));
        out.writePointF({1, 2}).writeSize({3, 4}).writeInt32(1).writePointF({5, 6});
        out.writeUInt32(7).writeUInt32(8);
        for (int i = 0; i < 4; ++i)
            out.writeFloat(factor);
    });
}

// Runs kinds 4 and 5 through the same bodies, since their old layouts are alike. Versions before
// 66 store little more than the container id, so most members must show their defaults there: mode
// 1, pair off, selector 0 and selector value 65535.
TEST(ControllerOldLayouts, HdyByVersion)
{
    const quint16 versions[] = {61, 62, 65, 66, 111, 112, 122, 123, 124, 171, 172, 191, 192, 581, 582, currentVersion};
    for (const quint8 kind : {quint8(4), quint8(5)}) {
        for (const quint16 v : versions) {
            SCOPED_TRACE(testing::Message() << int(kind) << " " << v);
            const LoadContext context{7, Controller::arrayId, std::make_shared<LegacyStreamedData>()};
            const auto controller = readOld(
                v, {.kind = kind, .capacity = 256000},
                [&](OutStream &out) {
                    if (v >= 66)
                        out.writeUInt8(3).writeUInt32(51).writeUInt32(52);
                    // This word is written even for versions below 66, where the pair words it
                    // normally follows are missing.
                    if (hasDroppedWord(v))
                        out.writeUInt32(0xDEADBEEF);
                    // The stored flag says that the pair is off, so false here means the pair is
                    // in use. Kinds 1 and 3 store the opposite sense.
                    if (v >= 66)
                        out.writeBool(false);
                    if (v >= 124)
                        out.writeBool(true).writeInt32(-1).writeInt32(2).writeUInt16(4).writeUInt8(1);
                    if (v >= 66)
                        out.writeUInt8(6).writeUInt16(7);
                    if (v >= 192)
                        out.writeUInt8(70);
                    if (v >= 582)
                        out.writeUInt8(1).writeUInt8(2).writeUInt8(3);
                    out.writeUInt32(9);
                    // From 62 to 171 the adjustments travelled with the controller, each under a
                    // one-byte key. They are not kept in the controller but go to the load store
                    // under a pair of controller id and key, here (7, 1) and (7, 4).
                    if (v >= 62 && v <= 171) {
                        out.writeFramed(TypeCode::Map, [&] {
                            out.writeUInt32(2);
                            out.writeUInt8(1);
                            writeOldAdjustment(out, v, 0.5f);
                            out.writeUInt8(4);
                            writeOldAdjustment(out, v, 2.0f);
                        });
                    }
                },
                context);
            ASSERT_TRUE(controller);
            const bool paired = v >= 66;
            EXPECT_EQ(controller->getMode(), paired ? 3 : 1);
            EXPECT_EQ(controller->getPairWord1(), paired ? 51u : 0u);
            EXPECT_EQ(controller->getPairWord2(), paired ? 52u : 0u);
            EXPECT_EQ(controller->getPairOff(), !paired);
            EXPECT_EQ(controller->hasSecondaryOutput(), v >= 124);
            EXPECT_EQ(controller->getAreaA(), v >= 124 ? -1 : 0);
            EXPECT_EQ(controller->getAreaB(), v >= 124 ? 2 : 0);
            EXPECT_EQ(controller->getAreaCount(), v >= 124 ? 4 : 1);
            EXPECT_EQ(controller->getAreaFlag(), v >= 124 ? 1 : 0);
            EXPECT_EQ(controller->getSelector(), paired ? 6 : 0);
            EXPECT_EQ(controller->getSelectorValue(), paired ? 7 : 65535);
            EXPECT_EQ(controller->getLevel(), v >= 192 ? 70 : 100);
            EXPECT_EQ(controller->getExtraB(), v >= 582 ? 2 : 0);
            EXPECT_EQ(controller->getPixtureContainerId(), 9u);

            const auto &adjustments = context.legacy->embeddedAdjustments;
            if (v < 62 || v > 171) {
                EXPECT_TRUE(adjustments.empty());
                continue;
            }
            ASSERT_EQ(adjustments.size(), 2u);
            const LegacyStreamedData::Value258 &first = adjustments.at({7, 1});
            EXPECT_EQ(first.text, v >= 77 ? QStringLiteral("edge") : QString());
            EXPECT_EQ(first.size, QSize(3, 4));
            // A stored rotation of 1 meant one full turn up to version 149, which makes 360
            // degrees.
            EXPECT_EQ(first.rotation, v <= 149 ? 360 : 1) << "whole turns before 150";
            EXPECT_EQ(first.maskB, 8u);
            // The last factor of the second adjustment is checked, as it is the last value read
            // before the map ends.
            EXPECT_EQ(adjustments.at({7, 4}).factors[3], 2.0f);
        }
    }
}

// ---- kinds 7 and 10 ----

TEST(ControllerOldLayouts, DvqByVersion)
{
    const quint16 versions[] = {365, 366, 399, 400, currentVersion};
    for (const quint8 kind : {quint8(7), quint8(10)}) {
        for (const quint16 v : versions) {
            SCOPED_TRACE(testing::Message() << int(kind) << " " << v);
            const auto controller = readOld(v, {.kind = kind}, [&](OutStream &out) {
                out.writeUInt8(2);
                if (v >= 400)
                    out.writeBool(true);
                out.writeBool(true).writeUInt32(21).writeUInt32(22).writeUInt32(31);
                if (v >= 366)
                    out.writeUInt16(11).writeUInt16(12).writeBool(true).writeBool(true);
            });
            ASSERT_TRUE(controller);
            EXPECT_EQ(controller->getMode(), 2);
            // Here the option is off when it is not stored. Kind 1 instead works it out from the
            // capacity.
            EXPECT_EQ(controller->getSingleUniverseOption(), v >= 400);
            EXPECT_TRUE(controller->getPairEnabled());
            EXPECT_EQ(controller->getPairWord1(), 21u);
            EXPECT_EQ(controller->getAttachedId(), 31u);
            EXPECT_EQ(controller->getValueA(), v >= 366 ? 11 : 0);
            EXPECT_EQ(controller->getValueB(), v >= 366 ? 12 : 0);
            EXPECT_EQ(controller->getSwitchA(), v >= 366);
            EXPECT_EQ(controller->getSwitchB(), v >= 366);
        }
    }
}

// A stored set may be longer than the bus array. Of its 9000 bits the load keeps the first 8000,
// so id 3 survives and id 8500 is gone. Code that uses the ids as positions in the bus array
// relies on this length.
TEST(ControllerOldLayouts, DamagedBusSetIsCutToTheArray)
{
    const auto controller = OrvelloTest::readOldObject<Controller>(Form::Binary, currentVersion, [](OutStream &out) {
        writeOldHead(out, currentVersion, {});
        BitSet bits = BitVector::make(9000, 8500);
        // The false is not the new value of the bit: the checks below expect id 3 to be in the
        // set.
        BitVector::set(bits, 3, false);
        out.writeBitVector(bits);
        out.writeBool(false).writeBool(false).writeBool(false).writeBool(false).writeUInt16(0);
    });
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getPassThroughBusIds().size(), Controller::passThroughBusCapacity);
    EXPECT_TRUE(controller->hasPassThroughBusId(3));
    EXPECT_EQ(controller->getPassThroughBusIds().count(), 1u);
}

// ---- kind change ----

// A controller of the kind with every carried value set away from its
// default, replication words on two replications and inputs at (9, 8, 7).
Controller sourceController(quint8 kind, bool pairOn = true, quint8 selector = 2)
{
    Controller controller;
    // The kind comes first, since the payload setters act only on fields of the current kind. All
    // values are offered and each kind takes what it has, which lets one function serve as the
    // source for all cases.
    controller.setKind(kind);
    controller.setSerialNumber(3, QStringLiteral("R3"));
    controller.setReplicationWord(0, 6);
    controller.setReplicationWord(3, 7);
    for (int i = 0; i < Controller::inputCapacity; ++i) {
        controller.setInputMode(i, 9);
        controller.setInputOption(i, 8);
        controller.setInputLevel(i, 7);
    }
    controller.setPairEnabled(pairOn);
    // Some kinds store that the pair is on and others that it is off. Both are set to agree, so
    // the source means the same thing whichever of the two its kind holds.
    controller.setPairOff(!pairOn);
    controller.setPairWord1(0x11);
    controller.setPairWord2(0x22);
    controller.setValueA(0x33);
    controller.setValueB(0x44);
    controller.setSwitchA(true);
    controller.setSwitchB(true);
    // Selector 2 is one that is carried over. Pass 1 to see a selector that falls back to the
    // default.
    controller.setSelector(selector);
    controller.setSelectorValue(0x55);
    controller.setSizeFlag(true);
    controller.setWidth(640);
    controller.setHeight(480);
    controller.setExtraA(1);
    controller.setExtraB(2);
    controller.setExtraC(3);
    // Linked and attached id get the same value because a kind has one or the other at most in
    // these cases; the checks can then tell whether it was carried over.
    controller.setLinkedId(0x66);
    controller.setAttachedId(0x66);
    controller.setMode(5);
    return controller;
}

// What inputs hold after a kind change that resets them. The source uses 9, 8, 7 so that kept and
// reset inputs can't be confused.
const Controller::InputSettings resetInput{2, 0, 50};
const Controller::InputSettings keptInput{9, 8, 7};

struct KindChangeCase
{
    const char *name;
    Controller before;
    quint8 newKind;
    // Receives the controller from before the change as well, so a case can demand that something
    // stayed the same without repeating its value.
    std::function<void(const Controller &before, const Controller &after)> check;
};

// Each case changes the kind once and checks what was carried over, what fell back to a default
// and what was cleared. A value survives only if both kinds have a place for it, and some are
// dropped even then, as the selector and input checks show. The outcome depends on the pair of
// kinds and not just on the new one.
TEST(ControllerKindChange, CasesByOldAndNewKind)
{
    const KindChangeCase cases[] = {
        {"0 to 3", Controller(), 3,
         [](const Controller &, const Controller &after) {
             EXPECT_EQ(after.getCapacity(), 512u);
             EXPECT_EQ(after.getMode(), 1);
             EXPECT_EQ(after.getPanelSettings(), (Controller::PanelSettings{50, 25, 1, 3, 1, 1}));
             EXPECT_EQ(after.getAttachedId(), Controller::noId);
             EXPECT_EQ(after.getPanelId(), Controller::noId);
             EXPECT_FALSE(after.getPairEnabled());
             EXPECT_EQ(after.getSelector(), 0);
             EXPECT_EQ(after.getSelectorValue(), 65535);
             EXPECT_EQ(after.getInput(0), resetInput);
             EXPECT_EQ(after.getInput(7), resetInput);
         }},
        {"1 to 4 with the pair on", sourceController(1, true), 4,
         [](const Controller &, const Controller &after) {
             EXPECT_EQ(after.getPairWord1(), 0x11u);
             EXPECT_EQ(after.getPairWord2(), 0x22u);
             EXPECT_FALSE(after.getPairOff());
             EXPECT_EQ(after.getSelector(), 2);
             EXPECT_EQ(after.getSelectorValue(), 0x55);
             EXPECT_EQ(after.getAreaCount(), 1);
             EXPECT_EQ(after.getLevel(), 100);
             EXPECT_EQ(after.getPixtureContainerId(), Controller::noId);
             // The 1024 is the default of the old kind 1. The default of kind 4 would be 256000.
             EXPECT_EQ(after.getCapacity(), 1024u) << "kinds 4 and 5 keep the capacity";
             // The words are cleared but the entries remain, so the serial number of replication 3
             // is still there.
             EXPECT_EQ(after.getReplications().at(0).replicationWord, 0);
             EXPECT_EQ(after.getReplications().at(3).replicationWord, 0);
             EXPECT_EQ(after.getSerialNumber(3), "R3");
             EXPECT_EQ(after.getInput(0), keptInput);
         }},
        {"1 to 4 with the pair off", sourceController(1, false), 4,
         [](const Controller &, const Controller &after) {
             // With the pair off its words are not carried over, although the source had them set
             // to 0x11 and 0x22.
             EXPECT_EQ(after.getPairWord1(), 0u);
             EXPECT_EQ(after.getPairWord2(), 0u);
             EXPECT_TRUE(after.getPairOff());
         }},
        {"1 to 3 with selector 1", sourceController(1, true, 1), 3,
         [](const Controller &, const Controller &after) {
             // Both kinds have a selector, but 1 is not carried over. The selector value goes back
             // to 65535 with it, so the old 0x55 is not left behind for a selector it did not
             // belong to.
             EXPECT_EQ(after.getSelector(), 0);
             EXPECT_EQ(after.getSelectorValue(), 65535);
             EXPECT_EQ(after.getValueA(), 0x33);
             EXPECT_TRUE(after.getSwitchB());
             EXPECT_EQ(after.getReplications().at(3).replicationWord, 7) << "kind 3 keeps the words";
             EXPECT_EQ(after.getCapacity(), 512u);
         }},
        {"3 to 1", sourceController(3), 1,
         [](const Controller &, const Controller &after) {
             EXPECT_EQ(after.getMode(), 1);
             EXPECT_EQ(after.getSubMode(), 0);
             EXPECT_EQ(after.getSelector(), 2);
             EXPECT_EQ(after.getValueB(), 0x44);
             // The attached id 0x66 of kind 3 does not turn into a linked id of kind 1.
             EXPECT_EQ(after.getLinkedId(), Controller::noId);
             EXPECT_EQ(after.getProfile(), 1);
             EXPECT_EQ(after.getCapacity(), 1024u);
             // The option stays off because the new capacity is 1024, which is more than one
             // universe.
             EXPECT_FALSE(after.getSingleUniverseOption());
             EXPECT_EQ(after.getInput(3), keptInput);
         }},
        {"2 to 1", sourceController(2, true), 1,
         [](const Controller &, const Controller &after) {
             // Kind 2 stores that the pair is off and kind 1 that it is on, so the change has to
             // invert the flag and not just copy it.
             EXPECT_TRUE(after.getPairEnabled());
             EXPECT_EQ(after.getPairWord1(), 0x11u);
             // Kind 2 has no values or switches to hand over, so the setters in sourceController
             // had no effect on them and the defaults show here.
             EXPECT_EQ(after.getValueA(), 0);
             EXPECT_FALSE(after.getSwitchA());
             EXPECT_EQ(after.getSelectorValue(), 0x55);
             EXPECT_EQ(after.getInput(0), resetInput);
         }},
        {"2 with the pair off to 7", sourceController(2, false), 7,
         [](const Controller &, const Controller &after) {
             EXPECT_FALSE(after.getPairEnabled());
             EXPECT_EQ(after.getPairWord1(), 0u);
             // The capacity leaves the 10240 of kind 2 and becomes 512, even though
             // defaultCapacity gives 0 for kind 7.
             EXPECT_EQ(after.getCapacity(), 512u);
         }},
        {"10 to 2", sourceController(10, true), 2,
         [](const Controller &, const Controller &after) {
             EXPECT_FALSE(after.getPairOff());
             EXPECT_EQ(after.getPairWord2(), 0x22u);
             // Kind 10 has no selector and no size to hand over, so kind 2 starts with its
             // defaults for both.
             EXPECT_EQ(after.getSelector(), 0);
             EXPECT_EQ(after.getSelectorValue(), 65535);
             EXPECT_FALSE(after.getSizeFlag());
             EXPECT_EQ(after.getWidth(), 1920);
             EXPECT_EQ(after.getHeight(), 1080);
             EXPECT_FALSE(after.getSecondPortEnabled());
             EXPECT_EQ(after.getSecondPortBaudRate(), 38400u);
             EXPECT_EQ(after.getPixelMatrixId(), Controller::noId);
             EXPECT_EQ(after.getCapacity(), 10240u);
             EXPECT_EQ(after.getReplications().at(0).replicationWord, 0);
             EXPECT_EQ(after.getInput(0), keptInput);
         }},
        {"2 to 3 carries the size nowhere", sourceController(2), 3,
         [](const Controller &, const Controller &after) {
             EXPECT_EQ(after.getWidth(), 1920) << "kind 3 has no size";
             EXPECT_EQ(after.getSelector(), 2);
         }},
        {"4 to 5", sourceController(4), 5,
         [](const Controller &before, const Controller &after) {
             // From 4 to 5 the whole payload is taken as it is, extras included. The inputs are
             // reset all the same.
             EXPECT_EQ(after.payload(), before.payload());
             EXPECT_EQ(after.getCapacity(), before.getCapacity());
             EXPECT_EQ(after.getInput(0), resetInput);
         }},
        {"5 to 4", sourceController(5), 4,
         [](const Controller &before, const Controller &after) {
             // The way back is not the mirror image: the mode and the pair stay, while the extras
             // are cleared.
             EXPECT_EQ(after.getMode(), 5);
             EXPECT_EQ(after.getPairWord1(), before.getPairWord1());
             EXPECT_EQ(after.getExtraA(), 0);
             EXPECT_EQ(after.getExtraC(), 0);
             EXPECT_EQ(after.getInput(0), resetInput);
         }},
        {"7 to 10", sourceController(7), 10,
         [](const Controller &before, const Controller &after) {
             // These two kinds share a layout, so the payload, the inputs and the replication
             // words all stay untouched.
             EXPECT_EQ(after.payload(), before.payload());
             EXPECT_EQ(after.getInput(0), keptInput);
             EXPECT_EQ(after.getReplications(), before.getReplications());
         }},
        {"1 to 6", sourceController(1), 6,
         [](const Controller &, const Controller &after) {
             EXPECT_TRUE(after.payload().empty());
             // Kind 6 has no payload, so the 255 is the answer of getMode when there is no field
             // to read. The capacity of the old kind is left standing.
             EXPECT_EQ(after.getMode(), 255);
             EXPECT_EQ(after.getCapacity(), 1024u);
             EXPECT_EQ(after.getReplications().at(3).replicationWord, 0);
         }},
        {"3 to 3", sourceController(3), 3,
         [](const Controller &before, const Controller &after) { EXPECT_TRUE(after == before); }},
    };
    for (const KindChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Controller after = c.before;
        after.setKind(c.newKind);
        EXPECT_EQ(after.getKind(), c.newKind);
        c.check(c.before, after);
        // Whatever the change left, it is written and read back as it is.
        if (c.newKind != 0) {
            Controller stored = after;
            // Some results have no replication 0, such as those that started from a plain
            // Controller. Reading would add the entry, so it is created beforehand to keep the
            // comparison fair.
            stored.setSerialNumber(0, QStringLiteral("Z"));
            expectRoundTrip(Form::Binary, stored);
        }
    }
}

// ---- accessors ----

TEST(ControllerAccessors, FallbacksAndKindRules)
{
    Controller none;
    EXPECT_EQ(none.getMode(), 255);
    EXPECT_EQ(none.getLinkedId(), Controller::noId);
    EXPECT_EQ(none.getAttachedId(), Controller::noId);
    EXPECT_EQ(none.getPanelSettings(), Controller::PanelSettings());
    EXPECT_FALSE(none.isOptionEnabled());
    // Kind 0 has no mode field, so the 3 is ignored and the fallback 255 stays.
    none.setMode(3);
    EXPECT_EQ(none.getMode(), 255);

    Controller kmq;
    kmq.setKind(1);
    EXPECT_EQ(kmq.getAreaCount(), 1);
    EXPECT_EQ(kmq.getPixelMatrixId(), Controller::noId);
    EXPECT_TRUE(kmq.isOptionEnabled());
    ASSERT_EQ(kmq.getCapacity(), 1024u);
    // With room for 1024 the option can't be turned on, and the raw field shows that the refused
    // value was not stored either.
    kmq.setSingleUniverseOption(true);
    EXPECT_FALSE(kmq.getSingleUniverseOption());
    EXPECT_EQ(kmq.field(Field::SingleUniverseOption), 0u);
    // Lowering the capacity to 512 turns the option on by itself. After that it may still be
    // switched off by hand, as the next calls show.
    kmq.setCapacity(512);
    EXPECT_TRUE(kmq.getSingleUniverseOption()) << "a capacity of one universe turns it on";
    kmq.setSingleUniverseOption(false);
    EXPECT_FALSE(kmq.getSingleUniverseOption());
    kmq.setInputMode(2, 4);
    EXPECT_EQ(kmq.getInput(2).inputMode, 4);
    kmq.setAttachedId(5);
    EXPECT_EQ(kmq.getAttachedId(), Controller::noId);
    kmq.setLinkedId(5);
    EXPECT_EQ(kmq.getLinkedId(), 5u);

    Controller dvq;
    dvq.setKind(7);
    dvq.setInputMode(2, 4);
    // Only inputs 0 and 1 can be set for kind 7. The write to input 2 is ignored and its mode
    // stays at the default 2.
    EXPECT_EQ(dvq.getInput(2).inputMode, 2) << "kind 7 has two inputs";
    dvq.setInputLevel(1, 9);
    EXPECT_EQ(dvq.getInput(1).inputLevel, 9);
    dvq.setLinkedId(5);
    EXPECT_EQ(dvq.getLinkedId(), Controller::noId);

    // Kind 10 stores these as kind 7 does and answers alike.
    Controller ovlk;
    ovlk.setKind(10);
    ovlk.setValueA(5);
    ovlk.setValueB(6);
    ovlk.setSwitchA(true);
    ovlk.setSwitchB(true);
    ovlk.setAttachedId(8);
    EXPECT_EQ(ovlk.getValueA(), 5);
    EXPECT_EQ(ovlk.getValueB(), 6);
    EXPECT_TRUE(ovlk.getSwitchA());
    EXPECT_TRUE(ovlk.getSwitchB());
    EXPECT_EQ(ovlk.getAttachedId(), 8u);
    ovlk.setSingleUniverseOption(true);
    EXPECT_TRUE(ovlk.getSingleUniverseOption());

    Controller kmqX;
    kmqX.setKind(2);
    EXPECT_EQ(kmqX.getSelectorValue(), 65535);
    kmqX.setSecondPortEnabled(true);
    kmqX.setSecondPortParity(2);
    // The two setters change the first and the last member; the speed and format between them are
    // the defaults of the second port. The first port, asked for with false, must not be touched
    // by them.
    EXPECT_EQ(kmqX.getSerialPort(true), (Controller::SerialPortSettings{1, 38400, 8, 1, 2}));
    EXPECT_EQ(kmqX.getSerialPort(false), Controller::SerialPortSettings());
    EXPECT_TRUE(kmqX.isOptionEnabled());
    EXPECT_TRUE(kmqX.getPairOff());
}

// Gives the capacity figures for each kind. Kinds 0, 6, 7 and 10 have none and answer 0
// throughout, so callers have to be ready for a limit of zero before they divide by it or compare
// with it.
TEST(ControllerAccessors, CapacityTables)
{
    struct Case
    {
        quint8 kind;
        quint32 defaultCapacity;
        quint32 maximumCapacity;
        quint32 kindLimit;
        std::size_t steps;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 1024, 2048, 64, 0},
        {2, 10240, 51200, 100, 10},
        {3, 512, 512, 64, 0},
        {4, 256000, 768000, 100, 6},
        {5, 256000, 1536000, 100, 7},
        {6, 0, 0, 0, 0},
        {7, 0, 0, 0, 0},
        {10, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(Controller::defaultCapacity(c.kind), c.defaultCapacity);
        EXPECT_EQ(Controller::maximumCapacity(c.kind), c.maximumCapacity);
        EXPECT_EQ(Controller::kindLimit(c.kind), c.kindLimit);
        EXPECT_EQ(Controller::capacitySteps(c.kind).size(), c.steps);
    }
    // The steps count universes of 512: 3000 * 512 = 1536000, which is the maximum of kind 5 in
    // the table above.
    EXPECT_EQ(Controller::capacitySteps(5).back(), 3000u);
    EXPECT_EQ(Controller::capacitySteps(2).front(), 10u);

    // For kinds 1 and 3 the limit follows the capacity, one for each 32: 2048 / 32 = 64 and 512 /
    // 32 = 16. Kind 4 gives 100 whatever the capacity, as the call with 1 shows.
    EXPECT_EQ(Controller::capacityLimit(1, 2048), 64u);
    EXPECT_EQ(Controller::capacityLimit(1, 1024), 32u);
    EXPECT_EQ(Controller::capacityLimit(1, 512), 16u);
    EXPECT_EQ(Controller::capacityLimit(3, 512), 16u);
    EXPECT_EQ(Controller::capacityLimit(4, 1), 100u);
    EXPECT_EQ(Controller::capacityLimit(7, 512), 0u);

    // Two for each full 512, with 200 as the ceiling. 51199 holds 99 full universes and gives 198,
    // 767 holds one and gives 2, and the largest 32-bit number must stop at 200 without
    // overflowing.
    const std::pair<quint32, quint32> halfUnits[] = {{512, 2},     {1024, 4},          {10240, 40}, {51199, 198},
                                                     {51200, 200}, {0xFFFFFFFFu, 200}, {767, 2},    {0, 0}};
    for (const auto &[capacity, expected] : halfUnits)
        EXPECT_EQ(Controller::capacityHalfUnits(capacity), expected) << capacity;
}

TEST(ControllerReplications, SerialsWordsAndKeys)
{
    Controller controller;
    controller.setKind(3);
    controller.setSerialNumber(0, QStringLiteral("A"));
    controller.setSerialNumber(2, QStringLiteral("B"));
    controller.setSerialNumber(5, QStringLiteral("b"));
    EXPECT_EQ(controller.getSerialNumbers(), (std::map<quint32, QString>{{0, "A"}, {2, "B"}, {5, "b"}}));
    EXPECT_EQ(controller.getSerialNumber(9), QString());
    // The search tells upper from lower case: "b" is found at 5 and not at 2, where "B" is. The
    // kind has to match as well, so the same serial under kind 1 is not found.
    EXPECT_EQ(controller.findReplication(3, QStringLiteral("b")), 5u);
    EXPECT_EQ(controller.findReplication(3, QStringLiteral("C")), Controller::noId);
    EXPECT_EQ(controller.findReplication(1, QStringLiteral("B")), Controller::noId);

    const NodeKey key = controller.nodeKey(2);
    // The key holds the controller's kind as a hardware type in the first alternative of the
    // variant, along with the serial of the replication asked for.
    EXPECT_EQ(key.getType(), NodeKey::TypeVariant(std::in_place_index<0>, HardwareType(3)));
    EXPECT_EQ(key.getSerial(), "B");

    // Setting a word creates the entry if it is missing, with an empty serial. The next check on
    // all serials relies on this entry 7.
    controller.setReplicationWord(7, 12);
    EXPECT_EQ(controller.getReplicationWord(7), 12);
    EXPECT_EQ(controller.getSerialNumber(7), QString());

    // Assigning replaces the serials of existing entries and creates none. Entry 2 gets "N",
    // entries 0, 5 and 7 are emptied because they are not in the new map, and 8 is ignored because
    // the controller has no such entry.
    controller.assignSerialNumbers({{2, QStringLiteral("N")}, {8, QStringLiteral("new")}});
    EXPECT_EQ(controller.getSerialNumbers(), (std::map<quint32, QString>{{0, ""}, {2, "N"}, {5, ""}, {7, ""}}));

    controller.removeReplication(2);
    EXPECT_EQ(controller.getReplications().count(2), 0u);
    controller.setSerialNumber(0, QStringLiteral("Z"));
    // Replication 0 can't be removed. The call resets it to an empty serial, while replication 2
    // above really goes away.
    controller.removeReplication(0);
    ASSERT_EQ(controller.getReplications().count(0), 1u);
    EXPECT_EQ(controller.getSerialNumber(0), QString());

    controller.clearReplications();
    ASSERT_EQ(controller.getReplications().size(), 1u);
    EXPECT_EQ(controller.getReplications().at(0), Controller::ReplicationEntry());

    Controller kmqX;
    kmqX.setKind(2);
    // Kind 2 has no replication words, so the call must not leave an empty entry behind.
    kmqX.setReplicationWord(0, 4);
    EXPECT_EQ(kmqX.getReplicationWord(0), 0);
    EXPECT_TRUE(kmqX.getReplications().empty());
}

// ---- look-ups in a database ----

class FakeDeviceModelNames : public DeviceModelNames
{
public:
    QString deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const override
    {
        return QStringLiteral("Model %1/%2%3").arg(type).arg(brandVariant).arg(shortForm ? "s" : "");
    }
    QString manufacturerName(quint8, bool) const override { return QString(); }
    QSize deviceTypeScreenSize(quint8 type) const override { return QSize(type, 2); }
    int dmxOutputCount(quint8) const override { return 0; }
};

// Gives each test a database of its own as the default one and registers the fake names. The
// default matters because several look-ups are called without a database id.
class ControllerDatabaseTest : public ::testing::Test
{
protected:
    ControllerDatabaseTest() { setDeviceModelNames(&m_names); }
    // The registered pointer refers to a member of this object, so it has to be taken back before
    // the member is destroyed.
    ~ControllerDatabaseTest() override { setDeviceModelNames(nullptr); }

    static const Archive::ArraySchema *schema()
    {
        // The table is static because a pointer to it is returned. The row with kSchemaEnd closes
        // the list, and the sizes set the range of ids: 40 controllers and 8000 buses.
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},
            {Controller::arrayId, 0, "controller", 40},
            {TolvPassThroughBus::arrayId, 0, "tolv_pass_through_buses", 8000},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    FakeDeviceModelNames m_names;
    OrvelloTest::ScopedDatabase m_database{OrvelloTest::projectDatabaseFormat("controllers", currentVersion), schema(),
                                           Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(ControllerDatabaseTest, DisplayName)
{
    Controller unnamed;
    unnamed.setKind(3);
    unnamed.setNumber(7);
    Controller named;
    named.setKind(1);
    named.setNumber(2);
    named.setName(QStringLiteral("Stage"));
    const quint32 unnamedId = m_database.commit(Controller::arrayId, unnamed);
    const quint32 namedId = m_database.commit(Controller::arrayId, named);

    bool madeUp = false;
    // A controller without a name gets one made from its number, and the flag reports that. The
    // number and the model are added only when the second argument is true.
    EXPECT_EQ(getControllerDisplayName(unnamedId, false, 6, &madeUp), "Controller 7");
    EXPECT_TRUE(madeUp);
    EXPECT_EQ(getControllerDisplayName(unnamedId, true, 0, &madeUp), "7: Controller 7 (Model 3/0)");
    EXPECT_EQ(getControllerDisplayName(namedId, true, 2, &madeUp, m_database.id()), "2: Stage (Model 1/2)");
    EXPECT_FALSE(madeUp);
    EXPECT_EQ(getControllerDisplayName(namedId, false, 6, nullptr), "Stage");

    // Id 30 lies within the array of 40 but holds nothing. The flag is set beforehand to show that
    // a missing controller gives an empty name and doesn't write to the flag.
    madeUp = true;
    EXPECT_EQ(getControllerDisplayName(Controller::noId, false, 0, &madeUp), QString());
    EXPECT_EQ(getControllerDisplayName(30, false, 0, &madeUp), QString());
    EXPECT_TRUE(madeUp) << "a missing controller leaves the flag";

    EXPECT_EQ(unnamed.screenSize(), QSize(3, 2));
}

TEST_F(ControllerDatabaseTest, PassThroughBusQueries)
{
    TolvPassThroughBus silent;
    silent.setNumber(1);
    TolvPassThroughBus artNet;
    artNet.setNumber(4);
    artNet.setProtocol(TolvPassThroughBus::ArtNet);
    m_database.commit(TolvPassThroughBus::arrayId, silent, 10);
    m_database.commit(TolvPassThroughBus::arrayId, artNet, 7990);
    // A record of another class where a bus could be.
    m_database.commit(TolvPassThroughBus::arrayId, Controller(), 11);

    Controller controller;
    controller.addPassThroughBusId(10);
    // Bus 10 exists but has its default protocol, which doesn't count as having one. It can still
    // be found by its number 1.
    EXPECT_FALSE(controller.hasPassThroughBusWithProtocol());
    EXPECT_TRUE(controller.hasPassThroughBusNumbered(1));
    EXPECT_FALSE(controller.hasPassThroughBusNumbered(4));

    // Adding an id doesn't require a bus to exist under it: 3 is an empty place and 11 holds the
    // controller. Both are passed over by the queries.
    controller.addPassThroughBusId(3);
    controller.addPassThroughBusId(11);
    EXPECT_FALSE(controller.hasPassThroughBusNumbered(0)) << "ids without a bus are skipped";
    controller.addPassThroughBusId(7990);
    EXPECT_TRUE(controller.hasPassThroughBusWithProtocol());
    EXPECT_TRUE(controller.hasPassThroughBusNumbered(4));
    // 8000 is one past the last valid id, so it is refused and the call returns false.
    EXPECT_FALSE(controller.addPassThroughBusId(8000));
}

TEST_F(ControllerDatabaseTest, AnyPixtureControllers)
{
    // The look-up answers false for an empty array and for controllers of kinds 1, 2, 3 and 7. One
    // controller of kind 5 is enough to turn the answer, found here through an explicit database
    // id instead of the default.
    EXPECT_FALSE(Controller::anyPixtureControllers());
    for (const quint8 kind : {quint8(1), quint8(2), quint8(3), quint8(7)}) {
        Controller controller;
        controller.setKind(kind);
        m_database.commit(Controller::arrayId, controller);
    }
    EXPECT_FALSE(Controller::anyPixtureControllers());
    Controller hdyPlus;
    hdyPlus.setKind(5);
    m_database.commit(Controller::arrayId, hdyPlus);
    EXPECT_TRUE(Controller::anyPixtureControllers(m_database.id()));
}

} // namespace
