/*
 * Checks how a trigger action is stored, read back and queried, kind by kind. Most tests build a
 * body by hand from actionOpening(), read it at a chosen format version and compare the numbered
 * payload values; others write an action and compare the bytes. The round trips take their samples
 * from filledAction(). Some old layouts hold numbers that the action itself no longer keeps:
 * LegacyLoad passes a shared store in the stream context, and the tests then check the action and
 * that store together. The last tests cover the questions asked about kinds, and cloning.
 */
#include "forvane/triggers/trigger_action.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"
#include "trigger_payload_samples.h"

#include <gtest/gtest.h>

#include <set>

#include <functional>
#include <limits>
#include <memory>

using namespace Forvane;
using namespace TriggerSamples;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using TriggerKinds::V;
using TriggerKinds::X;

// Initialising this constant registers the types before a test in this file runs, so no test has
// to do it. The value itself carries no information.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Narrower than TriggerAction::isDaliKind, which also holds for 56. It only picks the selector in
// filledAction().
bool isDaliCommandKind(qint32 kind)
{
    return (kind >= 24 && kind <= 28) || kind == 40;
}

// Builds an action with the fields its kind stores filled in. The kind is set before the payload
// is touched, because setting it can change the payload: kind 46 gains its module data that way
// and loses it again with another kind. The optional callback goes on to fillPayload(), so a test
// can choose values that decide the layout.
TriggerAction filledAction(qint32 kind, const std::function<void(KindPayload &)> &forms = {})
{
    TriggerAction action;
    action.setOwnerTriggerId(3);
    action.setActionKind(kind);
    // DaliKindsInOlderLayouts stores 0x11 for kind 26 and reads back -5, so these kinds are filled
    // with the selector they come back with.
    action.data().setSelector(isDaliCommandKind(kind) ? -5 : 77);
    fillPayload(TriggerActionData::fieldsOf(kind), action.data().payload(), forms);
    return action;
}

class TriggerActionRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(TriggerActionRoundTrip, EveryKindWithEveryFieldItStores)
{
    OrvelloTest::expectRoundTrip(GetParam(), TriggerAction());
    // Runs one past noKind, so a number beyond it has to round trip as well.
    for (qint32 kind = 0; kind <= TriggerActionData::noKind + 1; ++kind) {
        if (kind == 48)
            continue; // read only: it comes back as kind 44
        SCOPED_TRACE(kind);
        OrvelloTest::expectRoundTrip(GetParam(), filledAction(kind));
    }
}

