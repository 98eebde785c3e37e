/*
 * Keeps a fixed array of sources and stores it as a count byte followed by seven bytes per source:
 * type, address and number. The getters and setters share one index check. The count is written
 * from sourceCount but dropped on reading, so reader and writer both depend on the length of the
 * array.
 */
#include "forvane/project/ethernet_sources.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(EthernetSources)

void EthernetSources::write(OutStream &out) const
{
    out.writeUInt8(sourceCount);
    for (const Source &source : m_sources)
        out.writeUInt8(quint8(source.type)).writeUInt32(source.address).writeUInt16(source.number);
}

void EthernetSources::read(InStream &in)
{
    // The count byte was always 5; the entries that follow are fixed.
    skipValue<quint8>(in);
    // Runs over the array, not a stored count, so another sourceCount would misread existing
    // streams.
    for (Source &source : m_sources) {
        source.type = in.readUInt8();
        source.address = in.readUInt32();
        source.number = in.readUInt16();
    }
}

qint32 EthernetSources::getType(int index) const
{
    return inRange(index) ? m_sources[std::size_t(index)].type : 0;
}

void EthernetSources::setType(int index, qint32 type)
{
    if (inRange(index))
        m_sources[std::size_t(index)].type = type;
}

quint32 EthernetSources::getAddress(int index) const
{
    return inRange(index) ? m_sources[std::size_t(index)].address : 0;
}

void EthernetSources::setAddress(int index, quint32 address)
{
    if (inRange(index))
        m_sources[std::size_t(index)].address = address;
}

quint16 EthernetSources::getNumber(int index) const
{
    return inRange(index) ? m_sources[std::size_t(index)].number : 0;
}

void EthernetSources::setNumber(int index, quint16 number)
{
    if (inRange(index))
        m_sources[std::size_t(index)].number = number;
}

void EthernetSources::reset()
{
    // Source() carries the member defaults, so the address returns to defaultAddress, not to 0.
    m_sources.fill(Source());
}

} // namespace Forvane
