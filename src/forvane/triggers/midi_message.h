#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Forvane {

// A cue or list number of MIDI Show Control: a 16.16 value whose low 16 bits
// hold the fraction in units of 1/10000 (1.5 is 65536 + 5000). The value -1
// marks a special reference, one byte on the wire made of the three special
// fields.
struct ShowControlNumber
{
    static constexpr qint32 special = -1;

    qint32 value = 0;
    // Bits 5-6 of the wire byte, kept in place: 0x00, 0x20, 0x40 or 0x60.
    quint8 specialMode = 0;
    // 1 to 4.
    quint8 specialGroup = 1;
    // 0 to 7.
    quint8 specialIndex = 0;

    static ShowControlNumber ofValue(qint32 value) { return ShowControlNumber{value, 0, 1, 0}; }
    static ShowControlNumber ofSpecial(quint8 mode, quint8 group, quint8 index)
    {
        return ShowControlNumber{special, mode, group, index};
    }
    bool isSpecial() const { return value == special; }

    friend bool operator==(const ShowControlNumber &, const ShowControlNumber &) = default;
};

// The integer part, then a point and up to four decimals without trailing
// zeros when the fraction is not 0: 65536 + 500 is "1.05".
QString formatShowControlNumber(qint32 value);
double showControlNumberToDouble(qint32 value);
// Truncated toward zero: 1.23456 gives 65536 + 2345.
qint32 showControlNumberFromDouble(double value);

// The one-message buffer of the MIDI input: the receiving thread fills the
// ring and publishes the byte count; the reader takes the message with
// MidiMessage::takeFromQueue.
struct MidiInputQueue
{
    static constexpr std::size_t capacity = 512;

    std::array<quint8, capacity> ring{};
    std::size_t readIndex = 0;
    std::size_t writeIndex = 0;
    std::atomic<quint32> count{0};
};

// One MIDI message of a show project: the triggers keep lists of them to
// match incoming MIDI and to send it. Stored as uint8 type, uint8 channel and
// the data as a container of bytes, in every format version.
class MidiMessage : public StoredValue<TypeCode::MidiMessage>
{
public:
    enum Type : quint8 {
        NoteOff = 0,
        NoteOn = 1,
        Aftertouch = 2,
        ControlChange = 3,
        ProgramChange = 4,
        ChannelPressure = 5,
        PitchWheel = 6,
        // The status is 0xF0 + the channel field: 0 system exclusive, 1 time
        // code quarter frame and so on.
        System = 7,
        NoType = 255,
    };
    static constexpr quint8 anyChannel = 255;
    static constexpr quint8 systemExclusive = 0;
    static constexpr quint8 timecodeQuarterFrame = 1;

    // Show control commands that parseShowControl accepts.
    enum ShowControlCommand : quint8 {
        Go = 1,
        Stop = 2,
        Resume = 3,
        GoOff = 11,
    };

    MidiMessage() = default;
    MidiMessage(quint8 type, quint8 channel, std::vector<quint8> data = {})
        : m_type(type), m_channel(channel), m_data(std::move(data))
    {
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    quint8 getType() const { return m_type; }
    void setType(quint8 type) { m_type = type; }
    quint8 getChannel() const { return m_channel; }
    void setChannel(quint8 channel) { m_channel = channel; }
    // For system exclusive without the leading 0xF0 and the closing 0xF7.
    const std::vector<quint8> &getData() const { return m_data; }
    void setData(const std::vector<quint8> &data) { m_data = data; }
    void set(quint8 type, quint8 channel, const quint8 *bytes, int length);

    bool isSystemExclusive() const { return m_type == System && m_channel == systemExclusive; }

    // This message as a pattern: same type, and for system messages the same
    // sub-status; for channel messages any channel when this one is 255, else
    // the same channel or a message for any channel. Data are not compared.
    bool matchesHeader(const MidiMessage &other) const;
    // A data byte with its top bit set, which no MIDI data byte has.
    bool hasHighDataByte() const;

    // The wire bytes: status, data (at most capacity - 2 of them), and 0xF7
    // after system exclusive. Returns the count written: 0 for no buffer, a
    // capacity of 2 or less, and for a message whose channel field does not
    // fit the status byte (255, any channel, is a pattern and cannot be
    // sent). A type outside 0 to 7 gets the status 0xFF.
    int toBytes(quint8 *buffer, int capacity) const;
    std::vector<quint8> toBytes() const;

    // "Status: Note On, Channel 1: 0x3c 0x64", cut to size - 1 characters and
    // always ended by a NUL (nothing for no buffer or size 0).
    void describe(char *buffer, std::size_t size) const;
    std::string describe() const;

    // Takes the one message of the queue: the status byte, then every byte
    // the count still holds as data; empties the queue. An empty queue gives
    // a message of no type.
    void takeFromQueue(MidiInputQueue &queue);

    // MIDI Time Code: the full message (rate 0 to 3, the frame rate code) and
    // one quarter frame (piece 0 to 7, value 0 to 15).
    void makeTimecodeFullFrame(quint8 device, quint8 rate, quint8 hours, quint8 minutes, quint8 seconds, quint8 frames);
    void makeTimecodeQuarterFrame(quint8 quarter, quint8 value);

    // MIDI Show Control: 0x7F, device, 0x02, command format, command, the
    // number, and for GO a 0x00 and the list.
    void makeShowControl(quint8 device, quint8 commandFormat, quint8 command, const ShowControlNumber &number,
                         const ShowControlNumber &list);
    // Decodes a GO, STOP, RESUME or GO_OFF message. Numbers that the message
    // does not hold are 0; fields after the list are read and dropped.
    bool parseShowControl(quint8 &device, quint8 &commandFormat, quint8 &command, ShowControlNumber &number,
                          ShowControlNumber &list) const;

    // Types equal; channels equal for system messages, and for the others
    // unless either is 255; the same data.
    friend bool operator==(const MidiMessage &a, const MidiMessage &b);

private:
    quint8 statusByte() const;

    quint8 m_type = NoType;
    quint8 m_channel = 0;
    std::vector<quint8> m_data;
};

// A text number of a show control message from position on: digits, a point
// and up to four decimals (more are skipped), ended by the end of the data, a
// byte of 0 or 128 and above, or a second point, none of which is taken.
// Fails on an empty field (a 0 byte at position) and on any other byte.
// position ends past the bytes taken.
bool parseShowControlNumber(const MidiMessage &message, std::size_t &position, qint32 &number);

} // namespace Forvane