TEST_P(TriggerActionRoundTrip, Kind44FormsAndKind9Targets)
{
    // The form in X(1) decides how wide value 4 is stored, so each form needs its own round trip.
    for (qint32 form : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(form);
        OrvelloTest::expectRoundTrip(GetParam(), filledAction(44, [&](KindPayload &p) {
                                         p.values[X(1)] = form;
                                         // Form 1 stores 32 bits, and -100000 lies below the
                                         // 16-bit minimum of -32768, so a field that was too
                                         // narrow would change it. The other forms get -5, which
                                         // fits in 16 bits.
                                         p.values[V(4)] = form == 1 ? -100000 : -5;
                                     }));
    }
    // Each of the three forms appears with its short and its long number, because the two are
    // stored in different fields.
    const ActionTargetRef targets[] = {
        ActionTargetRef::form0(5),      ActionTargetRef::form0Long(100000), ActionTargetRef::form1(-2),
        ActionTargetRef::form1Long(70), ActionTargetRef::form2(7),          ActionTargetRef::form2Long(-9),
    };
    for (const ActionTargetRef &target : targets) {
        SCOPED_TRACE(target.form());
        OrvelloTest::expectRoundTrip(GetParam(), filledAction(9, [&](KindPayload &p) { p.target = target; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TriggerActionRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

// Gives the start shared by the hand-made bodies: a tag of 2 bytes, the owner trigger id 8 in 4
// bytes, the kind in 1 byte and the selector in 4. The kind therefore stands at offset 6. The body
// is returned by value, so a caller can chain its payload on to it.
RawBody actionOpening(quint8 kind, quint32 selector = 0x11)
{
    RawBody body;
    body.tag(109).put(quint32(8)).put(kind).put(selector);
    return body;
}

QByteArray written(const TriggerAction &action)
{
    return OrvelloTest::writeObjectBody(StreamForm::Binary, action);
}

TEST(TriggerActionTest, Kind9TargetsAsWritten)
{
    // A target is stored as a form byte, a 16-bit number and a 32-bit number, and only one of the
    // numbers carries the value. A short target leaves a filler in the 32-bit field that depends
    // on the form; a long one puts 0xFFFF in the 16-bit field. For example form0(12) gives 12 and
    // 0x7FFFFFFF, while form0Long(-3) gives 0xFFFF and 0xFFFFFFFD.
    struct Case
    {
        ActionTargetRef target;
        quint8 form;
        quint16 number16;
        quint32 third;
    };
    const Case cases[] = {
        {ActionTargetRef::form1(12), 1, 12, 0xFFFF},     {ActionTargetRef::form1Long(70000), 1, 0xFFFF, 70000},
        {ActionTargetRef::form0(12), 0, 12, 0x7FFFFFFF}, {ActionTargetRef::form0Long(-3), 0, 0xFFFF, 0xFFFFFFFD},
        {ActionTargetRef::form2(12), 2, 12, 0xFFFFFFFF}, {ActionTargetRef::form2Long(99), 2, 0xFFFF, 99},
    };
    for (const Case &c : cases) {
        // Form and 16-bit number together name the case: form1(12) shows as 112 and form2(12) as
        // 212.
        SCOPED_TRACE(int(c.form) * 100 + c.number16);
        TriggerAction action;
        // The owner id 8 and the selector 0x11 have to match what actionOpening() writes, or the
        // comparison fails before the payload is reached.
        action.setOwnerTriggerId(8);
        action.setActionKind(9);
        action.data().setSelector(0x11);
        action.data().payload().values[V(1)] = 1;
        action.data().payload().values[V(2)] = 2;
        action.data().payload().target = c.target;
        const QByteArray expected =
            actionOpening(9).put(quint32(1)).put(quint16(2)).put(c.form).put(c.number16).put(c.third).bytes();
        EXPECT_EQ(written(action).toHex(), expected.toHex());
        // Reads the bytes made by hand, not the ones just written, so the reader is checked apart
        // from the writer.
        const auto copy = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, expected);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->data().payload().target == c.target);
    }
}

TEST(TriggerActionTest, KindsAsWrittenAgainstGoldenBytes)
{
    // The current layouts written out from the format's table, apart from
    // the kind table the action reads and writes with.
    struct Case
    {
        quint8 kind;
        // Listed from value 1 on: the entry at index i becomes V(i + 1).
        std::vector<qint32> values;
        QByteArray payload;
    };
    // The stored form of RDKey(109, 4), which the loop below gives to the kinds that hold a device
    // key.
    const QByteArray key = RawBody().tag(162).put(quint8(109)).put(quint8(4)).bytes();
    // The numbers are picked to show the width of a field: 70000 needs more than 16 bits, and -1
    // has to come out as 0xFFFFFFFF. The key opens the payload of kinds 23 and 30 but follows the
    // bool in kind 57.
    const Case cases[] = {
        {0,
         {70000, 300, 0x01020304, 9, -1, 1},
         RawBody()
             .put(quint32(70000))
             .put(quint16(300))
             .put(quint32(0x01020304))
             .put(quint8(9))
             .put(quint32(0xFFFFFFFF))
             .put(true)
             .bytes()},
        {23,
         {7, 2, 1000, 1001, 0xFFFF},
         key + RawBody()
                   .put(quint8(7))
                   .put(quint8(2))
                   .put(quint16(1000))
                   .put(quint16(1001))
                   .put(quint16(0xFFFF))
                   .bytes()},
        {30,
         {500, 6, 501, 7, 502, 8, 9, 1},
         key + RawBody()
                   .put(quint16(500))
                   .put(quint8(6))
                   .put(quint16(501))
                   .put(quint8(7))
                   .put(quint16(502))
                   .put(quint8(8))
                   .put(quint8(9))
                   .put(true)
                   .bytes()},
        {57, {1, 4242}, RawBody().put(true).bytes() + key + RawBody().put(quint16(4242)).bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        TriggerAction action;
        action.setOwnerTriggerId(8);
        action.setActionKind(c.kind);
        action.data().setSelector(0x11);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            action.data().payload().values[V(int(i) + 1)] = c.values[i];
        // Kind 0 stores no device key, so one set here would be missing from the copy that is
        // compared with the action.
        if (c.kind != 0)
            action.data().payload().remoteDevice = RDKey(109, 4);
        const QByteArray expected = actionOpening(c.kind).bytes() + c.payload;
        EXPECT_EQ(written(action).toHex(), expected.toHex());
        const auto copy = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, expected);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(*copy == action);
    }
}

TEST(TriggerActionTest, Kind9Before585IsForm1InTheOldOrder)
{
    // The old order has no form byte and puts the 32-bit number before the 16-bit one.
    const QByteArray old =
        actionOpening(9).put(quint32(1)).put(quint16(2)).put(quint32(70000)).put(quint16(12)).bytes();
    const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, old, 584);
    ASSERT_TRUE(action);
    const ActionTargetRef &target = action->data().payload().target;
    // Form 1 is supplied by the reader. Both stored numbers are kept, even the 12 that stands
    // beside a long number.
    EXPECT_EQ(target.form(), 1);
    EXPECT_EQ(target.number32(), 70000);
    EXPECT_EQ(target.number16(), 12);

    // The same long number in the current order: form byte, 16-bit filler, then 70000.
    const QByteArray current = actionOpening(9)
                                   .put(quint32(1))
                                   .put(quint16(2))
                                   .put(quint8(1))
                                   .put(quint16(0xFFFF))
                                   .put(quint32(70000))
                                   .bytes();
    const auto rebuilt = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, current, 585);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(rebuilt->data().payload().target == ActionTargetRef::form1Long(70000));
    EXPECT_EQ(rebuilt->data().payload().target.form1Number32(), 70000);
    // Asking a form 1 target for the form 0 number gives the filler of form 0, not the 70000 it
    // holds.
    EXPECT_EQ(rebuilt->data().payload().target.form0Number32(), std::numeric_limits<qint32>::max());
}

// Equality takes in the form and the field that holds the number. form1(3) and form1Long(3) differ
// although both carry 3, because one has it in the 16-bit field and the other in the 32-bit field.
TEST(TriggerActionTest, TargetEquality)
{
    EXPECT_TRUE(ActionTargetRef::form1(3) == ActionTargetRef::form1(3));
    EXPECT_FALSE(ActionTargetRef::form1(3) == ActionTargetRef::form0(3));
    EXPECT_FALSE(ActionTargetRef::form1(3) == ActionTargetRef::form1Long(3));
    EXPECT_TRUE(ActionTargetRef::form2Long(-9) == ActionTargetRef::form2Long(-9));
    EXPECT_FALSE(ActionTargetRef::form2Long(-9) == ActionTargetRef::form2Long(9));
    // A short target answers the question for its own 32-bit number with the filler of its form:
    // the largest qint32 for form 0, 0xFFFF for form 1.
    EXPECT_EQ(ActionTargetRef::form0(3).form0Number32(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(ActionTargetRef::form1(3).form1Number32(), 0xFFFF);
}

// Kind 48 is only read: the reader turns it into kind 44 at once, so writing the action again
// gives a kind 44 body.
TEST(TriggerActionTest, Kind48ComesBackAsKind44)
{
    for (quint16 version : {100, 780}) {
        SCOPED_TRACE(version);
        RawBody body = actionOpening(48);
        // Value 1 is a single byte here, and there is no value 3 between the 8 and the form. The
        // form is 1, so the number after it takes 32 bits.
        body.put(quint8(7)).put(quint16(8)).put(quint16(1)).put(qint32(-70000)).put(quint16(6));
        body.put(quint16(70))
            .put(quint16(80))
            .put(qint32(9))
            .put(quint16(10))
            .put(qint32(11))
            .put(quint16(12))
            .put(true);
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->actionKind(), 44);
        const auto &values = action->data().payload().values;
        EXPECT_EQ(values[V(1)], 7);
        EXPECT_EQ(values[V(2)], 8);
        // Not in the body: the reader supplies 253 for the value that kind 48 lacks.
        EXPECT_EQ(values[V(3)], 253);
        EXPECT_EQ(values[X(1)], 1);
        EXPECT_EQ(values[V(4)], -70000);
        EXPECT_EQ(values[V(6)], 6);
        EXPECT_EQ(values[V(7)], 70);
        EXPECT_EQ(values[V(13)], 1);
        const QByteArray again = written(*action);
        // The offset skips the 2 bytes of the tag and the 4 of the owner id.
        EXPECT_EQ(quint8(again.at(2 + 4)), 44) << "written as kind 44";
        // Value 1 grows from one byte to two and value 3 adds one byte, which makes the 2 extra
        // bytes.
        EXPECT_EQ(again.size(), body.bytes().size() + 2) << "value 1 as a word, and value 3";
    }
}

// Up to a version that depends on the kind, the bytes are taken as Latin-1 and turned into UTF-8
// on reading. From then on they are kept as stored.
TEST(TriggerActionTest, SerialBytesOfKinds50And51AreReencodedInOldFiles)
{
    struct Case
    {
        quint8 kind;
        quint16 version;
        bool reencoded;
    };
    // The change falls between 753 and 754 for kind 50 but between 754 and 755 for kind 51, so
    // version 754 is where the two kinds differ.
    const Case cases[] = {{50, 753, true}, {50, 754, false}, {50, 755, false},
                          {51, 753, true}, {51, 754, true},  {51, 755, false}};
    SerialString latin1;
    latin1.bytes = {'c', 0xE9, '!'};
    TriggerWildcard wildcard;
    wildcard.position = 2;
    wildcard.width = 1;
    latin1.wildcards = {wildcard};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.version);
        QByteArray body = actionOpening(c.kind).bytes();
        // The string is written at the version under test, so that it has the layout the reader
        // expects there.
        body += OrvelloTest::writeStreamBody(
            StreamForm::Binary, [&](OutStream &out) { out.writeRecord(latin1); }, c.version);
        // After the string, kind 50 has a word and then a byte, kind 51 a byte and then a word.
        body += c.kind == 50 ? RawBody().put(quint16(1)).put(quint8(2)).bytes()
                             : RawBody().put(quint8(1)).put(quint16(2)).bytes();
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body, c.version);
        ASSERT_TRUE(action);
        const SerialString &serial = action->data().payload().serial;
        // 0xE9 becomes the pair 0xC3 0xA9, so three bytes turn into four; 'c' and '!' are ASCII
        // and stay the same.
        EXPECT_EQ(serial.bytes, c.reencoded ? std::vector<quint8>({'c', 0xC3, 0xA9, '!'}) : latin1.bytes);
        // The wildcards come back exactly as stored, position included, whether or not the bytes
        // were converted.
        EXPECT_EQ(serial.wildcards, latin1.wildcards);
    }
}

