#pragma once

#include "forvane/programming/preset_parameter_types.h"

#include <span>

namespace Forvane {

// The 2-D effects among the pixel presets (types 201 to 204, 207, 209 and
// 211 to 219), with their registrations.
std::span<const PresetTypeRegistration> effect2DRegistrations();

// The payload types of the 2-D effects. "Fireflies" and "Nebula" share a
// layout but are types of their own: a selection never mixes them.
namespace Effects2D {
const PayloadDescriptor &rainbow();
const PayloadDescriptor &gradient();
const PayloadDescriptor &starfield();
const PayloadDescriptor &wave();
const PayloadDescriptor &perlinNoise();
const PayloadDescriptor &chase();
const PayloadDescriptor &fireflies();
const PayloadDescriptor &nebula();
const PayloadDescriptor &bubbles();
const PayloadDescriptor &tiles();
const PayloadDescriptor &cells();
const PayloadDescriptor &bokeh();
const PayloadDescriptor &ripple();
const PayloadDescriptor &burst();
const PayloadDescriptor &gradientMesh();

// The numberA of "Fireflies", "Nebula" and "Bubbles" files from before it
// was stored: 3525 / levelB in float arithmetic, truncated towards zero. A
// quotient no uint32 holds (levelB 0 or negative, a NaN) gives 0.
quint32 numberFromOldLevel(float levelB);
} // namespace Effects2D

} // namespace Forvane
