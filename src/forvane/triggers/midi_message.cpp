/*
 * Builds, stores, compares and decodes MIDI messages held as a type, a channel and data bytes.
 * takeFromQueue splits an incoming status byte into type and channel, and toBytes joins them again
 * for sending. The show control code works on the same data: makeShowControl appends each number
 * as decimal text or as one special byte, and parseShowControl walks the fields back, leaving the
 * text ones to parseShowControlNumber. Such numbers keep their fraction as a count of
 * ten-thousandths, which the conversions to and from text and double must respect.
 */
#include "forvane/triggers/midi_message.h"

#include "record_kit/record_stream.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Forvane {

ORVELLO_ATTACH_VALUE(MidiMessage)

namespace {

constexpr quint8 universalRealTime = 0x7F;
constexpr quint8 timecodeSubId = 0x01;
constexpr quint8 fullFrame = 0x01;
constexpr quint8 showControlSubId = 0x02;
constexpr quint8 endOfExclusive = 0xF7;
constexpr quint8 highBit = 0x80;

constexpr std::array<const char *, 9> typeNames = {
    "Invalid",        "Note Off",         "Note On",     "Aftertouch", "Control Change",
    "Program Change", "Channel Pressure", "Pitch Wheel", "Extended",
};

void appendField(std::vector<quint8> &data, const ShowControlNumber &number)
{
    if (number.isSpecial()) {
        // Mode 0x20, group 2 and index 3 give 128 + 32 + 8 + 3 = 171, which parseShowControl
        // splits again. Values outside the fields' ranges would spill into each other's bits.
        data.push_back(quint8(highBit + number.specialMode + (number.specialGroup - 1) * 8 + number.specialIndex));
        return;
    }
    const QByteArray text = formatShowControlNumber(number.value).toLatin1();
    data.insert(data.end(), text.begin(), text.end());
}

} // namespace

QString formatShowControlNumber(qint32 value)
{
    QString text = QString::number(value >> 16);
    const int fraction = value & 0xFFFF;
    if (fraction == 0)
        return text;
    // Padding to four digits restores leading zeros: 500 becomes "0500" and then "05". The
    // trimming loop ends because a fraction other than 0 has a digit other than 0.
    QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return text + QLatin1Char('.') + decimals;
}

double showControlNumberToDouble(qint32 value)
{
    return double(value & 0xFFFF) / 10000.0 + double(value >> 16);
}

qint32 showControlNumberFromDouble(double value)
{
    const double integer = std::trunc(value);
    // The two parts need different scales: 1.5 becomes 65536 + 5000 = 70536, not 1.5 * 65536.
    return qint32(std::trunc(integer * 65536.0 + (value - integer) * 10000.0));
}

bool parseShowControlNumber(const MidiMessage &message, std::size_t &position, qint32 &number)
{
    const std::vector<quint8> &data = message.getData();
    number = 0;
    if (position >= data.size())
        return true;
    if (data[position] == 0)
        return false;
    // Unsigned, so an overlong number wraps instead of overflowing.
    quint32 integer = 0;
    qint32 fraction = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    while (position < data.size() && data[position] >= 1 && data[position] < highBit) {
        const quint8 byte = data[position];
        if (byte == '.') {
            if (inFraction)
                break;
            inFraction = true;
        } else if (byte >= '0' && byte <= '9') {
            if (!inFraction) {
                integer = integer * 10 + quint32(byte - '0');
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + (byte - '0');
                ++fractionDigits;
            }
        } else {
            // On failure number is still 0 and position stays on the byte that was refused.
            return false;
        }
        ++position;
    }
    number = qint32(integer << 16);
    // Scales the digits to four places: "1.5" leaves 5 with one digit, and three multiplications
    // make it 5000. A fraction is at most 9999, so the low half is never 0xFFFF and text cannot
    // produce the special marker -1.
    if (fraction != 0) {
        for (int i = fractionDigits; i < 4; ++i)
            fraction *= 10;
        number += fraction;
    }
    return true;
}

void MidiMessage::read(InStream &in)
{
    in.read(m_type).read(m_channel);
    readByteVector(in, m_data);
}

