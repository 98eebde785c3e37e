#pragma once

#include "forvane/triggers/midi_message.h"

#include <QString>

#include <vector>

// The hexadecimal text of the MIDI messages that triggers send and match:
// "90 3C 7F", "B? 07 <1,d>", "F0 7F 01 02 ?? F7". A data byte with its top
// bit set is a capture marker and shows as a token in the manner of the
// serial-string wildcards.

// The status ("9?" for any channel, "FF" for no type), then each data byte;
// system exclusive ends with "F7". With hideVariableNumbers a marker shows
// without its variable ("<d>" for "<1,d>").
QString midiMessageText(const Forvane::MidiMessage &message, bool hideVariableNumbers);

// The texts one a line, or separated by spaces.
QString midiMessagesText(const std::vector<Forvane::MidiMessage> &messages, bool linePerMessage);