// Reads an action as part of a load that collects old values. The store is shared with the stream
// context, so what the reader puts there can be checked after read() returns.
struct LegacyLoad
{
    LegacyStreamedDataPtr legacy = std::make_shared<LegacyStreamedData>();
    // The 61 under key 0 comes back as the map key of the values collected in the store; key 2
    // carries the store itself.
    OrvelloTest::StreamContext context() const { return {{0, quint32(61)}, {2, QVariant::fromValue(legacy)}}; }

    std::unique_ptr<TriggerAction> read(quint16 version, const RawBody &body) const
    {
        return OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version, context());
    }
};

// Up to 532 value 1 was a 16-bit number. It goes to the store under 61 and the action gets -1
// instead; from 533 the 32-bit number stays in the action.
TEST(TriggerActionTest, Kind10KeepsItsOldTriggerNumberForTheRepairs)
{
    for (quint16 version : {532, 533, 692, 693}) {
        SCOPED_TRACE(version);
        LegacyLoad load;
        RawBody body = actionOpening(10);
        if (version <= 532)
            body.put(quint16(0xFFF0));
        else
            body.put(quint32(44));
        body.put(quint16(2)).put(true);
        // Three more bools are stored from 693 on; the last of them is value 6, which is 0 when
        // they are missing.
        if (version >= 693)
            body.put(true).put(true).put(true);
        const auto action = load.read(version, body);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        EXPECT_EQ(values[V(1)], version <= 532 ? -1 : 44);
        EXPECT_EQ(values[V(6)], version >= 693 ? 1 : 0);
        const std::map<quint32, qint16> expected =
            version <= 532 ? std::map<quint32, qint16>{{61, qint16(0xFFF0)}} : std::map<quint32, qint16>{};
        EXPECT_EQ(load.legacy->actionTriggerNumbers, expected);
    }
}

