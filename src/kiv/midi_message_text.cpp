/*
 * Renders MIDI messages as hexadecimal text. A message is built front to back: the status byte,
 * then a walk over the data that prints plain bytes and turns marker bytes into tokens, then the
 * end byte of system exclusive. Show control data takes a separate path without tokens. The list
 * form joins the texts of single messages with variable numbers shown.
 */
#include "kiv/midi_message_text.h"

#include <QLatin1StringView>

using Forvane::MidiMessage;

namespace {

QString hexByte(quint8 byte)
{
    return QString::number(byte, 16).rightJustified(2, u'0').toUpper();
}

QString statusText(const MidiMessage &message)
{
    const quint8 type = message.getType();
    const quint8 channel = message.getChannel();
    // For system messages the channel value is the low half of the status byte, so 0 gives "F0".
    if (type == MidiMessage::System)
        return hexByte(quint8(0xF0 | channel));
    if (type > MidiMessage::PitchWheel)
        return QStringLiteral("FF");
    // The high digit is still known without a channel: type 1 gives 8 + 1, shown as "9?".
    if (channel == MidiMessage::anyChannel)
        return QString::number(8 + type, 16).toUpper() + u'?';
    return hexByte(quint8(0x80 | (type << 4) | channel));
}

// The data of a show control message are not capture patterns: a byte with
// the top bit set there is a fault of the message, shown as unknown.
bool isShowControl(const MidiMessage &message)
{
    const std::vector<quint8> &data = message.getData();
    return message.isSystemExclusive() && data.size() >= 3 && data[0] == 0x7F && data[2] == 0x02;
}

} // namespace

QString midiMessageText(const MidiMessage &message, bool hideVariableNumbers)
{
    QString text = statusText(message);
    const std::vector<quint8> &data = message.getData();
    const bool showControl = isShowControl(message);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const quint8 byte = data[i];
        text += u' ';
        if (byte < 0x80) {
            text += hexByte(byte);
            continue;
        }
        if (showControl) {
            text += QLatin1StringView("??");
            continue;
        }
        // Bits 5 and 6 choose the letter, bits 3 and 4 count the further bytes covered, and bits 0
        // to 2 hold the variable less one. 0xA9 thus gives "<2,2d>", and the byte after it is
        // skipped.
        static constexpr const char *letters[] = {"c", "d", "x", ""};
        const int further = (byte >> 3) & 3;
        text += u'<';
        if (!hideVariableNumbers)
            text += QString::number((byte & 7) + 1) + u',';
        if (further != 0)
            text += QString::number(further + 1);
        text += QLatin1StringView(letters[(byte >> 5) & 3]);
        text += u'>';
        // The marker stands for the bytes it covers.
        i += std::size_t(further);
    }
    if (message.isSystemExclusive())
        text += QLatin1StringView(" F7");
    return text;
}

QString midiMessagesText(const std::vector<MidiMessage> &messages, bool linePerMessage)
{
    QString text;
    for (const MidiMessage &message : messages) {
        text += midiMessageText(message, false);
        text += linePerMessage ? u'\n' : u' ';
    }
    // Takes off the separator that follows the last message.
    return text.trimmed();
}
