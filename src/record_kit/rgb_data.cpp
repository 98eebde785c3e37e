/*
 * Reads and writes a colour as six single bytes, turning the older mask flag into the present mask
 * on reading.
 */
#include "record_kit/rgb_data.h"

InStream &readChannelColour(InStream &in, RGBData &value)
{
    value.red = in.readUInt8();
    value.green = in.readUInt8();
    value.blue = in.readUInt8();
    value.alpha = in.readUInt8();
    value.temperature = in.readUInt8();
    value.mask = in.readUInt8();
    // An old 1 becomes AllSet and any other old value 0; later masks stay as read.
    if (in.until(102))
        value.mask = value.mask == 1 ? quint8(RGBData::AllSet) : quint8(0);
    return in;
}

OutStream &writeChannelColour(OutStream &out, const RGBData &value)
{
    return out.writeUInt8(value.red)
        .writeUInt8(value.green)
        .writeUInt8(value.blue)
        .writeUInt8(value.alpha)
        .writeUInt8(value.temperature)
        .writeUInt8(value.mask);
}
