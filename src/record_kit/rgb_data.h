#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/core/rgb_data.h"

static_assert(StoredTypes::hasKind(TypeCode::RGBData, StoredTypes::Kind::Value),
              "the colour value keeps its row of the registration table");

// Stored inline, six bytes in field order, without a tag of its own. Streams
// of format 102 and older kept a single set flag in the mask byte.
InStream &readChannelColour(InStream &in, RGBData &value);
OutStream &writeChannelColour(OutStream &out, const RGBData &value);

// in.read(colour) and out.write(colour) take the inline form too.
template<>
struct StreamValue<RGBData>
{
    static void read(InStream &in, RGBData &value) { readChannelColour(in, value); }
    static void write(OutStream &out, const RGBData &value) { writeChannelColour(out, value); }
};
