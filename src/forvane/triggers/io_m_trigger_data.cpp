/*
 * Loads and stores the key of an I/O-module entry type and the data a trigger record holds for
 * one. Reading must take the fields in the order in which writing puts them.
 */
#include "forvane/triggers/io_m_trigger_data.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(IoMTypeKey)

InStream &readNamedValues(InStream &in, NamedValues &values)
{
    in.readMap(TypeCode::Map, values);
    return in;
}

OutStream &writeNamedValues(OutStream &out, const NamedValues &values)
{
    return out.writeMap(TypeCode::Map, values);
}

void IoMTypeKey::read(InStream &in)
{
    in.read(category).read(id);
}

void IoMTypeKey::write(OutStream &out) const
{
    out.write(category).write(id);
}

void IoMTriggerData::read(InStream &in)
{
    in.read(typeId).read(instanceId);
    readNamedValues(in, values);
}

void IoMTriggerData::write(OutStream &out) const
{
    out.write(typeId).write(instanceId);
    writeNamedValues(out, values);
}

std::shared_ptr<IoMTriggerData> IoMTriggerData::copyOf(const std::shared_ptr<const IoMTriggerData> &data)
{
    // The copy gets a values map of its own, so changing one object's entries leaves the other's
    // alone.
    return data ? std::make_shared<IoMTriggerData>(*data) : nullptr;
}

} // namespace Forvane
