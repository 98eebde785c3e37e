#pragma once

#include "forvane/programming/cue_macro.h"
#include "forvane/programming/look.h"
#include "record_kit/record_base.h"

#include <QtGlobal>

#include <limits>
#include <vector>

namespace Forvane {

// One cue of a timeline's cuelist: a look with its timing, the cue number
// and the macros the cue runs when it starts.
class Cue : public StoredValue<TypeCode::Cue>
{
public:
    // The number of a new cue: after every numbered one.
    static constexpr qint32 unnumbered = std::numeric_limits<qint32>::max();
    // A new cue's look fades in this many time units.
    static constexpr int defaultFadeTime = 200;
    // Up to this format version the macros stood inline, without a
    // container of their own.
    static constexpr quint16 lastInlineMacrosVersion = 90;

    Cue();
    explicit Cue(qint32 number);

    const Look &getLook() const { return m_look; }
    Look &getLook() { return m_look; }
    void setLook(const Look &look) { m_look = look; }
    qint32 getNumber() const { return m_number; }
    void setNumber(qint32 number) { m_number = number; }
    const std::vector<CueMacro> &getMacros() const { return m_macros; }
    void setMacros(const std::vector<CueMacro> &macros) { m_macros = macros; }
    void addMacro(const CueMacro &macro) { m_macros.push_back(macro); }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const Cue &, const Cue &) = default;

private:
    Look m_look;
    qint32 m_number = unnumbered;
    std::vector<CueMacro> m_macros;
};

// The cues of one timeline, in the order they play. A cuelist is stored
// under its timeline's object id. The searches take the cue numbers as
// ascending; nothing here sorts them.
class Cuelist : public StoredRecord<Cuelist, TypeCode::Cuelist>
{
public:
    static constexpr quint32 arrayId = 15;
    // insertCue's index for "after the last cue".
    static constexpr int atEnd = -1;

    using Cues = std::vector<Cue>;
    using iterator = Cues::iterator;
    using const_iterator = Cues::const_iterator;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const Cues &getCues() const { return m_cues; }
    Cues &getCues() { return m_cues; }
    std::size_t cueCount() const { return m_cues.size(); }

    // Inserts a new unnumbered cue before index (atEnd: after the last) and
    // gives its index. Throws std::logic_error for an index outside
    // 0..cueCount().
    unsigned insertCue(int index);
    // Inserts a new cue with that number before position; gives the new
    // cue's position.
    iterator insertCue(const_iterator position, qint32 number);
    // Throws std::logic_error for an index not below cueCount().
    void removeCue(unsigned index);
    iterator eraseCue(const_iterator position);

    // The first cue whose number is not below number; end() when none is.
    iterator findCue(qint32 number);
    const_iterator findCue(qint32 number) const;
    // The index of the last cue of the leading run whose numbers are at
    // most number; -1 when the list is empty or starts above it.
    int indexForNumber(qint32 number) const;

    friend bool operator==(const Cuelist &, const Cuelist &) = default;

private:
    Cues m_cues;
};

} // namespace Forvane