// The start of kind 34 changed back and forth. Up to version 4 it was a serial string; 5 and 58
// have a 32-bit page id, 59 and 60 a 16-bit value 1, 62 and 63 a page id again, and 64 the 16-bit
// value. A page id goes to the store and leaves value 1 at 0.
TEST(TriggerActionTest, Kind34InEveryOlderLayout)
{
    struct Case
    {
        quint16 version;
        // Writes the fields that follow the opening. It is null for version 4, whose body is made
        // separately in the loop.
        std::function<void(RawBody &)> start;
        qint32 value1;
        std::optional<qint32> pageId;
    };
    const Case cases[] = {
        {4, nullptr, 0, std::nullopt},
        {5, [](RawBody &b) { b.put(quint32(300)).put(quint16(2)); }, 0, 300},
        {58, [](RawBody &b) { b.put(quint32(0xFFFFFFFF)).put(quint16(2)); }, 0, std::nullopt},
        {59, [](RawBody &b) { b.put(quint16(9)).put(quint16(2)); }, 9, std::nullopt},
        {60, [](RawBody &b) { b.put(quint16(9)).put(quint16(2)); }, 9, std::nullopt},
        {62, [](RawBody &b) { b.put(quint32(301)).put(quint16(2)); }, 0, 301},
        {63, [](RawBody &b) { b.put(quint32(302)).put(quint16(2)); }, 0, 302},
        {64, [](RawBody &b) { b.put(quint16(9)).put(quint16(2)); }, 9, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        LegacyLoad load;
        RawBody body = actionOpening(34);
        if (c.version <= 4) {
            // An empty serial string of that time: the byte and wildcard
            // containers.
            QByteArray empty = OrvelloTest::writeStreamBody(
                StreamForm::Binary, [](OutStream &out) { out.writeRecord(SerialString()); }, c.version);
            const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes() + empty,
                                                                           c.version, load.context());
            ASSERT_TRUE(action);
            EXPECT_EQ(action->data().payload().values[V(1)], 0);
            // No such value is stored in these layouts; the reader supplies 2.
            EXPECT_EQ(action->data().payload().values[V(3)], 2);
            EXPECT_EQ(action->remoteNumber(), -1);
            // Needed because the start function of this case is empty, and calling an empty
            // std::function throws.
            continue;
        }
        c.start(body);
        const auto action = load.read(c.version, body);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        EXPECT_EQ(values[V(1)], c.value1);
        EXPECT_EQ(values[V(2)], 2);
        EXPECT_EQ(values[V(3)], 2);
        // Without a stored device the key is 255 with address 0, and the remote number is -1.
        EXPECT_EQ(action->data().payload().remoteDevice, RDKey(255, 0));
        EXPECT_EQ(action->remoteNumber(), -1);
        // The page id 0xFFFFFFFF of version 58 stands for none, so nothing may be recorded for it.
        const std::map<quint32, qint32> expected =
            c.pageId ? std::map<quint32, qint32>{{61, *c.pageId}} : std::map<quint32, qint32>{};
        EXPECT_EQ(load.legacy->actionInterfacePageIds, expected);
    }
    // In both of these versions value 3 is read from the body, so 5 must replace the supplied 2.
    // The body for 618 also has a device key and the remote number 33.
    for (quint16 version : {150, 618}) {
        RawBody body = actionOpening(34);
        body.put(quint16(9)).put(quint16(2)).put(quint8(5));
        if (version >= 618)
            body.tag(162).put(quint8(110)).put(quint8(1)).put(quint16(33));
        const auto action = LegacyLoad().read(version, body);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->data().payload().values[V(3)], 5);
        EXPECT_EQ(action->remoteNumber(), version >= 618 ? 33 : -1);
    }
}

