/*
 * Loads, stores and compares a cue's macro, whose payload is an owned DALI command for kind 5 and
 * a 32-bit value for other kinds. The kind decides which of the two counts, so reading, writing
 * and comparing each branch on it. Older layouts load into the same members as the newest one, and
 * writing produces the newest alone.
 */
#include "forvane/programming/cue_macro.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(CueMacro)

CueMacro CueMacro::fromLegacy32(quint32 kind, quint32 value)
{
    CueMacro macro;
    macro.m_kind = kind;
    if (kind == daliKind)
        macro.m_dali = DaliMacro::fromLegacyWord32(value);
    else
        macro.m_value = value;
    return macro;
}

CueMacro CueMacro::readInline(InStream &in)
{
    // The kind is read in its own statement because C++ leaves the order of argument evaluation
    // open: two reads inside the call could take the value's bytes first.
    const quint16 kind = in.readUInt16();
    return fromLegacy32(kind, in.readUInt32());
}

void CueMacro::clear()
{
    m_dali.reset();
    m_kind = 0;
}

void CueMacro::setKind(quint32 kind)
{
    if (kind != m_kind)
        m_dali.reset();
    m_kind = kind;
    if (kind == daliKind)
        m_dali.emplace();
}

void CueMacro::read(InStream &in)
{
    m_dali.reset();
    m_value = 0;
    m_kind = in.readUInt16();
    if (in.until(119)) {
        *this = fromLegacy32(m_kind, in.readUInt32());
    } else if (in.until(176)) {
        // These files stored a DALI word for every kind; the other kinds
        // only ever set its low half, which is their value.
        const quint64 word = in.readUInt64();
        if (m_kind == daliKind)
            m_dali = DaliMacro::fromLegacyWord64(word);
        else
            m_value = quint32(word);
    } else if (m_kind == daliKind) {
        m_dali.emplace();
        in.readRecord(*m_dali);
    } else {
        m_value = in.readUInt32();
    }
}

void CueMacro::write(OutStream &out) const
{
    out.writeUInt16(quint16(m_kind));
    // A missing command is written as a default one, since the reader expects a command after kind
    // 5.
    if (m_kind == daliKind)
        out.write(m_dali ? *m_dali : DaliMacro());
    else
        out.writeUInt32(m_value);
}

bool operator==(const CueMacro &a, const CueMacro &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    if (a.m_kind == CueMacro::daliKind)
        return a.m_dali == b.m_dali;
    return a.m_value == b.m_value;
}

} // namespace Forvane
