/*
 * Holds the contents of a look, from its elements and selections to its spread settings and
 * sequences, with the code that edits and streams them. Elements stay in the order they are added,
 * and removeElement and elementSet count on that order being ascending by element ID. Look::read
 * asks the stream for the file version to decide which parts are present, while Look::write puts
 * out every part, so a change to one side has to be matched on the other.
 */
#include "forvane/programming/look.h"

#include "talvik_core/archive/stream.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Forvane {

ORVELLO_ATTACH_VALUE(Look)
ORVELLO_ATTACH_VALUE(Look::Value)
ORVELLO_ATTACH_VALUE(LookSequence)
ORVELLO_ATTACH_VALUE(LookFragment)

// In a namespace of its own: the library is built in unity batches, where
// the files' anonymous namespaces meet.
namespace LookParts {

// Looks are filled element by element when old projects are repaired; the
// list grows in steps rather than doubling.
constexpr std::size_t elementGrowth = 16;

// The smallest stored form of a framed element (its tag), so that a damaged
// count is refused before the loop.
constexpr qint64 framedElementBytes = 2;

// An element carrying noElement never matches a bit set, so bulk removal keeps it and
// containsAnyElement passes it over.
bool isSet(const BitSet &bits, quint16 elementId)
{
    return elementId != Lkel::noElement && BitVector::test(bits, elementId);
}

} // namespace LookParts

// ---- LookSequence ----

const LookSequence::Values *LookSequence::find(quint32 key) const
{
    const auto entry = m_entries.find(key);
    return entry == m_entries.end() ? nullptr : &entry->second;
}

void LookSequence::append(quint32 key, quint32 value)
{
    m_entries[key].push_back(value);
}

void LookSequence::repeatFirst()
{
    for (auto &[key, values] : m_entries) {
        // The first value is appended once more: 7, 8, 9 becomes 7, 8, 9, 7. An empty list has no
        // front to read and stays empty.
        if (!values.empty())
            values.push_back(values.front());
    }
}

void LookSequence::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_entries);
}

void LookSequence::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_entries);
}

// ---- LookFragment ----

void LookFragment::read(InStream &in)
{
    in.read(value1).read(value2).read(element);
}

void LookFragment::write(OutStream &out) const
{
    out.write(value1).write(value2).write(element);
}

// ---- Look::Value ----

void Look::Value::read(InStream &in)
{
    lists.clear();
    // These formats stored exactly one list, without a count.
    const bool single = in.before(113) || in.between(120, 131);
    const quint32 count = single ? 1 : in.readCount();
    for (quint32 i = 0; i < count; ++i) {
        // The key is read before the count of its selections. If a key comes twice, the later list
        // overwrites the earlier one in the same slot.
        std::vector<Selection> &list = lists[in.readInt32()];
        list.resize(in.readCount());
        for (Selection &selection : list) {
            selection.value = in.readInt32();
            selection.bits = in.readBitVector();
        }
    }
}

void Look::Value::write(OutStream &out) const
{
    out.writeUInt32(quint32(lists.size()));
    for (const auto &[key, list] : lists) {
        out.writeInt32(key).writeUInt32(quint32(list.size()));
        for (const Selection &selection : list)
            out.writeInt32(selection.value).writeBitVector(selection.bits);
    }
}

// ---- Look ----

Look::Look(Look &&other) noexcept
    : m_elements(std::move(other.m_elements)),
      m_selections(std::move(other.m_selections)),
      m_fadeTimeCode(other.m_fadeTimeCode),
      m_spreadMode(other.m_spreadMode),
      m_spreadOrder(other.m_spreadOrder),
      m_groupCount(other.m_groupCount),
      m_groupSize(other.m_groupSize),
      m_sequences(std::move(other.m_sequences)),
      m_fragments(std::move(other.m_fragments)),
      m_daliElements(std::move(other.m_daliElements))
{
    // The plain settings are only copied and moved-from containers have no guaranteed content, so
    // clearing leaves the source as an empty look with default settings.
    other.clear();
}

Look &Look::operator=(Look &&other) noexcept
{
    if (this != &other) {
        m_elements = std::move(other.m_elements);
        m_selections = std::move(other.m_selections);
        m_fadeTimeCode = other.m_fadeTimeCode;
        m_spreadMode = other.m_spreadMode;
        m_spreadOrder = other.m_spreadOrder;
        m_groupCount = other.m_groupCount;
        m_groupSize = other.m_groupSize;
        m_sequences = std::move(other.m_sequences);
        m_fragments = std::move(other.m_fragments);
        m_daliElements = std::move(other.m_daliElements);
        other.clear();
    }
    return *this;
}

