#include "forvane/io_modules/io_m_trigger_template.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(IoMTriggerConditionActionTemplate)

void IoMTriggerConditionActionTemplate::read(InStream &in)
{
    in.read(name).read(text).read(propertyTemplates);
    // The texts came later and were appended after the parameters.
    if (in.since(127))
        in.readSequence(TypeCode::List, texts);
    in.readSince(540, kind);
}

void IoMTriggerConditionActionTemplate::write(OutStream &out) const
{
    out.write(name).write(text).write(propertyTemplates);
    out.writeSequence(TypeCode::List, texts);
    out.write(kind);
}

} // namespace Forvane