// Three changes overlap here. Up to 84 the body starts with a 32-bit composition id instead of the
// 16-bit value 1; from 65 to 99 it holds two words that are dropped; from 71 it holds values 7 and
// 8.
TEST(TriggerActionTest, Kinds44And45InOlderLayouts)
{
    struct Case
    {
        quint16 version;
        bool legacy;
        bool droppedPair;
        bool values7And8;
    };
    // The versions stand on both sides of each change: 64 and 65, 70 and 71, 84 and 85, 99 and
    // 100.
    const Case cases[] = {{64, true, false, false}, {65, true, true, false}, {68, true, true, false},
                          {70, true, true, false},  {71, true, true, true},  {75, true, true, true},
                          {84, true, true, true},   {85, false, true, true}, {99, false, true, true},
                          {100, false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        LegacyLoad load;
        RawBody body = actionOpening(44);
        if (c.legacy)
            body.put(quint32(500));
        else
            body.put(quint16(5));
        body.put(quint16(6)).put(quint8(7)).put(quint16(2)).put(qint16(-4)).put(quint16(5));
        if (c.droppedPair)
            body.put(quint16(0xAAAA)).put(quint16(0xBBBB));
        if (c.values7And8)
            body.put(quint16(70)).put(quint16(80));
        body.put(qint32(9)).put(quint16(10)).put(qint32(11)).put(quint16(12)).put(true);
        const auto action = load.read(c.version, body);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        // The id 500 goes to the store under 61, and value 1 stays 0.
        EXPECT_EQ(values[V(1)], c.legacy ? 0 : 5);
        EXPECT_EQ(values[V(4)], -4);
        EXPECT_EQ(values[V(7)], c.values7And8 ? 70 : 0);
        EXPECT_EQ(values[V(8)], c.values7And8 ? 80 : 0);
        // Value 9 follows all the optional fields, so it is right only if exactly the stored ones
        // were consumed.
        EXPECT_EQ(values[V(9)], 9);
        const std::map<quint32, qint32> expected =
            c.legacy ? std::map<quint32, qint32>{{61, 500}} : std::map<quint32, qint32>{};
        EXPECT_EQ(load.legacy->actionCompositionIds, expected);
    }
    // For kind 45 the id 0xFFFFFFFF means none and leaves the store empty, while 7 makes one
    // entry.
    for (quint32 old : {0xFFFFFFFFu, 7u}) {
        LegacyLoad load;
        RawBody body = actionOpening(45);
        body.put(old)
            .put(quint16(2))
            .put(quint8(3))
            .put(quint16(4))
            .put(quint16(5))
            .put(qint32(6))
            .put(quint16(7))
            .put(qint32(8))
            .put(quint16(9));
        const auto action = load.read(84, body);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->data().payload().values[V(9)], 9);
        EXPECT_EQ(load.legacy->actionCompositionIds.size(), old == 7u ? 1u : 0u);
    }
}

// The same layout as in the kind 10 test, but with no store in the context. The old number 3 has
// nowhere to go, yet reading still succeeds and value 1 becomes -1.
TEST(TriggerActionTest, OldValuesWithoutALoadAreDropped)
{
    RawBody body = actionOpening(10);
    body.put(quint16(3)).put(quint16(2)).put(true);
    const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), 500);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->data().payload().values[V(1)], -1);
}

TEST(TriggerActionTest, DaliKindsInOlderLayouts)
{
    struct Case
    {
        quint16 version;
        // The number of additions made to the layout by this version, in the order 4 to 8, then
        // 11, then 12, then 9 and 10. The body keeps a different order: 9 and 10 stand before 11.
        int stored;
        qint32 value4;
        qint32 value9;
        qint32 value11;
        qint32 value12;
    };
    // Fields stored: 2 and 3 always; 4 to 8 from 252; 9 and 10 from 659;
    // 11 from 253; 12 from 258.
    const Case cases[] = {{251, 0, -1, -1, 8, -1}, {252, 1, 4, -1, 8, -1},  {253, 2, 4, -1, 11, -1},
                          {258, 3, 4, -1, 11, 12}, {658, 3, 4, -1, 11, 12}, {659, 4, 4, 9, 11, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RawBody body = actionOpening(26);
        // All three address layouts describe number 3 and address 0x45. The oldest packs them into
        // one quint32, with 3 in the low 16 bits and 0x45 in the byte above them; the tagged ones
        // give each its own byte, and the newest has an extra zero byte before the 9.
        if (c.version <= 254)
            body.put(quint32(0x00450003)).put(quint64(9));
        else if (c.version <= 533)
            body.tag(403).put(quint8(3)).put(quint8(0)).put(quint8(255)).put(quint8(0x45)).put(quint8(9));
        else
            body.tag(403)
                .put(quint8(3))
                .put(quint8(0))
                .put(quint8(255))
                .put(quint8(0x45))
                .put(quint8(0))
                .put(quint8(9));
        body.put(quint16(2)).put(quint16(3));
        if (c.stored >= 1)
            body.put(quint16(4)).put(quint16(5)).put(quint16(6)).put(quint16(7)).put(quint16(8));
        if (c.stored >= 4)
            body.put(quint16(9)).put(quint16(10));
        if (c.stored >= 2)
            body.put(quint8(11));
        if (c.stored >= 3)
            body.put(quint16(12));
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), c.version);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        EXPECT_EQ(action->daliNumber(), 3);
        EXPECT_EQ(action->leadingNumber(), 3);
        EXPECT_EQ(action->data().payload().dali.getAddress(), 0x45);
        EXPECT_EQ(values[V(3)], 3);
        EXPECT_EQ(values[V(4)], c.value4);
        EXPECT_EQ(values[V(9)], c.value9);
        EXPECT_EQ(values[V(11)], c.value11);
        EXPECT_EQ(values[V(12)], c.value12);
        // The body holds 0x11, but the reader replaces the selector with -5 for this kind.
        EXPECT_EQ(action->data().selector(), -5);
    }
}

