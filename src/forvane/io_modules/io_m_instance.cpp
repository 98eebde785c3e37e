/*
 * Reads, writes and names the uses of I/O modules in a project. Streams are read by version but
 * written in one layout, so each write must list its fields in the order of the matching read. The
 * display name prefers the instance's own name and otherwise looks up the module by its id, which
 * is negative when there is none.
 */
#include "forvane/io_modules/io_m_instance.h"

#include "forvane/io_modules/io_module.h"
#include "forvane/record_header.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(IoMInstance)
ORVELLO_ATTACH_VALUE(IoMInstanceStatusVariable)

void IoMInstanceStatusVariable::read(InStream &in)
{
    in.read(m_name).read(m_text).read(m_code);
}

void IoMInstanceStatusVariable::write(OutStream &out) const
{
    out.write(m_name).write(m_text).write(m_code);
}

void IoMInstance::read(InStream &in)
{
    in.readAs<quint32>(m_moduleId);
    // A stream from before 142 has no second id; the member then keeps what it held, -4 in a new
    // instance.
    if (in.since(142))
        in.readAs<quint32>(m_secondId);
    readNamedValues(in, m_values);
    RecordHeader::read(in, m_userId, RecordHeader::NameFirstUInt16);
}

void IoMInstance::write(OutStream &out) const
{
    out.writeAs<quint32>(m_moduleId).writeAs<quint32>(m_secondId);
    writeNamedValues(out, m_values);
    RecordHeader::write(out, m_userId);
}

QVariant IoMInstance::value(const QString &name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? QVariant() : found->second;
}

void IoMInstance::setValue(const QString &name, const QString &text)
{
    m_values.insert_or_assign(name, QVariant(text));
}

void IoMInstance::setValues(const NamedValues &values)
{
    if (&values != &m_values)
        m_values = values;
}

QString IoMInstance::displayName(const IoModule *module) const
{
    if (!m_userId.getName().isEmpty())
        return m_userId.getName();
    const QString number = QString::number(m_userId.getNumber());
    return module ? module->package().name + QLatin1Char(' ') + number : number;
}

QString IoMInstance::displayName() const
{
    // Tested before the cast below, which would turn -1 into the object id 4294967295.
    if (m_moduleId < 0)
        return displayName(nullptr);
    const auto module = Archive::getConstObject<IoModule>(quint32(m_moduleId));
    return displayName(module.get());
}

} // namespace Forvane