void Look::clear()
{
    m_elements.clear();
    m_selections.clear();
    m_fadeTimeCode = defaultFadeTimeCode;
    m_spreadMode = 0;
    m_spreadOrder = Forward;
    m_groupCount = 1;
    m_groupSize = 1;
    m_sequences.clear();
    m_fragments.clear();
    m_daliElements.clear();
}

void Look::addElement(const Lkel &element)
{
    // From empty, the requested capacity goes to 16, 32, 48 and so on, and additions in between
    // need no reallocation.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.capacity() + LookParts::elementGrowth);
    m_elements.push_back(element);
}

bool Look::removeElement(quint16 elementId)
{
    const auto first = std::find_if(m_elements.begin(), m_elements.end(),
                                    [&](const Lkel &element) { return element.elementId() == elementId; });
    if (first == m_elements.end())
        return false;
    // The run ends at the first greater ID, so neighbours sharing the ID go together: removing 5
    // from 3, 5, 5, 8 leaves 3 and 8. In an unsorted list, smaller IDs standing in between would
    // go too.
    const auto last =
        std::find_if(first, m_elements.end(), [&](const Lkel &element) { return element.elementId() > elementId; });
    m_elements.erase(first, last);
    return true;
}

void Look::removeElements(const BitSet &elementIds)
{
    std::erase_if(m_elements, [&](const Lkel &element) { return LookParts::isSet(elementIds, element.elementId()); });
}

bool Look::containsAnyElement(const BitSet &elementIds) const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [&](const Lkel &element) { return LookParts::isSet(elementIds, element.elementId()); });
}

BitSet Look::elementSet() const
{
    if (m_elements.empty())
        return {};
    // The last element is taken to have the highest ID: 12 gives 13 bits, numbered 0 to 12. The
    // empty case has returned already because back needs an element.
    BitSet bits(std::size_t(m_elements.back().elementId()) + 1);
    for (const Lkel &element : m_elements)
        BitVector::set(bits, element.elementId(), true);
    return bits;
}

void Look::setSubIndex(quint16 value)
{
    for (Lkel &element : m_elements)
        element.setSubIndex(value);
}

void Look::addSelection(quint32 key, qint32 signedKey, qint32 value, const BitSet &bits)
{
    // Both levels are created on first use; repeated calls with the same keys append without
    // looking for duplicates.
    m_selections[key].lists[signedKey].push_back(Selection{value, bits});
}

const LookSequence &Look::sequence(quint32 index) const
{
    if (index >= m_sequences.size())
        throw std::logic_error("look sequence index out of range");
    return m_sequences[index];
}

int Look::addSequence(const LookSequence &sequence)
{
    m_sequences.push_back(sequence);
    return int(m_sequences.size()) - 1;
}

void Look::addFragment(const LookFragment &fragment)
{
    m_fragments.push_back(fragment);
}

void Look::setDaliElement(quint32 key, const DaliEl &element)
{
    // Unlike a fragment, which is appended, an element under a key already present replaces the
    // old one.
    m_daliElements.insert_or_assign(key, element);
}

void Look::read(InStream &in)
{
    in.readFramed(TypeCode::Vector, [&] {
        m_elements.clear();
        const quint32 count = in.readCount(LookParts::framedElementBytes);
        for (quint32 i = 0; i < count; ++i)
            addElement(in.read<Lkel>());
    });
    // The version decides what follows. A file of version 150, for example, carries selections and
    // fragments but no group numbers and no Dali elements.
    in.read(m_fadeTimeCode).read(m_spreadMode).read(m_spreadOrder);
    // Older files leave the group numbers as they are, 1 and 1 in a cleared look.
    if (in.since(184))
        in.read(m_groupCount).read(m_groupSize);
    if (in.since(112) && !in.between(120, 124))
        in.read(m_selections);
    in.read(m_sequences);
    // Files before 62 have nothing after the sequences, so reading on would take bytes that belong
    // to whatever comes next.
    if (in.before(62))
        return;
    in.read(m_fragments);
    if (in.since(502))
        in.read(m_daliElements);
}

void Look::write(OutStream &out) const
{
    out.write(m_elements);
    out.write(m_fadeTimeCode).write(m_spreadMode).write(m_spreadOrder).write(m_groupCount).write(m_groupSize);
    out.write(m_selections).write(m_sequences).write(m_fragments).write(m_daliElements);
}

} // namespace Forvane