// Each block reads one kind around the version where its layout changed and checks the value
// supplied for a field that was not stored yet.
TEST(TriggerActionTest, SmallConversionsOfOlderLayouts)
{
    {
        // Kind 0 before 461.
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(
            StreamForm::Binary, actionOpening(0).put(quint32(1)).put(quint16(2)).bytes(), 460);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        // Only values 1 and 2 were stored; the reader supplies 3 to 6. The leading number of kind
        // 0 is value 3, so it becomes 200 too.
        EXPECT_EQ(values[V(3)], 200);
        EXPECT_EQ(values[V(4)], 17);
        EXPECT_EQ(values[V(5)], -1);
        EXPECT_EQ(values[V(6)], 0);
        EXPECT_EQ(action->leadingNumber(), 200);
    }
    {
        // Kind 41 before 461: a dropped word; and up to 60 the selector.
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(
            StreamForm::Binary, actionOpening(41).put(quint32(1)).put(quint16(2)).put(qint32(-8)).bytes(), 60);
        ASSERT_TRUE(action);
        // Value 4 is not in this body and is supplied as 18. The selector 0x11 from the opening is
        // replaced by -2.
        EXPECT_EQ(action->data().payload().values[V(4)], 18);
        EXPECT_EQ(action->data().selector(), -2);
    }
    for (quint16 version : {8, 9, 10, 11, 130, 131}) {
        // Kind 3: value 2 from 9 (bits 0x0C bring 0x03 up to 130), value 3
        // from 11.
        SCOPED_TRACE(version);
        RawBody body = actionOpening(3);
        body.put(quint32(1));
        if (version >= 9)
            body.put(quint8(0x04));
        if (version >= 11)
            body.put(quint32(5));
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version);
        ASSERT_TRUE(action);
        const auto &values = action->data().payload().values;
        // Up to 130 a set bit within 0x0C also sets 0x03, so 0x04 is read as 0x04 | 0x03 = 0x07.
        // Version 131 keeps 0x04, and version 8, where nothing is stored, gives 1.
        EXPECT_EQ(values[V(2)], version < 9 ? 1 : version <= 130 ? 0x07 : 0x04);
        EXPECT_EQ(values[V(3)], version >= 11 ? 5 : -1);
    }
    for (quint16 version : {156, 157, 255, 256}) {
        // Kind 23: a bool before 256; three numbers from 157, and address 0
        // before it means 1.
        SCOPED_TRACE(version);
        RawBody body = actionOpening(23);
        // The key has type 108 and address 0, the case in which the two older versions must change
        // the address.
        body.tag(162).put(quint8(108)).put(quint8(0)).put(quint8(1));
        if (version >= 256)
            body.put(quint8(200));
        else
            body.put(true);
        if (version >= 157)
            body.put(quint16(3)).put(quint16(4)).put(quint16(5));
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version);
        ASSERT_TRUE(action);
        const auto &payload = action->data().payload();
        // 200 shows that the field is read as a full byte from 256 on; the older bool can only
        // give 1.
        EXPECT_EQ(payload.values[V(2)], version >= 256 ? 200 : 1);
        EXPECT_EQ(payload.remoteDevice.address, version >= 157 ? 0 : 1);
        // The remote number of kind 23 is value 3, the first of the three numbers, so it is -1
        // while they are not stored.
        EXPECT_EQ(action->remoteNumber(), version >= 157 ? 3 : -1);
    }
    {
        // Kind 29 names its device type by implication.
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(
            StreamForm::Binary, actionOpening(29).put(quint8(4)).put(true).bytes(), 780);
        ASSERT_TRUE(action);
        // Only the address 4 is in the body; the reader adds type 105.
        EXPECT_EQ(action->data().payload().remoteDevice, RDKey(105, 4));
    }
    for (quint16 version : {196, 197, 262, 263}) {
        // Kinds 13 to 15: two dropped words and the default selector.
        SCOPED_TRACE(version);
        RawBody body = actionOpening(14);
        if (version >= 197 && version <= 262)
            body.put(quint16(0xAAAA)).put(quint16(0xBBBB));
        body.put(quint8(1))
            .put(quint32(2))
            .put(quint16(3))
            .put(quint8(4))
            .put(quint16(5))
            .put(qint32(6))
            .put(quint16(7))
            .put(qint32(8))
            .put(quint16(9));
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version);
        ASSERT_TRUE(action);
        // Value 9 is the last field, so it is right only if the two words were dropped in the
        // versions that have them and in no others.
        EXPECT_EQ(action->data().payload().values[V(9)], 9);
        EXPECT_EQ(action->data().selector(), version >= 197 && version <= 262 ? -2 : 0x11);
    }
    for (quint16 version : {141, 142}) {
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(
            StreamForm::Binary, actionOpening(46).put(quint16(1)).put(quint32(2)).tag(8).put(quint32(0)).bytes(),
            version);
        ASSERT_TRUE(action);
        // At 141 the reader puts -7 in place of the stored selector; from 142 the stored 0x11
        // stays.
        EXPECT_EQ(action->data().selector(), version == 141 ? -7 : 0x11);
        EXPECT_EQ(action->ioModuleTypeId(), 1);
    }
    for (quint16 version : {702, 703}) {
        RawBody body = actionOpening(38);
        body.put(true);
        if (version == 702)
            body.put(quint8(200));
        else
            body.put(quint32(70000)).put(quint16(3));
        const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), version);
        ASSERT_TRUE(action);
        // 702 stores value 2 in one byte and has no value 3, which is read as -1. 703 stores 32
        // bits, and 70000 would not fit in less.
        EXPECT_EQ(action->data().payload().values[V(2)], version == 702 ? 200 : 70000);
        EXPECT_EQ(action->data().payload().values[V(3)], version == 702 ? -1 : 3);
    }
}

