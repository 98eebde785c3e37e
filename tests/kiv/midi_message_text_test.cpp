/*
 * Checks the text form of MIDI messages: a status byte in hexadecimal, then the data bytes, with
 * markers for bytes that a variable fills in. A table covers single messages, including system
 * messages and unknown types, and a second test covers how several are joined.
 */
#include "kiv/midi_message_text.h"

#include <gtest/gtest.h>

#include <vector>

using Forvane::MidiMessage;

namespace {

TEST(MidiMessageTextTest, WritesStatusDataAndMarkers)
{
    struct Case
    {
        MidiMessage message;
        // Leaves the variable number out of a marker, so "1,d" becomes "d"; a byte count above one
        // is still shown.
        bool hideVariableNumbers;
        const char *text;
    };
    // The marker rows agree on one layout for data bytes from 0x80 up: the low three bits hold the
    // variable number less one, the next two the further bytes covered, and the next two the
    // format. For 0xC9 that gives variable 2, one further byte and "x", so 0x11 is swallowed and
    // 0x22 is printed.
    const Case cases[] = {
        {MidiMessage(MidiMessage::NoteOn, 0, {0x3C, 0x7F}), false, "90 3C 7F"},
        {MidiMessage(MidiMessage::NoteOn, 15, {0x05}), false, "9F 05"},
        {MidiMessage(MidiMessage::NoteOff, MidiMessage::anyChannel, {}), false, "8?"},
        {MidiMessage(MidiMessage::PitchWheel, 1, {0x00, 0x40}), false, "E1 00 40"},
        {MidiMessage(MidiMessage::ControlChange, MidiMessage::anyChannel, {0x07, 0xA0}), false, "B? 07 <1,d>"},
        {MidiMessage(MidiMessage::ControlChange, MidiMessage::anyChannel, {0x07, 0xA0}), true, "B? 07 <d>"},
        // Variable 2, one further byte, hexadecimal: the byte it covers is
        // not shown.
        {MidiMessage(MidiMessage::ProgramChange, 3, {0xC9, 0x11, 0x22}), false, "C3 <2,2x> 22"},
        // Variable 8, three further bytes, character; then no format.
        {MidiMessage(MidiMessage::NoteOn, 0, {0x9F, 1, 2, 3, 0xE0}), false, "90 <8,4c> <1,>"},
        {MidiMessage(MidiMessage::NoteOn, 0, {0xF8, 1, 2, 3}), true, "90 <4>"},
        // A marker that claims more bytes than follow ends the data.
        {MidiMessage(MidiMessage::NoteOn, 0, {0x05, 0x98}), false, "90 05 <1,4c>"},
        {MidiMessage(MidiMessage::System, MidiMessage::systemExclusive, {0x7F, 0x01, 0x02, 0x85}), false,
         "F0 7F 01 02 ?? F7"},
        // Not a show control header: the byte is a marker again.
        {MidiMessage(MidiMessage::System, MidiMessage::systemExclusive, {0x7F, 0x01, 0x03, 0x85}), false,
         "F0 7F 01 03 <6,c> F7"},
        {MidiMessage(MidiMessage::System, MidiMessage::timecodeQuarterFrame, {0x7F, 0x01, 0x02, 0x85}), false,
         "F1 7F 01 02 <6,c>"},
        {MidiMessage(MidiMessage::System, MidiMessage::systemExclusive, {}), false, "F0 F7"},
        {MidiMessage(MidiMessage::System, 0x0A, {}), false, "FA"},
        {MidiMessage(MidiMessage::NoType, 0, {0x01, 0x7E}), false, "FF 01 7E"},
        {MidiMessage(9, 0, {}), false, "FF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(midiMessageText(c.message, c.hideVariableNumbers), QString::fromLatin1(c.text));
    }
}

TEST(MidiMessageTextTest, JoinsMessages)
{
    const std::vector<MidiMessage> messages = {MidiMessage(MidiMessage::NoteOn, 0, {0x3C, 0x7F}),
                                               MidiMessage(MidiMessage::ControlChange, 255, {0x07, 0xA0})};
    // The flag chooses a line break or a space between messages. Channel 255 prints as "?", and
    // variable numbers are shown in both forms.
    EXPECT_EQ(midiMessagesText(messages, true), QStringLiteral("90 3C 7F\nB? 07 <1,d>"));
    EXPECT_EQ(midiMessagesText(messages, false), QStringLiteral("90 3C 7F B? 07 <1,d>"));
    EXPECT_EQ(midiMessagesText({}, true), QString());
}

} // namespace
