/*
 * Loads and stores cues and edits a timeline's cuelist, by index or by iterator. The number
 * searches scan from the front and stop at the first cue past the wanted number, so they give
 * useful answers only while numbers ascend. Inserting and erasing shift the vector, after which
 * iterators and references held from before must be fetched again.
 */
#include "forvane/programming/cuelist.h"

#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(Cue)
ORVELLO_ATTACH_RECORD(Cuelist)

// ---- Cue ----

Cue::Cue() : Cue(unnumbered)
{
}

Cue::Cue(qint32 number) : m_number(number)
{
    m_look.setFadeTime(defaultFadeTime);
}

void Cue::read(InStream &in)
{
    in.readRecord(m_look);
    if (in.until(lastInlineMacrosVersion)) {
        // These files kept a cue number ahead of the macros too; the number
        // after them is the one that counts.
        m_number = in.readInt32();
        const quint16 count = in.readUInt16();
        // The loop below appends, so macros from an earlier read have to go first.
        m_macros.clear();
        for (quint16 i = 0; i < count; ++i)
            m_macros.push_back(CueMacro::readInline(in));
    } else {
        in.readSequence(TypeCode::Vector, m_macros);
    }
    m_number = in.readInt32();
}

void Cue::write(OutStream &out) const
{
    out.writeRecord(m_look);
    out.writeSequence(TypeCode::Vector, m_macros);
    out.writeInt32(m_number);
}

// ---- Cuelist ----

void Cuelist::read(InStream &in)
{
    in.readSequence(TypeCode::Vector, m_cues);
}

void Cuelist::write(OutStream &out) const
{
    out.writeSequence(TypeCode::Vector, m_cues);
}

unsigned Cuelist::insertCue(int index)
{
    // atEnd is -1 and must become the size before the range check, which would reject it.
    if (index == atEnd)
        index = int(m_cues.size());
    if (index < 0 || std::size_t(index) > m_cues.size())
        throw std::logic_error(
            QStringLiteral("Cue index %1 outside 0..%2").arg(index).arg(m_cues.size()).toStdString());
    // The new cue carries the largest number, so placed anywhere but last it breaks the ascending
    // order until the caller numbers it.
    m_cues.insert(m_cues.begin() + index, Cue());
    return unsigned(index);
}

Cuelist::iterator Cuelist::insertCue(const_iterator position, qint32 number)
{
    return m_cues.insert(position, Cue(number));
}

void Cuelist::removeCue(unsigned index)
{
    if (index >= m_cues.size())
        throw std::logic_error(
            QStringLiteral("Cue index %1 not below the cue count %2").arg(index).arg(m_cues.size()).toStdString());
    m_cues.erase(m_cues.begin() + index);
}

Cuelist::iterator Cuelist::eraseCue(const_iterator position)
{
    return m_cues.erase(position);
}

Cuelist::iterator Cuelist::findCue(qint32 number)
{
    // With cues 10, 20 and 30, number 15 finds cue 20, and so does 20 itself.
    return std::find_if(m_cues.begin(), m_cues.end(), [number](const Cue &cue) { return cue.getNumber() >= number; });
}

Cuelist::const_iterator Cuelist::findCue(qint32 number) const
{
    return std::find_if(m_cues.begin(), m_cues.end(), [number](const Cue &cue) { return cue.getNumber() >= number; });
}

int Cuelist::indexForNumber(qint32 number) const
{
    // Finds the first cue above the number and steps back one. For cues 10, 20, 20, 30, number 20
    // stops at index 3 and gives 2, while 5 stops at index 0 and gives -1.
    const auto end =
        std::find_if(m_cues.begin(), m_cues.end(), [number](const Cue &cue) { return cue.getNumber() > number; });
    return int(end - m_cues.begin()) - 1;
}

} // namespace Forvane