TEST(TriggerActionTest, Kinds16And17FieldsOfOlderLayouts)
{
    // Before 9: no 15 and 16; before 16: no 8; before 100: no 17 and 18;
    // before 188: no 1 and 2.
    RawBody body = actionOpening(16);
    // Each number equals the index of the value it fills, so a shifted field can be seen at once.
    // Values 1, 2, 8 and 15 to 18 are left out, as version 8 lies below all four limits.
    body.put(quint8(3)).put(quint32(4)).put(quint16(5)).put(qint32(6)).put(quint16(7));
    body.put(quint8(9)).put(quint8(10)).put(quint8(11)).put(quint16(12)).put(quint16(13)).put(quint16(14));
    body.put(quint8(19));
    const auto action = OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, body.bytes(), 8);
    ASSERT_TRUE(action);
    const auto &values = action->data().payload().values;
    EXPECT_EQ(values[V(1)], 0);
    // The second value of each missing pair is read as 0xFFFF and the first as 0; value 8, which
    // is missing alone, is 0.
    EXPECT_EQ(values[V(2)], 0xFFFF);
    EXPECT_EQ(values[V(7)], 7);
    EXPECT_EQ(values[V(8)], 0);
    EXPECT_EQ(values[V(14)], 14);
    EXPECT_EQ(values[V(15)], 0);
    EXPECT_EQ(values[V(16)], 0xFFFF);
    EXPECT_EQ(values[V(17)], 0);
    EXPECT_EQ(values[V(18)], 0xFFFF);
    EXPECT_EQ(values[V(19)], 19);
}

