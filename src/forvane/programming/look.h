#pragma once

#include "forvane/programming/dali_el.h"
#include "forvane/programming/look_element.h"
#include "forvane/programming/timeline_element.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <map>
#include <vector>

namespace Forvane {

// Value lists under keys, shared by the elements of a look that refer to
// the sequence by its index.
class LookSequence : public StoredValue<TypeCode::LookSequence>
{
public:
    using Values = std::vector<quint32>;
    using Entries = std::map<quint32, Values>;

    // The list under the key; null when there is none.
    const Values *find(quint32 key) const;
    void append(quint32 key, quint32 value);
    // Appends to every non-empty list a copy of its first value, so that a
    // cycle through the list ends where it began.
    void repeatFirst();

    const Entries &entries() const { return m_entries; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const LookSequence &, const LookSequence &) = default;

private:
    Entries m_entries;
};

// A preset element that a look carries, with two values kept as stored.
struct LookFragment : StoredValue<TypeCode::LookFragment>
{
    qint32 value1 = 0;
    qint32 value2 = 0;
    TimelineEl element;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const LookFragment &, const LookFragment &) = default;
};

// The lighting state a cue, a static scene or a timeline carries: its
// elements in ascending element-id order, the fade time and the rule that
// spreads it over the elements, selections, sequences, fragments and DALI
// elements. Times are compact codes (encodeCompactTime) of units the owner
// chooses.
class Look : public StoredValue<TypeCode::Look>
{
public:
    // One selection: a value and the bits it selects.
    struct Selection
    {
        qint32 value = 0;
        BitSet bits;

        friend bool operator==(const Selection &, const Selection &) = default;
    };

    // A table of selection lists by signed key, kept under an unsigned key
    // of the look.
    struct Value : StoredValue<TypeCode::LookValue>
    {
        std::map<qint32, std::vector<Selection>> lists;

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Value &, const Value &) = default;
    };

    using Elements = std::vector<Lkel>;
    using Selections = std::map<quint32, Value>;
    using DaliElements = std::map<quint32, DaliEl>;

    enum SpreadOrder : quint16 {
        Forward = 0,
        Reverse = 1,
        Mirrored = 2,
        FromCentre = 3,
        RandomOrder = 4,
    };

    static constexpr quint16 defaultFadeTimeCode = 0xFFFF;

    Look() = default;
    Look(const Look &) = default;
    Look &operator=(const Look &) = default;
    // A look moved from is left as a new one.
    Look(Look &&other) noexcept;
    Look &operator=(Look &&other) noexcept;

    // Back to the state of a new look.
    void clear();

    int fadeTime() const { return decodeCompactTime(m_fadeTimeCode); }
    void setFadeTime(int units) { m_fadeTimeCode = encodeCompactTime(units); }
    quint16 fadeTimeCode() const { return m_fadeTimeCode; }
    void setFadeTimeCode(quint16 code) { m_fadeTimeCode = code; }
    // 0 none, 1 to 6 the ways of spreading (applyTiming).
    quint16 spreadMode() const { return m_spreadMode; }
    void setSpreadMode(quint16 mode) { m_spreadMode = mode; }
    quint16 spreadOrder() const { return m_spreadOrder; }
    void setSpreadOrder(quint16 order) { m_spreadOrder = order; }
    quint16 groupCount() const { return m_groupCount; }
    void setGroupCount(quint16 count) { m_groupCount = count; }
    quint16 groupSize() const { return m_groupSize; }
    void setGroupSize(quint16 size) { m_groupSize = size; }

    const Elements &elements() const { return m_elements; }
    Elements &elements() { return m_elements; }
    // Appends; the caller keeps the element-id order.
    void addElement(const Lkel &element);
    // Removes the run of elements that begins at the first one with the id
    // and ends before the next larger id; true when anything was removed.
    bool removeElement(quint16 elementId);
    // Removes the elements whose id is set in the bits (reference elements,
    // id 0xFFFF, never).
    void removeElements(const BitSet &elementIds);
    bool containsAnyElement(const BitSet &elementIds) const;
    // The ids of the elements as bits, as long as the last id plus one.
    BitSet elementSet() const;
    // Sets every element's sub-index to the low 12 bits of the value.
    void setSubIndex(quint16 value);
    // Recomputes every element's time and delay from the fade time and the
    // spread, ordering the elements by the fixtures of the current default
    // database.
    void applyTiming();

    const Selections &selections() const { return m_selections; }
    // Appends the selection under the signed key of the table under the
    // unsigned key, making both where missing.
    void addSelection(quint32 key, qint32 signedKey, qint32 value, const BitSet &bits);

    const std::vector<LookSequence> &sequences() const { return m_sequences; }
    // Throws std::logic_error for an index past the last sequence.
    const LookSequence &sequence(quint32 index) const;
    // Gives the index of the copy appended.
    int addSequence(const LookSequence &sequence);

    const std::vector<LookFragment> &fragments() const { return m_fragments; }
    void clearFragments() { m_fragments.clear(); }
    void addFragment(const LookFragment &fragment);

    const DaliElements &daliElements() const { return m_daliElements; }
    // Replaces an element already under the key.
    void setDaliElement(quint32 key, const DaliEl &element);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const Look &, const Look &) = default;

private:
    Elements m_elements;
    Selections m_selections;
    quint16 m_fadeTimeCode = defaultFadeTimeCode;
    quint16 m_spreadMode = 0;
    quint16 m_spreadOrder = Forward;
    quint16 m_groupCount = 1;
    quint16 m_groupSize = 1;
    std::vector<LookSequence> m_sequences;
    std::vector<LookFragment> m_fragments;
    DaliElements m_daliElements;
};

} // namespace Forvane
