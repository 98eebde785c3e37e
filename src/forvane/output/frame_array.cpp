#include "forvane/output/frame_array.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/type_registry.h"
#include "talvik_core/core/debug.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(FrameArray)

namespace {

size_t slot(int index)
{
    TALVIK_ASSERT(index >= FrameArray::firstIdentity && index <= FrameArray::lastIdentity);
    return size_t(index - FrameArray::firstIdentity);
}

} // namespace

FrameArray::FrameArray() : FrameArray(-1, -1)
{
}

FrameArray::FrameArray(qint32 sourceArray, qint32 sourceObject)
    : m_sourceArray(sourceArray), m_sourceObject(sourceObject)
{
    renewIdentity(-1);
}

QUuid FrameArray::identity(int index) const
{
    return m_identities[slot(index)];
}

void FrameArray::renewIdentity(int index)
{
    m_identities[slot(index)] = QUuid::createUuid();
}

void FrameArray::clearIdentity(int index)
{
    m_identities[slot(index)] = QUuid();
}

// The oldest forms kept a map of numbers that has no meaning any more and no
// source; the loader's repair gives such arrays the pixel matrix of the
// element that uses them.
void FrameArray::readWithoutSource(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount(8);
        for (quint32 i = 0; i < count; ++i) {
            skipValue<quint32>(in);
            skipValue<quint32>(in);
        }
    });
    m_sourceArray = -1;
    m_sourceObject = -1;
    renewIdentity(-1);
}

void FrameArray::read(InStream &in)
{
    if (in.before(33)) {
        readWithoutSource(in);
        return;
    }
    if (in.before(150)) {
        skipValue<quint32>(in);
        // The side line 120 to 124 lacks what 112 added.
        if (in.before(112) || in.between(120, 124)) {
            readWithoutSource(in);
            return;
        }
        in.read(m_identities[slot(-1)]);
        m_sourceArray = pixelMatrixArray;
        in.readAs<quint32>(m_sourceObject);
        return;
    }
    in.readFramed(TypeCode::Array, [&] {
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const QUuid identity = in.readUuid();
            // Only 41 identities exist: further ones are read and dropped.
            if (i < quint32(identityCount))
                m_identities[i] = identity;
        }
    });
    if (in.since(524))
        in.readAs<quint32>(m_sourceArray);
    else
        m_sourceArray = pixelMatrixArray;
    in.readAs<quint32>(m_sourceObject);
}

void FrameArray::write(OutStream &out) const
{
    out.writeSequence(TypeCode::Array, m_identities, [](OutStream &stream, const QUuid &id) { stream.writeUuid(id); });
    out.writeUInt32(quint32(m_sourceArray)).writeUInt32(quint32(m_sourceObject));
}

} // namespace Forvane
