/*
 * Stores and loads two small untagged records through the archive streams; each read must take its
 * fields in the order and widths that the matching write used.
 */
#include "talvik_core/archive/numbered_name.h"

#include "talvik_core/archive/stream.h"

QString toSingleLine(const QString &text)
{
    QString line = text;
    line.replace(QChar(u'\n'), QChar(u' '));
    return line;
}

NumberedName::NumberedName(qint32 number, const QString &name) : m_number(number), m_name(toSingleLine(name))
{
}

void NumberedName::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

void NumberedName::read(InStream &in)
{
    // The casts here and in write keep negative numbers intact: -1 is stored as 4294967295 and
    // comes back as -1.
    m_number = static_cast<qint32>(in.readUInt32());
    m_name = in.readString();
}

void NumberedName::write(OutStream &out) const
{
    out.writeUInt32(static_cast<quint32>(m_number)).writeString(m_name);
}

void CodeValuePair::read(InStream &in)
{
    code = in.readUInt8();
    value = in.readUInt32();
}

void CodeValuePair::write(OutStream &out) const
{
    // A code above 255 loses its upper bits: 300 is stored as 44 and reads back as 44.
    out.writeUInt8(static_cast<quint8>(code & 0xFF)).writeUInt32(value);
}
