/*
 * Streams the fixture sampler, its geometry and the tool tip options. An optional sampling size is
 * stored as two plain numbers, with zeros standing for no size, and both the setter and the reader
 * refuse a size that has a zero in it.
 */
#include "forvane/output/sampler_state.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(FixtureSampler)
ORVELLO_ATTACH_RECORD(FixtureToolTipOptionsState)
ORVELLO_ATTACH_VALUE(FixtureSamplerGeometry)

namespace {

bool isWholeSize(const FixtureSampler::Size &size)
{
    return size.first != 0 && size.second != 0;
}

} // namespace

void FixtureSamplerGeometry::read(InStream &in)
{
    in.read(position);
    in.read(extent);
    in.read(value);
}

void FixtureSamplerGeometry::write(OutStream &out) const
{
    out.writePointF(position).writeSizeF(extent).writeDouble(value);
}

void FixtureSampler::setSize(const std::optional<Size> &size)
{
    if (!size || isWholeSize(*size))
        m_size = size;
    else
        m_size.reset();
}

void FixtureSampler::read(InStream &in)
{
    // Both numbers are taken from the stream even when they are then refused, so that the
    // placement is read from its own position.
    const quint16 first = in.readUInt16();
    const quint16 second = in.readUInt16();
    // A size with a 0 in it stands for none and leaves the size as it was.
    if (isWholeSize({first, second}))
        m_size = Size(first, second);
    in.read(placement);
}

void FixtureSampler::write(OutStream &out) const
{
    // A missing size becomes 0, 0, which read() does not accept as a size.
    const Size size = m_size.value_or(Size(0, 0));
    out.writeUInt16(size.first).writeUInt16(size.second);
    out.write(placement);
}

void FixtureToolTipOptionsState::read(InStream &in)
{
    in.read(enabled);
    readStringSet(in, textOptions);
    readByteSet(in, codeOptions);
}

void FixtureToolTipOptionsState::write(OutStream &out) const
{
    out.writeBool(enabled);
    writeStringSet(out, textOptions);
    writeByteSet(out, codeOptions);
}

} // namespace Forvane
