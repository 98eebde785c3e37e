/*
 * Checks MIDI messages held as a type, a channel and data bytes, and the show control numbers and
 * commands carried in system exclusive messages. Messages are built, then turned into wire bytes,
 * text or stored form, or taken from an input queue or parsed back into fields. For System
 * messages the channel holds the sub-status; 0 is exclusive, and its closing 0xF7 is added on
 * output, not kept in the data. Show control numbers are fixed-point: the whole part sits above
 * the low 16 bits, which count ten-thousandths.
 */
#include "forvane/triggers/midi_message.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using Bytes = std::vector<quint8>;

TEST(MidiMessageTest, WireBytesFollowTheStatusLayout)
{
    struct Case
    {
        MidiMessage message;
        Bytes wire;
    };
    // The status byte carries the type in its high half and the channel in its low half, so
    // ControlChange on channel 9 gives 0xB0 + 9 = 0xB9. Channels count from 0 here, which makes 15
    // the last one that fits.
    const std::vector<Case> cases = {
        {MidiMessage(MidiMessage::NoteOff, 0, {60, 0}), {0x80, 60, 0}},
        {MidiMessage(MidiMessage::NoteOn, 0, {60, 100}), {0x90, 0x3C, 0x64}},
        {MidiMessage(MidiMessage::NoteOn, 15, {60, 100}), {0x9F, 0x3C, 0x64}},
        {MidiMessage(MidiMessage::Aftertouch, 2, {60, 5}), {0xA2, 60, 5}},
        {MidiMessage(MidiMessage::ControlChange, 9, {7, 127}), {0xB9, 7, 127}},
        {MidiMessage(MidiMessage::ProgramChange, 1, {42}), {0xC1, 42}},
        {MidiMessage(MidiMessage::ChannelPressure, 4, {64}), {0xD4, 64}},
        {MidiMessage(MidiMessage::PitchWheel, 0, {0x00, 0x40}), {0xE0, 0x00, 0x40}},
        {MidiMessage(MidiMessage::System, 0, {0x7E}), {0xF0, 0x7E, 0xF7}},
        {MidiMessage(MidiMessage::System, 1, {0x25}), {0xF1, 0x25}},
        {MidiMessage(MidiMessage::System, 2, {0x10, 0x02}), {0xF2, 0x10, 0x02}},
        {MidiMessage(MidiMessage::System, 8), {0xF8}},
        {MidiMessage(MidiMessage::NoType, 0, {1}), {0xFF, 1}},
        // A pattern for any channel is not a message that can be sent.
        {MidiMessage(MidiMessage::NoteOn, MidiMessage::anyChannel, {60, 100}), {}},
        {MidiMessage(MidiMessage::System, 16), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.describe());
        EXPECT_EQ(c.message.toBytes(), c.wire);
    }
}

TEST(MidiMessageTest, WireBytesStopAtTheCapacity)
{
    const MidiMessage four(MidiMessage::ControlChange, 0, {1, 2, 3, 4});
    std::array<quint8, 8> buffer{};
    EXPECT_EQ(four.toBytes(nullptr, 8), 0);
    // A capacity of 2 is refused outright and leaves the buffer untouched, rather than sending a
    // status byte without data.
    EXPECT_EQ(four.toBytes(buffer.data(), 2), 0);
    EXPECT_EQ(buffer[0], 0);
    // One place is held back even though this type has no closing byte: capacity 3 gives the
    // status and one data byte, so the result is 2.
    EXPECT_EQ(four.toBytes(buffer.data(), 3), 2);
    EXPECT_EQ(buffer[0], 0xB0);
    EXPECT_EQ(buffer[1], 1);

    const MidiMessage exclusive(MidiMessage::System, 0, {0x7E, 0x7F});
    buffer.fill(0);
    // Here the held-back place takes 0xF7. The data is cut to its first byte so that the message
    // still ends properly.
    ASSERT_EQ(exclusive.toBytes(buffer.data(), 3), 3);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0xF0, 0x7E, 0xF7}));
}

