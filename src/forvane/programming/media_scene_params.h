#pragma once

#include "forvane/programming/preset_parameter_types.h"

#include <span>

namespace Forvane {

// The media, custom, text, particle, scene and DALI command presets (types
// 100, 200, 205, 206, 208, 210 and 300 to 303), with their registrations.
std::span<const PresetTypeRegistration> mediaSceneRegistrations();

namespace MediaSceneParams {
const PayloadDescriptor &media();
const PayloadDescriptor &liveVideo();
const PayloadDescriptor &custom();
const PayloadDescriptor &particle();
const PayloadDescriptor &text();
const PayloadDescriptor &scene();
const PayloadDescriptor &daliLevel();
const PayloadDescriptor &daliScene();
const PayloadDescriptor &daliRgb();
const PayloadDescriptor &daliColourTemperature();
} // namespace MediaSceneParams

} // namespace Forvane