void MidiMessage::write(OutStream &out) const
{
    out.write(m_type).write(m_channel);
    writeByteVector(out, m_data);
}

void MidiMessage::set(quint8 type, quint8 channel, const quint8 *bytes, int length)
{
    m_type = type;
    m_channel = channel;
    m_data.clear();
    // A null pointer or a length of 0 or less leaves the data empty. The bytes must not lie in
    // this message's own data, which is already cleared here.
    if (bytes && length > 0)
        m_data.assign(bytes, bytes + length);
}

bool MidiMessage::matchesHeader(const MidiMessage &other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_type == System)
        return m_channel == other.m_channel;
    return m_channel == anyChannel || m_channel == other.m_channel || other.m_channel == anyChannel;
}

bool operator==(const MidiMessage &a, const MidiMessage &b)
{
    if (a.m_type != b.m_type)
        return false;
    // The wildcard works from either side, so equality is not transitive: channels 1 and 2 both
    // equal 255 but not each other.
    const bool anyChannel = a.m_type != MidiMessage::System &&
                            (a.m_channel == MidiMessage::anyChannel || b.m_channel == MidiMessage::anyChannel);
    return (anyChannel || a.m_channel == b.m_channel) && a.m_data == b.m_data;
}

bool MidiMessage::hasHighDataByte() const
{
    return std::any_of(m_data.begin(), m_data.end(), [](quint8 byte) { return byte & highBit; });
}

quint8 MidiMessage::statusByte() const
{
    if (m_type > System)
        return 0xFF;
    // Note On (1) on channel field 3 gives 0x80 + 16 + 3 = 0x93; System (7) gives 0xF0 plus the
    // sub-status.
    return quint8(0x80 + 16 * m_type + m_channel);
}

int MidiMessage::toBytes(quint8 *buffer, int capacity) const
{
    if (!buffer || capacity <= 2)
        return 0;
    // A channel above 15 would change the status nibble into another
    // message's.
    if (m_type <= System && m_channel > 0x0F)
        return 0;
    int count = 0;
    buffer[count++] = statusByte();
    // Two bytes are held back, one for the status and one for the closing byte, even when the
    // message has no closing byte. A capacity of 3 thus carries one data byte, and longer data are
    // cut.
    const std::size_t dataCount = std::min(m_data.size(), std::size_t(capacity - 2));
    std::copy_n(m_data.begin(), dataCount, buffer + count);
    count += int(dataCount);
    if (isSystemExclusive())
        buffer[count++] = endOfExclusive;
    return count;
}

std::vector<quint8> MidiMessage::toBytes() const
{
    // Room for the status, the data and a closing byte; never the capacity
    // of 2 that writes nothing.
    std::vector<quint8> bytes(std::max<std::size_t>(m_data.size() + 2, 3));
    // Cuts the buffer to what was written: a Note On with two data bytes gets 4 bytes and keeps 3.
    // A message that cannot be sent gives an empty vector.
    bytes.resize(std::size_t(toBytes(bytes.data(), int(bytes.size()))));
    return bytes;
}

std::string MidiMessage::describe() const
{
    // The 8-bit wrap puts NoType (255) at index 0, "Invalid", and Note On (1) at index 2. Types 8
    // to 254 land past the table and read "Unmatched".
    const std::size_t typeIndex = quint8(m_type + 1);
    std::string text = fmt::format("Status: {}", typeIndex < typeNames.size() ? typeNames[typeIndex] : "Unmatched");
    if (m_type != NoType) {
        if (m_type == System)
            text += fmt::format(" {}:", m_channel);
        else
            text += fmt::format(", Channel {}:", int(m_channel) + 1);
    }
    for (quint8 byte : m_data)
        text += fmt::format(" 0x{:0>2x}", byte);
    // Only system exclusive has a closing byte on the wire.
    if (isSystemExclusive())
        text += " 0xf7";
    return text;
}