TEST(MidiMessageTest, Descriptions)
{
    struct Case
    {
        MidiMessage message;
        std::string text;
    };
    // Channels are printed from 1, so 0 reads as Channel 1 and the any-channel value 255 as
    // Channel 256. The System sub-status is printed unchanged. An invalid message shows its bytes
    // but no channel, and a type number outside the known ones reads Unmatched.
    const std::vector<Case> cases = {
        {MidiMessage(), "Status: Invalid"},
        {MidiMessage(MidiMessage::NoType, 3, {1}), "Status: Invalid 0x01"},
        {MidiMessage(MidiMessage::NoteOn, 0, {60, 100}), "Status: Note On, Channel 1: 0x3c 0x64"},
        {MidiMessage(MidiMessage::NoteOff, 15, {}), "Status: Note Off, Channel 16:"},
        {MidiMessage(MidiMessage::Aftertouch, 1, {0xAB}), "Status: Aftertouch, Channel 2: 0xab"},
        {MidiMessage(MidiMessage::ControlChange, 0, {}), "Status: Control Change, Channel 1:"},
        {MidiMessage(MidiMessage::ProgramChange, 0, {}), "Status: Program Change, Channel 1:"},
        {MidiMessage(MidiMessage::ChannelPressure, 0, {}), "Status: Channel Pressure, Channel 1:"},
        {MidiMessage(MidiMessage::PitchWheel, MidiMessage::anyChannel, {}), "Status: Pitch Wheel, Channel 256:"},
        {MidiMessage(MidiMessage::System, 0, {0x7E}), "Status: Extended 0: 0x7e 0xf7"},
        {MidiMessage(MidiMessage::System, 1, {0x5A}), "Status: Extended 1: 0x5a"},
        {MidiMessage(MidiMessage::System, 8, {}), "Status: Extended 8:"},
        {MidiMessage(9, 0, {}), "Status: Unmatched, Channel 1:"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.message.describe(), c.text);
}

TEST(MidiMessageTest, DescriptionIsCutAndEnded)
{
    const MidiMessage message(MidiMessage::NoteOn, 0, {60, 100});
    // Two characters longer than the size passed below, so that a write past the limit would
    // overwrite a '#'.
    std::array<char, 12> buffer;
    buffer.fill('#');
    // Size 10 leaves room for nine characters and the ending zero.
    message.describe(buffer.data(), 10);
    EXPECT_STREQ(buffer.data(), "Status: N");
    EXPECT_EQ(buffer[10], '#');
    message.describe(buffer.data(), 1);
    EXPECT_STREQ(buffer.data(), "");
    // Size 0 leaves no room even for the ending zero; this call and the one with a null buffer
    // must simply return.
    message.describe(buffer.data(), 0);
    message.describe(nullptr, 10);
}

TEST(MidiMessageTest, HeaderMatchAndEquality)
{
    const MidiMessage anyNoteOn(MidiMessage::NoteOn, MidiMessage::anyChannel, {60});
    const MidiMessage noteOn3(MidiMessage::NoteOn, 3, {60});
    const MidiMessage noteOn4(MidiMessage::NoteOn, 4, {61});
    // The any-channel value works on either side of the comparison.
    EXPECT_TRUE(anyNoteOn.matchesHeader(noteOn3));
    EXPECT_TRUE(noteOn3.matchesHeader(anyNoteOn));
    EXPECT_FALSE(noteOn3.matchesHeader(noteOn4));
    // The header is type and channel alone; differing data does not matter.
    EXPECT_TRUE(noteOn4.matchesHeader(MidiMessage(MidiMessage::NoteOn, 4, {})));
    EXPECT_FALSE(anyNoteOn.matchesHeader(MidiMessage(MidiMessage::NoteOff, 3, {60})));
    // A system pattern never matches another sub-status.
    EXPECT_FALSE(MidiMessage(MidiMessage::System, 0).matchesHeader(MidiMessage(MidiMessage::System, 1)));
    EXPECT_TRUE(MidiMessage(MidiMessage::System, 2).matchesHeader(MidiMessage(MidiMessage::System, 2, {1})));

    // Equality uses the same channel rule as the header match and adds the data. Equal messages
    // can therefore have different stored channels, which matters to code that sorts or hashes
    // them.
    EXPECT_EQ(noteOn3, anyNoteOn);
    EXPECT_NE(noteOn3, MidiMessage(MidiMessage::NoteOn, 3, {60, 0}));
    EXPECT_NE(noteOn3, MidiMessage(MidiMessage::NoteOn, 5, {60}));
    // For System messages 255 is an ordinary sub-status, not a wildcard.
    EXPECT_NE(MidiMessage(MidiMessage::System, 255), MidiMessage(MidiMessage::System, 1));
}

TEST(MidiMessageTest, HighDataByte)
{
    EXPECT_FALSE(MidiMessage().hasHighDataByte());
    EXPECT_FALSE(MidiMessage(MidiMessage::NoteOn, 0, {0x7F, 0}).hasHighDataByte());
    // Data bytes go up to 0x7F; one from 0x80 on is reported wherever it stands, here in second
    // place.
    EXPECT_TRUE(MidiMessage(MidiMessage::NoteOn, 0, {0x10, 0x80}).hasHighDataByte());
}

TEST(MidiMessageTest, SetReplacesEverything)
{
    MidiMessage message(MidiMessage::System, 0, {1, 2, 3});
    const std::array<quint8, 2> bytes = {9, 8};
    message.set(MidiMessage::ControlChange, 2, bytes.data(), 2);
    EXPECT_EQ(message, MidiMessage(MidiMessage::ControlChange, 2, {9, 8}));
    // A null pointer is accepted along with length 0 and empties the data.
    message.set(MidiMessage::NoteOff, 1, nullptr, 0);
    EXPECT_TRUE(message.getData().empty());
}

TEST(MidiMessageTest, TakeFromQueue)
{
    MidiInputQueue queue;
    // A message that wraps round the end of the ring.
    queue.readIndex = MidiInputQueue::capacity - 1;
    queue.writeIndex = 2;
    queue.ring[MidiInputQueue::capacity - 1] = 0x93;
    queue.ring[0] = 0x3C;
    queue.ring[1] = 0x40;
    queue.count = 3;

    MidiMessage message(MidiMessage::System, 0, {1});
    message.takeFromQueue(queue);
    EXPECT_EQ(message.getType(), MidiMessage::NoteOn);
    EXPECT_EQ(message.getChannel(), 3);
    EXPECT_EQ(message.getData(), (Bytes{0x3C, 0x40}));
    // The whole queue is used up and both indexes return to 0, which is why the next message can
    // be placed at ring[0].
    EXPECT_EQ(queue.count.load(), 0u);
    EXPECT_EQ(queue.readIndex, 0u);
    EXPECT_EQ(queue.writeIndex, 0u);

    queue.ring[0] = 0xF8;
    // Only the count is raised and writeIndex stays 0, so the length has to come from the count.
    queue.count = 1;
    message.takeFromQueue(queue);
    EXPECT_EQ(message, MidiMessage(MidiMessage::System, 8));

    // An empty queue does not leave the previous message in place; the type becomes NoType.
    message.takeFromQueue(queue);
    EXPECT_EQ(message.getType(), MidiMessage::NoType);
}

TEST(MidiMessageTest, TimeCode)
{
    MidiMessage full;
    full.makeTimecodeFullFrame(0x7F, 3, 23, 59, 58, 29);
    // Rate and hours share a byte, with the rate from bit 5 up: 3 * 32 + 23 = 119, still below
    // 0x80 as a data byte must be.
    EXPECT_EQ(full.toBytes(), (Bytes{0xF0, 0x7F, 0x7F, 0x01, 0x01, 3 * 32 + 23, 59, 58, 29, 0xF7}));
    full.makeTimecodeFullFrame(1, 0, 1, 2, 3, 4);
    EXPECT_EQ(full.toBytes(), (Bytes{0xF0, 0x7F, 0x01, 0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0xF7}));

    MidiMessage quarter(MidiMessage::NoteOn, 0, {1, 2});
    // Starts as a note with two data bytes to show that type, channel and data are all replaced.
    quarter.makeTimecodeQuarterFrame(5, 0xA);
    // The piece number goes in the high half and the value in the low half, so 5 and 0xA make
    // 0x5A.
    EXPECT_EQ(quarter.toBytes(), (Bytes{0xF1, 0x5A}));
    quarter.makeTimecodeQuarterFrame(7, 1);
    EXPECT_EQ(quarter.toBytes(), (Bytes{0xF1, 0x71}));
}

TEST(ShowControlNumberTest, TextAndDoubles)
{
    struct Case
    {
        qint32 value;
        const char *text;
    };
    // The fraction has four digits, with leading zeros kept and trailing ones dropped: 500 reads
    // .05 and 5000 reads .5. A zero fraction leaves out the point as well.
    for (const Case &c : {Case{12 << 16, "12"}, Case{65536 + 500, "1.05"}, Case{2500, "0.25"},
                          Case{65536 + 2345, "1.2345"}, Case{(3 << 16) + 5000, "3.5"}, Case{0, "0"}})
        EXPECT_EQ(formatShowControlNumber(c.value), c.text);

    EXPECT_EQ(showControlNumberFromDouble(1.05), 65536 + 500);
    // Digits past the fourth are cut, not rounded; rounding would give 2346.
    EXPECT_EQ(showControlNumberFromDouble(1.23456), 65536 + 2345);
    EXPECT_EQ(showControlNumberFromDouble(12.0), 12 << 16);
    EXPECT_DOUBLE_EQ(showControlNumberToDouble(65536 + 5000), 1.5);
    EXPECT_DOUBLE_EQ(showControlNumberToDouble(12 << 16), 12.0);
}

TEST(ShowControlNumberTest, Parse)
{
    struct Case
    {
        // Texts containing a zero byte are given with their length, since a plain literal would
        // end there. The literals are split so that a digit after \0 is not taken into the escape.
        std::string text;
        bool ok;
        qint32 number;
        // Where reading stops: at a second point or a zero byte, which are not consumed. In
        // 1.23456 the fifth decimal is consumed without counting, so the end is 7.
        std::size_t end;
    };
    const std::vector<Case> cases = {
        {"1.05", true, 65536 + 500, 4},
        {"1.23456", true, 65536 + 2345, 7},
        {"12", true, 12 << 16, 2},
        {".5", true, 5000, 2},
        {"1.5.2", true, 65536 + 5000, 3},
        {std::string("7\0"
                     "8",
                     3),
         true, 7 << 16, 1},
        {"", true, 0, 0},
        {std::string("\0"
                     "1",
                     2),
         false, 0, 0},
        {"1a", false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const MidiMessage message(MidiMessage::System, 0, Bytes(c.text.begin(), c.text.end()));
        std::size_t position = 0;
        // Starts at a value no case expects, so that the 0 for empty text must really have been
        // written.
        qint32 number = -5;
        EXPECT_EQ(parseShowControlNumber(message, position, number), c.ok);
        // After a failure neither the number nor the position is checked, so callers should not
        // rely on them.
        if (c.ok) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(position, c.end);
        }
    }
}

TEST(MidiShowControlTest, BuiltAndParsed)
{
    struct Case
    {
        quint8 command;
        ShowControlNumber number;
        ShowControlNumber list;
        Bytes fields;
        // What a GO carries as its list; other commands carry none.
        ShowControlNumber parsedList;
    };
    const ShowControlNumber none;
    // Becomes a single byte, with the middle argument stored less one: 0x80 + 0x40 + (3 - 1) * 8 +
    // 5 = 0xD5. The high bit sets it apart from the digits and point of an ordinary number.
    const ShowControlNumber special = ShowControlNumber::ofSpecial(0x40, 3, 5);
    const std::vector<Case> cases = {
        {MidiMessage::Go,
         ShowControlNumber::ofValue(3 << 16),
         ShowControlNumber::ofValue(1 << 16),
         {'3', 0x00, '1'},
         ShowControlNumber::ofValue(1 << 16)},
        {MidiMessage::Go,
         ShowControlNumber::ofValue(65536 + 500),
         special,
         {'1', '.', '0', '5', 0x00, 0x80 + 0x40 + 2 * 8 + 5},
         special},
        {MidiMessage::Stop,
         ShowControlNumber::ofValue(65536 + 2345),
         ShowControlNumber::ofValue(9 << 16),
         {'1', '.', '2', '3', '4', '5'},
         none},
        {MidiMessage::Resume, special, none, {0xD5}, none},
        {MidiMessage::GoOff, ShowControlNumber::ofValue(12 << 16), none, {'1', '2'}, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.command));
        MidiMessage message;
        message.makeShowControl(0x11, 0x01, c.command, c.number, c.list);
        // These five bytes precede the fields, with the device second and the format fourth. A
        // zero byte separates number and list; the Stop case is handed list 9, yet neither
        // separator nor list is written.
        Bytes expected = {0x7F, 0x11, 0x02, 0x01, c.command};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(message.getData(), expected);
        EXPECT_TRUE(message.isSystemExclusive());

        quint8 device = 0;
        quint8 format = 0;
        quint8 command = 0;
        ShowControlNumber number;
        ShowControlNumber list;
        ASSERT_TRUE(message.parseShowControl(device, format, command, number, list));
        EXPECT_EQ(device, 0x11);
        EXPECT_EQ(format, 0x01);
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(list, c.parsedList);
    }
}

