/*
 * Stores a reference as a form and two numbers, where a 16-bit number other than noNumber16 takes
 * precedence over the 32-bit one. The two private factories put the filler rule into effect, and
 * read builds its result through them, while readOlder fills the fields directly.
 */
#include "forvane/triggers/action_target_ref.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

qint32 ActionTargetRef::fillerOf(quint8 form)
{
    switch (form) {
    case 0: return form0Filler;
    case 1: return form1Filler;
    case 2: return form2Filler;
    default: return 0;
    }
}

ActionTargetRef ActionTargetRef::withNumber16(quint8 form, qint16 number)
{
    ActionTargetRef ref;
    ref.m_form = form;
    ref.m_number16 = number;
    ref.m_number32 = fillerOf(form);
    return ref;
}

ActionTargetRef ActionTargetRef::withNumber32(quint8 form, qint32 number)
{
    ActionTargetRef ref;
    ref.m_form = form;
    ref.m_number16 = noNumber16;
    ref.m_number32 = number;
    return ref;
}

qint32 ActionTargetRef::form0Number32() const
{
    return m_form == 0 && m_number16 == noNumber16 ? m_number32 : form0Filler;
}

qint32 ActionTargetRef::form1Number32() const
{
    return m_form == 1 && m_number16 == noNumber16 ? m_number32 : form1Filler;
}

void ActionTargetRef::read(InStream &in)
{
    const quint8 form = in.readUInt8();
    const qint16 number16 = qint16(in.readUInt16());
    // Forms above 2 came with no third field and name nothing this version
    // knows: the reference stays as it was.
    if (form > 2)
        return;
    // Read even beside a set 16-bit number, to keep the stream in step; withNumber16 then puts the
    // filler in its place.
    const qint32 number32 = qint32(in.readUInt32());
    *this = number16 != noNumber16 ? withNumber16(form, number16) : withNumber32(form, number32);
}

void ActionTargetRef::write(OutStream &out) const
{
    out.writeUInt8(m_form).writeUInt16(quint16(m_number16));
    if (m_form > 2)
        return;
    // Form 2 writes its 32-bit field as it stands. For forms 0 and 1 a set 16-bit number forces
    // the filler: form 1 with number 5 writes 1, 5, 65535.
    const bool keepsNumber32 = m_form == 2 || m_number16 == noNumber16;
    out.writeUInt32(quint32(keepsNumber32 ? m_number32 : fillerOf(m_form)));
}

void ActionTargetRef::readOlder(InStream &in)
{
    m_number32 = qint32(in.readUInt32());
    m_number16 = qint16(in.readUInt16());
    m_form = 1;
}

bool operator==(const ActionTargetRef &a, const ActionTargetRef &b)
{
    if (a.m_form != b.m_form)
        return false;
    // A 16-bit number on either side settles it, whatever the 32-bit fields hold: 5 against none
    // compares 5 with -1.
    if (a.m_number16 != ActionTargetRef::noNumber16 || b.m_number16 != ActionTargetRef::noNumber16)
        return a.m_number16 == b.m_number16;
    return a.m_form <= 2 && a.m_number32 == b.m_number32;
}

} // namespace Forvane
