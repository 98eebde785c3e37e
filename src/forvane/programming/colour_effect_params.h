#pragma once

#include "forvane/programming/preset_parameter_types.h"

#include <span>

namespace Forvane {

// The static colour effects, preset types 1 to 15, with their registrations.
std::span<const PresetTypeRegistration> colourEffectRegistrations();

// The payload types of the colour effects ("White" and "Colour" share one).
namespace ColourEffects {
const PayloadDescriptor &gradient();
const PayloadDescriptor &random();
const PayloadDescriptor &rainbow();
const PayloadDescriptor &strobe();
const PayloadDescriptor &sparkle();
const PayloadDescriptor &chase();
const PayloadDescriptor &wave();
const PayloadDescriptor &colour();
const PayloadDescriptor &flicker();
const PayloadDescriptor &hueFade();
const PayloadDescriptor &burst();
const PayloadDescriptor &crossfade();
const PayloadDescriptor &directColour();
const PayloadDescriptor &recording();

// "White" before format 111 kept its own layout: a white whose levels are
// scaled by a brightness, read into the "Colour" payload.
PresetPayload readOldWhite(InStream &in);
// Elements of type 0 carry no payload; they become this "Colour".
PresetPayload typeZeroColour();

// Older files stored a bouncing chase's step time for the whole run; the
// payload keeps it per step. Shared with the 2-D chase.
void convertOldChaseTiming(PresetPayload &payload, const InStream &in);
} // namespace ColourEffects

} // namespace Forvane