TEST(MidiShowControlTest, ParseEdges)
{
    const auto parse = [](const Bytes &data, ShowControlNumber *number = nullptr, ShowControlNumber *list = nullptr) {
        const MidiMessage message(MidiMessage::System, 0, data);
        quint8 device = 0;
        quint8 format = 0;
        quint8 command = 0;
        ShowControlNumber n;
        ShowControlNumber l;
        const bool ok = message.parseShowControl(device, format, command, n, l);
        if (number)
            *number = n;
        if (list)
            *list = l;
        return ok;
    };
    // A command without any number is still valid.
    EXPECT_TRUE(parse({0x7F, 0, 0x02, 0x01, MidiMessage::Go}));
    // Each refused message has one thing wrong: the first byte, the third byte, the command, a
    // missing command, an empty number before a separator, or a letter in the list.
    EXPECT_FALSE(parse({0x7E, 0, 0x02, 0x01, MidiMessage::Go, '1'}));
    EXPECT_FALSE(parse({0x7F, 0, 0x01, 0x01, MidiMessage::Go, '1'}));
    EXPECT_FALSE(parse({0x7F, 0, 0x02, 0x01, 4, '1'}));
    EXPECT_FALSE(parse({0x7F, 0, 0x02, 0x01}));
    EXPECT_FALSE(parse({0x7F, 0, 0x02, 0x01, MidiMessage::Go, 0x00, '1'}));
    EXPECT_FALSE(parse({0x7F, 0, 0x02, 0x01, MidiMessage::Go, '1', 0x00, 'x'}));

    // Separators are skipped, and a third field is read over.
    ShowControlNumber number;
    ShowControlNumber list;
    // The doubled zero between 4 and 2 does not produce an empty list, and the 9 changes neither
    // result.
    EXPECT_TRUE(parse({0x7F, 0, 0x02, 0x01, MidiMessage::Go, '4', 0x00, 0x00, '2', 0x00, '9', 0x00}, &number, &list));
    EXPECT_EQ(number, ShowControlNumber::ofValue(4 << 16));
    EXPECT_EQ(list, ShowControlNumber::ofValue(2 << 16));
    // The third field is not kept but still has to be a number, so '?' makes the whole parse fail.
    EXPECT_FALSE(parse({0x7F, 0, 0x02, 0x01, MidiMessage::Go, '4', 0x00, '2', 0x00, '?'}));
}

TEST(MidiMessageTest, StoredLayout)
{
    const MidiMessage message(MidiMessage::ControlChange, 4, {7, 100});
    // Type and channel take one byte each, followed by the data as a tagged vector with a 32-bit
    // count.
    EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(message); }),
              RawBody()
                  .tag(TypeCode::MidiMessage)
                  .put(quint8(3))
                  .put(quint8(4))
                  .tag(TypeCode::Vector)
                  .put(quint32(2))
                  .put(quint8(7))
                  .put(quint8(100))
                  .bytes());
    OrvelloTest::expectRoundTrip(MidiMessage());
    OrvelloTest::expectRoundTrip(message);
    OrvelloTest::expectRoundTrip(MidiMessage(MidiMessage::System, 0, {0x7F, 0x01, 0x02}));
}

} // namespace
