/*
 * Tests how DALI ballasts and the monitoring state that holds them are stored, compared and turned
 * into status text. Filled values from builder functions are written and read back in both stream
 * forms. Other tests put the stored bytes together by hand, so that a mistake shared by writer and
 * reader still shows. For these, stateBody writes the head, a callback fills the slots, and an
 * output stream supplies the schedules and the fields after them.
 */
#include "forvane/dali/dali_monitoring.h"

#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Forvane;
using namespace Forvane::DaliMonitoring;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// The initialiser runs before main starts the tests, so the types are registered whichever test
// runs first or alone.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

DateTime someDate(int day)
{
    DateTime value;
    value.year = 24;
    value.month = 2;
    value.day = quint8(day);
    value.hours = 10;
    value.minutes = 20;
    value.seconds = 30;
    value.weekday = 1;
    return value;
}

// The number fields get distinct values, so that two of them swapped in the stream would fail the
// comparison. 0x1234 and 0xFEDC fill both bytes, which shows up a lost high byte.
std::unique_ptr<EmergencyBallastData> emergency()
{
    auto ballast = std::make_unique<EmergencyBallastData>();
    ballast->setCommError(true);
    ballast->date1 = someDate(3);
    ballast->testInfo = 0x45;
    ballast->testState = 0x0A;
    ballast->value1 = true;
    ballast->value2 = 2;
    ballast->value3 = 0x1234;
    ballast->value4 = 4;
    ballast->value5 = 0xFEDC;
    ballast->value6 = 6;
    return ballast;
}

MonitoringState filledState()
{
    MonitoringState state;
    // Slots 0, 5 and 63 cover both ends of the table and one place inside it; the others stay
    // null. Each ballast is moved into the state, which then owns it.
    state.setBallast(0, std::make_unique<BallastData>());
    state.setBallast(5, emergency());
    auto broken = std::make_unique<BallastData>();
    broken->setCommError(true);
    state.setBallast(63, std::move(broken));
    state.indexSet1 = {1, 200};
    state.indexSet2 = {7};
    state.flag1 = true;
    state.flag3 = true;
    state.schedule2.setDaily(9);
    state.date4 = someDate(10);
    state.byte1 = 1;
    state.byte2 = 2;
    state.byte3 = 3;
    state.byte4 = 4;
    state.date5 = someDate(20);
    state.dateList = {someDate(1), DateTime(), someDate(2)};
    return state;
}

class DaliMonitoringRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliMonitoringRoundTrip, BallastsAndState)
{
    OrvelloTest::expectRoundTrip(GetParam(), BallastData());
    OrvelloTest::expectRoundTrip(GetParam(), EmergencyBallastData());
    OrvelloTest::expectRoundTrip(GetParam(), *emergency());
    OrvelloTest::expectRoundTrip(GetParam(), MonitoringState());
    const std::unique_ptr<MonitoringState> copy = OrvelloTest::expectRoundTrip(GetParam(), filledState());
    ASSERT_TRUE(copy);
    // Slot 63 counts as plain in spite of its communication error, and slot 5 must come back as
    // the emergency type, not as its base.
    EXPECT_EQ(copy->ballastsOfKind(0), (std::set<quint8>{0, 63}));
    EXPECT_EQ(copy->ballastsOfKind(1), (std::set<quint8>{5}));
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliMonitoringRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(DaliMonitoringTest, BallastsAreMadeFromTheirCodes)
{
    // Code 214 makes no object and throws. The casts below are to references, so a wrong type
    // throws std::bad_cast instead of giving a null pointer.
    EXPECT_THROW(TypeRegistry::createObject(214), std::runtime_error);
    EXPECT_EQ(dynamic_cast<BallastData &>(*TypeRegistry::createObject(215)).kind(), 0);
    EXPECT_EQ(dynamic_cast<EmergencyBallastData &>(*TypeRegistry::createObject(216)).kind(), 1);
}

TEST(DaliMonitoringTest, StatusTextsOfTheBallast)
{
    struct Case
    {
        bool commError;
        quint8 status;
        const char *base;
    };
    // Status bits add their texts in a fixed order: 0x09 is 0x01 plus 0x08 and gives two texts
    // joined by a comma. 0x20 has no text, so 0xFF yields seven for its eight bits. A
    // communication error replaces them all, even with 0xFF set.
    const Case cases[] = {
        {false, 0x00, ""},
        {true, 0xFF, "Communication Error"},
        {false, 0x01, "Control Gear Fault"},
        {false, 0x09, "Control Gear Fault, Arc Power Outside Limits"},
        {false, 0x20, ""},
        {false, 0xFF,
         "Control Gear Fault, Lamp Failure, Arc Power On, Arc Power Outside Limits, Fade Running, Missing Short "
         "Address, Awaiting Arc Power Command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.status));
        BallastData plain;
        plain.setCommError(c.commError);
        plain.setStatus(c.status);
        const QString base = QString::fromLatin1(c.base);
        EXPECT_EQ(plain.statusText(), base.isEmpty() ? QStringLiteral("OK") : base);
        // The emergency ballast starts from the same text.
        EmergencyBallastData emergencyBallast;
        emergencyBallast.setCommError(c.commError);
        emergencyBallast.setStatus(c.status);
        EXPECT_EQ(emergencyBallast.statusText(), base.isEmpty() ? QStringLiteral("OK") : base);
    }
    // No constructor sets the status: a new ballast shows no fault.
    EXPECT_EQ(BallastData().getStatus(), 0);
    EXPECT_EQ(BallastData().statusText(), QStringLiteral("OK"));
}

TEST(DaliMonitoringTest, EmergencyStatusTestKindAndFailureTexts)
{
    struct Case
    {
        quint8 status;
        quint8 testState;
        quint8 emergencyMode;
        const char *text;
    };
    // The low two bits of testState name the running test, and the function test wins: 0x03 names
    // just that one. 0x0C adds both pending texts. In emergencyMode 0x04 decides, as 0xFB, every
    // bit but that one, still reads OK. In the last row a running function test leaves out
    // Emergency, while the lamp failure stays.
    const Case cases[] = {
        {0, 0x03, 0, "Function Test Running"},
        {0, 0x02, 0, "Duration Test Running"},
        {0, 0x0C, 0, "Function Test Pending, Duration Test Pending"},
        {0, 0x0E, 0, "Duration Test Running, Function Test Pending, Duration Test Pending"},
        {0, 0x00, 0x04, "Emergency"},
        {0, 0x00, 0xFB, "OK"},
        {0x02, 0x00, 0, "Lamp Failure"},
        {0x02, 0x00, 0x04, "Lamp Failure, Emergency"},
        {0x02, 0x01, 0x04, "Lamp Failure, Function Test Running"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EmergencyBallastData ballast;
        ballast.setStatus(c.status);
        ballast.testState = c.testState;
        ballast.emergencyMode = c.emergencyMode;
        EXPECT_EQ(ballast.statusText(), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(EmergencyBallastData().emergencyMode, 0);

    // The low two bits of testInfo give the kind and bits 2 to 6 the failures. In 0xA2, binary
    // 10100010, the low bits 10 mean Duration and bit 5 means Lamp, while bit 7 adds no text.
    const struct
    {
        quint8 testInfo;
        const char *kind;
        const char *failures;
    } infos[] = {
        {0x00, "Unknown", ""},
        {0x05, "Function", "Circuit"},
        {0x06, "Duration", "Circuit"},
        {0x03, "Function/Duration", ""},
        {0x7C, "Unknown", "Circuit, Battery Duration, Battery, Lamp, Unit"},
        {0xA2, "Duration", "Lamp"},
    };
    for (const auto &info : infos) {
        SCOPED_TRACE(int(info.testInfo));
        EmergencyBallastData ballast;
        ballast.testInfo = info.testInfo;
        EXPECT_EQ(ballast.testKindText(), QString::fromLatin1(info.kind));
        EXPECT_EQ(ballast.failureText(), QString::fromLatin1(info.failures));
    }
}

// The state's body from its ballast vector on, as written by hand.
QByteArray stateBody(quint32 count, const std::function<void(RawBody &, quint32)> &slot)
{
    // The callback gets the slot numbers in rising order and must write one whole slot each time,
    // a Null tag or an object. A byte too many or too few would shift the later fields.
    RawBody body = RawBody().tag(TypeCode::DaliMonitoringValue).tag(TypeCode::Vector).put(count);
    for (quint32 i = 0; i < count; ++i)
        slot(body, i);
    // The first set is empty and the second holds the single byte 9. Finding that 9 and the true
    // second flag shows that a reader is still in step.
    body.tag(TypeCode::Set).put(quint32(0)).tag(TypeCode::Set).put(quint32(1)).put(quint8(9));
    body.put(false).put(true);
    const QByteArray schedules = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.write(DaliTestSchedule());
        out.write(DaliTestSchedule());
        for (int i = 0; i < 4; ++i)
            out.write(DateTime());
        out.writeUInt8(1).writeUInt8(2).writeUInt8(3).writeBool(false).writeUInt8(4).write(DateTime());
        out.beginTag(TypeCode::List, true).writeUInt32(0).endTag(TypeCode::List);
    });
    return body.bytes() + schedules;
}

void putDate(RawBody &body)
{
    body.tag(35);
    for (int i = 0; i < 7; ++i)
        body.put(quint8(255));
}

TEST(DaliMonitoringTest, SlotsMixingNullPlainAndEmergencyBallasts)
{
    const QByteArray body = stateBody(4, [](RawBody &b, quint32 i) {
        switch (i) {
        case 0: b.tag(TypeCode::Null); break;
        case 1: b.tag(TypeCode::DaliMonitoringBallastData).put(true); break;
        case 2:
            // The communication flag of the base comes first, then two dates and the emergency
            // fields. Widths matter: the 3 and the 5 take two bytes each, and a single byte there
            // would displace value6.
            b.tag(TypeCode::DaliMonitoringEmergencyBallastData).put(false);
            putDate(b);
            putDate(b);
            b.put(quint8(3))
                .put(quint8(1))
                .put(true)
                .put(quint8(2))
                .put(quint16(3))
                .put(quint8(4))
                .put(quint16(5))
                .put(quint8(6));
            break;
        default: b.tag(TypeCode::Null);
        }
    });
    const MonitoringState state = OrvelloTest::readRecordAt<MonitoringState>(body, 780);
    EXPECT_EQ(state.ballast(0), nullptr);
    ASSERT_NE(state.ballast(1), nullptr);
    EXPECT_EQ(state.ballast(1)->kind(), 0);
    EXPECT_EQ(state.ballast(1)->statusText(), QStringLiteral("Communication Error"));
    const auto *emergencyBallast = dynamic_cast<const EmergencyBallastData *>(state.ballast(2));
    ASSERT_NE(emergencyBallast, nullptr);
    EXPECT_EQ(emergencyBallast->testInfo, 3);
    EXPECT_EQ(emergencyBallast->testState, 1);
    EXPECT_EQ(emergencyBallast->value5, 5);
    EXPECT_EQ(emergencyBallast->value6, 6);
    for (std::size_t i = 3; i < MonitoringState::slotCount; ++i)
        EXPECT_EQ(state.ballast(i), nullptr) << i;
    EXPECT_EQ(state.indexSet2, (std::set<quint8>{9}));
    EXPECT_TRUE(state.flag2);
    EXPECT_EQ(state.byte3, 3);
    EXPECT_EQ(state.byte4, 4);
}

TEST(DaliMonitoringTest, SlotsBeyond64AreReadAndDropped)
{
    const QByteArray body = stateBody(70, [](RawBody &b, quint32 i) {
        // Of the three ballasts only the one in slot 63 gets a true flag, so the check on
        // getCommError would fail if slot 64 or 69 landed in its place.
        if (i == 63 || i == 64 || i == 69)
            b.tag(TypeCode::DaliMonitoringBallastData).put(i == 63);
        else
            b.tag(TypeCode::Null);
    });
    const MonitoringState state = OrvelloTest::readRecordAt<MonitoringState>(body, 780);
    ASSERT_NE(state.ballast(63), nullptr);
    EXPECT_TRUE(state.ballast(63)->getCommError());
    EXPECT_EQ(state.ballastsOfKind(0), (std::set<quint8>{63}));
    EXPECT_EQ(state.ballast(64), nullptr);
    EXPECT_EQ(state.byte1, 1) << "the fields after the slots are read in place";
}

TEST(DaliMonitoringTest, NewStateWrites64NullSlots)
{
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(MonitoringState()); });
    RawBody expected = RawBody().tag(TypeCode::DaliMonitoringValue).tag(TypeCode::Vector).put(quint32(64));
    for (int i = 0; i < 64; ++i)
        expected.tag(TypeCode::Null);
    EXPECT_TRUE(body.startsWith(expected.bytes()));
    // A tag takes two bytes. Finding the Set tag straight after the 64th Null shows that no more
    // slots follow.
    EXPECT_EQ(body.mid(expected.bytes().size(), 2), RawBody().tag(TypeCode::Set).bytes());
}

TEST(DaliMonitoringTest, CopiesOwnTheirBallasts)
{
    MonitoringState state = filledState();
    MonitoringState copy = state;
    EXPECT_TRUE(copy == state);
    // Equal states with different pointers mean that copying clones the ballasts and that
    // comparison looks at their contents.
    EXPECT_NE(copy.ballast(5), state.ballast(5));
    state.setBallast(5, nullptr);
    // Index 99 lies past the last slot, and the call has to return without throwing.
    state.setBallast(99, std::make_unique<BallastData>());
    EXPECT_FALSE(copy == state);
    EXPECT_EQ(copy.ballastsOfKind(1), (std::set<quint8>{5}));
    // A plain ballast differs from an emergency one with the same base.
    MonitoringState plain;
    plain.setBallast(1, std::make_unique<BallastData>());
    MonitoringState urgent;
    urgent.setBallast(1, std::make_unique<EmergencyBallastData>());
    EXPECT_FALSE(plain == urgent);
}

} // namespace