// Which value holds the remote number and which the leading number depends on the kind. The table
// gives the slot for each kind, or none.
TEST(TriggerActionTest, RemoteDaliAndLeadingNumbersByKind)
{
    struct Case
    {
        qint32 kind;
        std::optional<qint8> remoteSlot;
        std::optional<qint8> leadingSlot;
    };
    const Case cases[] = {
        {23, V(3), V(3)},
        {30, V(1), V(1)},
        {31, V(6), V(1)},
        {32, V(2), V(1)},
        {33, V(2), V(2)},
        {34, V(4), V(1)},
        {35, V(2), V(1)},
        {36, V(3), V(1)},
        {37, V(2), V(1)},
        {53, V(2), V(1)},
        {57, V(2), V(1)},
        {0, std::nullopt, V(3)},
        {41, std::nullopt, V(3)},
        {10, std::nullopt, V(1)},
        {46, std::nullopt, std::nullopt},
        {7, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TriggerAction action;
        action.setActionKind(c.kind);
        auto &values = action.data().payload().values;
        // Each slot gets 1000 plus its index, so the number returned tells which slot was read.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = qint32(1000 + i);
        EXPECT_EQ(action.remoteNumberIfAny(),
                  c.remoteSlot ? std::optional<qint32>(1000 + *c.remoteSlot) : std::nullopt);
        EXPECT_EQ(action.kindParameter(), action.remoteNumberIfAny());
        // The leading number is checked before setRemoteNumber() changes the payload, since for
        // kinds 23, 30 and 33 both numbers share one slot.
        EXPECT_EQ(action.leadingNumber(), c.leadingSlot ? 1000 + *c.leadingSlot : -1);
        // The result tells whether the kind has a remote number. If it has one, the -1 must arrive
        // in that same slot.
        EXPECT_EQ(action.setRemoteNumber(-1), c.remoteSlot.has_value());
        if (c.remoteSlot) {
            EXPECT_EQ(values[std::size_t(*c.remoteSlot)], -1);
        }
        EXPECT_EQ(action.daliNumber(), -1);
    }

    TriggerAction dali;
    dali.setActionKind(40);
    // A DALI number that has not been set reads as -1.
    EXPECT_EQ(dali.daliNumber(), -1);
    dali.setDaliNumber(0x7001);
    EXPECT_EQ(dali.daliNumber(), 0x7001);
    EXPECT_EQ(dali.leadingNumber(), 0x7001);
    // Kind 56 also keeps a DALI number, and 123456 shows that it is not cut to 16 bits.
    dali.setActionKind(56);
    dali.setDaliNumber(123456);
    EXPECT_EQ(dali.daliNumber(), 123456);
    // Kind 55 is not a DALI kind, so the number reads as -1 even right after it was set.
    dali.setActionKind(55);
    dali.setDaliNumber(5);
    EXPECT_EQ(dali.daliNumber(), -1);
}

TEST(TriggerActionTest, KindSets)
{
    // Each set spelled out, checked over every kind and a little beyond.
    struct Set
    {
        const char *name;
        bool (*holds)(qint32);
        std::set<qint32> kinds;
    };
    // Both ends belong to the range: range(24, 28) gives five kinds.
    const auto range = [](qint32 first, qint32 last) {
        std::set<qint32> kinds;
        for (qint32 kind = first; kind <= last; ++kind)
            kinds.insert(kind);
        return kinds;
    };
    const auto join = [](std::initializer_list<std::set<qint32>> parts) {
        std::set<qint32> kinds;
        for (const auto &part : parts)
            kinds.insert(part.begin(), part.end());
        return kinds;
    };
    const Set sets[] = {
        {"remote number", TriggerAction::isRemoteNumberKind, join({range(31, 37), {53}})},
        {"DALI", TriggerAction::isDaliKind, join({range(24, 28), {40, 56}})},
        {"network message", TriggerAction::isNetworkMessageKind, {21, 39, 52}},
        {"serial port", TriggerAction::isSerialPortKind, {51}},
        {"I/O module", TriggerAction::isIoModuleKind, {46}},
        {"programme control", TriggerAction::isProgrammeControlKind, join({range(13, 17), {44}})},
        {"serial send", TriggerAction::isSerialSendKind, {20, 21, 31, 32, 33, 53}},
        {"local", TriggerAction::isLocalKind,
         join({range(0, 9), {11}, range(13, 19), range(24, 28), range(40, 44), {46, 50, 56}})},
        {"offered", TriggerAction::isOfferedKind,
         join({{0, 1, 2, 4, 5, 8, 9, 10},
               range(13, 18),
               {21},
               range(23, 28),
               range(30, 46),
               {49, 50, 51, 53},
               {56, 57, 58}})},
    };
    for (const Set &set : sets) {
        // Starts below 0 and goes past 58, the highest kind in the sets, so a predicate with an
        // open end would fail.
        for (qint32 kind = -2; kind <= 64; ++kind)
            EXPECT_EQ(set.holds(kind), set.kinds.contains(kind)) << set.name << " " << kind;
    }
}

// Picks pairs close to the limits of a family. 24 and 56 are both DALI kinds and still not of one
// family, and neither are the neighbours 17 and 18.
TEST(TriggerActionTest, KindPredicates)
{
    EXPECT_TRUE(TriggerAction::isSameFamily(0, 9));
    EXPECT_FALSE(TriggerAction::isSameFamily(3, 9));
    EXPECT_TRUE(TriggerAction::isSameFamily(24, 40));
    EXPECT_FALSE(TriggerAction::isSameFamily(24, 56));
    EXPECT_TRUE(TriggerAction::isSameFamily(44, 45));
    EXPECT_TRUE(TriggerAction::isSameFamily(41, 43));
    EXPECT_FALSE(TriggerAction::isSameFamily(17, 18));

    // The answer depends on the kind as well as the second argument: 100 counts as set for 29 but
    // not for 20 or 37, and 255 counts for 22 but not for 31.
    EXPECT_TRUE(TriggerAction::isRemoteDeviceSet(53, 101));
    EXPECT_FALSE(TriggerAction::isRemoteDeviceSet(31, 255));
    EXPECT_FALSE(TriggerAction::isRemoteDeviceSet(37, 100));
    EXPECT_TRUE(TriggerAction::isRemoteDeviceSet(22, 255));
    EXPECT_FALSE(TriggerAction::isRemoteDeviceSet(20, 100));
    EXPECT_TRUE(TriggerAction::isRemoteDeviceSet(29, 100));
    EXPECT_FALSE(TriggerAction::isRemoteDeviceSet(57, 101));

    EXPECT_TRUE(TriggerAction::isDaliKind(56));
    EXPECT_FALSE(TriggerAction::isDaliKind(29));
    EXPECT_TRUE(TriggerAction::isRemoteNumberKind(53));
    EXPECT_FALSE(TriggerAction::isRemoteNumberKind(57));

    SixNumbers numbers;
    EXPECT_FALSE(numbers.isSet());
    // A stored 0 counts as set, so an unused number cannot be 0. Writing one of the six is enough.
    numbers.numbers[5] = 0;
    EXPECT_TRUE(numbers.isSet());
    EXPECT_FALSE(numbers == SixNumbers());
}

TEST(TriggerActionTest, IoModuleDataAndClone)
{
    TriggerAction action;
    action.setOwnerTriggerId(9);
    // Choosing kind 46 creates the module data, so it has to come before the instance id is set.
    action.setActionKind(46);
    ASSERT_TRUE(action.data().payload().ioModuleData);
    action.setIoModuleInstanceId(12);
    action.data().setNumbers({1, 2, 3});
    action.setObjectId(4);
    const std::unique_ptr<Archive::ObjectBase> object = action.clone();
    // The clone stays owned by the base pointer. A cast to a reference throws if the type is
    // wrong, so no null check is needed.
    auto &copy = dynamic_cast<TriggerAction &>(*object);
    // The copy does not take over the object id 4. It still compares equal, so equality leaves the
    // object id out.
    EXPECT_EQ(copy.getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(copy == action);
    EXPECT_EQ(copy.getOwnerTriggerId(), 9);
    EXPECT_EQ(copy.data().numbers(), (std::vector<qint32>{1, 2, 3}));
    // The module data is held by pointer, so the clone needs its own; with a shared one, the 13
    // set below would show in the original as well.
    EXPECT_NE(copy.data().payload().ioModuleData, action.data().payload().ioModuleData);
    copy.setIoModuleInstanceId(13);
    EXPECT_EQ(action.ioModuleInstanceId(), 12);
    // Changing to a kind without module data releases it.
    action.setActionKind(45);
    EXPECT_FALSE(action.data().payload().ioModuleData);
}

// A kind with no entry in the table is read as the bare opening and keeps its number, up to the
// byte limit of 255. Writing it gives the same bytes, so reading and writing such an action loses
// nothing of the opening.
TEST(TriggerActionTest, KindsOutsideTheTableStoreNoPayload)
{
    for (quint8 kind : {6, 7, 12, 54, 55, 59, 60, 255}) {
        SCOPED_TRACE(kind);
        const auto action =
            OrvelloTest::readObjectBody<TriggerAction>(StreamForm::Binary, actionOpening(kind).bytes(), 780);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->actionKind(), kind);
        EXPECT_EQ(written(*action), actionOpening(kind).bytes());
    }
}

} // namespace