void MidiMessage::describe(char *buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return;
    const std::string text = describe();
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

void MidiMessage::takeFromQueue(MidiInputQueue &queue)
{
    const auto takeByte = [&queue] {
        // The byte is read before the count drops, so its slot still counts as filled while it is
        // being read.
        const quint8 byte = queue.ring[queue.readIndex];
        queue.readIndex = (queue.readIndex + 1) % MidiInputQueue::capacity;
        queue.count.fetch_sub(1, std::memory_order_acq_rel);
        return byte;
    };
    m_data.clear();
    if (queue.count.load(std::memory_order_acquire) == 0) {
        m_type = NoType;
        m_channel = 0;
    } else {
        const quint8 status = takeByte();
        // Masking with 0x07 drops the top bit of the status: 0x93 gives type 1, Note On, and
        // channel field 3.
        m_type = quint8((status >> 4) & 0x07);
        m_channel = quint8(status & 0x0F);
        while (queue.count.load(std::memory_order_acquire) > 0)
            m_data.push_back(takeByte());
    }
    // Both indices return to 0 so that the next message starts at the first slot. They are not
    // atomic, so the receiving thread must not be using the queue during this reset.
    queue.count.store(0, std::memory_order_release);
    queue.readIndex = 0;
    queue.writeIndex = 0;
}

void MidiMessage::makeTimecodeFullFrame(quint8 device, quint8 rate, quint8 hours, quint8 minutes, quint8 seconds,
                                        quint8 frames)
{
    m_type = System;
    m_channel = systemExclusive;
    // Rate and hours share one byte: rate 3 and hour 10 give 3 * 32 + 10 = 106. Hours above 31
    // would run into the rate bits.
    m_data = {universalRealTime, device, timecodeSubId, fullFrame, quint8(rate * 32 + hours), minutes, seconds, frames};
}

void MidiMessage::makeTimecodeQuarterFrame(quint8 quarter, quint8 value)
{
    m_type = System;
    m_channel = timecodeQuarterFrame;
    // A quarter frame is one data byte, whatever the message held before.
    m_data = {quint8(quarter * 16 + value)};
}

void MidiMessage::makeShowControl(quint8 device, quint8 commandFormat, quint8 command, const ShowControlNumber &number,
                                  const ShowControlNumber &list)
{
    m_type = System;
    m_channel = systemExclusive;
    m_data = {universalRealTime, device, showControlSubId, commandFormat, command};
    appendField(m_data, number);
    // The 0x00 separates the two texts: number 1.5 and list 2 become "1.5", 0x00, "2". For other
    // commands the list argument is ignored.
    if (command == Go) {
        m_data.push_back(0x00);
        appendField(m_data, list);
    }
}

bool MidiMessage::parseShowControl(quint8 &device, quint8 &commandFormat, quint8 &command, ShowControlNumber &number,
                                   ShowControlNumber &list) const
{
    if (m_data.size() < 5 || m_data[0] != universalRealTime || m_data[2] != showControlSubId)
        return false;
    // These outputs are set before the command is checked, so a false result can still have
    // changed them. The message's type and channel are not examined here.
    device = m_data[1];
    commandFormat = m_data[3];
    command = m_data[4];
    if (command != Go && command != Stop && command != Resume && command != GoOff)
        return false;
    number = ShowControlNumber();
    list = ShowControlNumber();
    std::size_t position = 5;
    for (int field = 0; position < m_data.size(); ++field) {
        ShowControlNumber value;
        const quint8 byte = m_data[position];
        // A special reference is complete in one byte and needs no separator; since a text number
        // also stops at a high byte, "5" followed by 171 gives number 5 and a special list.
        if (byte & highBit) {
            value = ShowControlNumber::ofSpecial(quint8(byte & 0x60), quint8(((byte >> 3) & 0x03) + 1),
                                                 quint8(byte & 0x07));
            ++position;
        } else if (!parseShowControlNumber(*this, position, value.value)) {
            return false;
        }
        if (field == 0)
            number = value;
        else if (field == 1)
            list = value;
        // Skips a whole run of separators, so an empty field between two numbers is not counted
        // and the next one becomes the list. Only a 0 byte directly after the command reaches the
        // parser and fails.
        while (position < m_data.size() && m_data[position] == 0)
            ++position;
    }
    return true;
}

} // namespace Forvane
