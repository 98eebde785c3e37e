/*
 * Stores the parameters of the interaction transforms, supplies their user-interface texts and
 * clears out ids of deleted scenes and tags. Each read takes the fields in the order its write
 * puts them, so the two must change together. For deletions, referencesAny only asks, while
 * removeReferences edits: lists and maps lose the entries, and single ids become 0xFFFFFFFF. Kinds
 * that hold no ids inherit base versions that answer false. The shapes shared by scenes and tags
 * are templates whose bodies stand here and are instantiated for both codes further down.
 */
#include "forvane/interactions/interaction_transform_definitions.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Forvane {

ORVELLO_ATTACH_RECORD(FlipBoolTransformDefinition)
ORVELLO_ATTACH_RECORD(FractionPairTransformDefinition)
ORVELLO_ATTACH_RECORD(FractionRaiseLowerTransformDefinition)
ORVELLO_ATTACH_RECORD(FractionThresholdTransformDefinition)
ORVELLO_ATTACH_RECORD(SceneAdvanceTransformDefinition)
ORVELLO_ATTACH_RECORD(TagAdvanceTransformDefinition)
ORVELLO_ATTACH_RECORD(SceneEqualityTransformDefinition)
ORVELLO_ATTACH_RECORD(TagEqualityTransformDefinition)
ORVELLO_ATTACH_RECORD(SceneLookupTransformDefinition)
ORVELLO_ATTACH_RECORD(TagLookupTransformDefinition)
ORVELLO_ATTACH_RECORD(SceneNumberTransformDefinition)
ORVELLO_ATTACH_RECORD(ScenePairTransformDefinition)
ORVELLO_ATTACH_RECORD(TagPairTransformDefinition)
ORVELLO_ATTACH_RECORD(TagFractionTransformDefinition)

namespace {

// Must equal the context given in the QT_TRANSLATE_NOOP marks below; under another context the
// look-up finds no translation and the source text is shown.
constexpr char textContext[] = "Interactions";

// The descriptions and edit prompts; the names come from the descriptor
// table.
struct Texts
{
    quint32 code;
    const char *description;
    const char *editPrompt;
};

// Rows are found by their code, so their order is free. A kind without a row would get null texts
// rather than an error.
constexpr std::array<Texts, 14> texts{{
    {TypeCode::FlipBoolTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Flip the output"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Flip properties")},
    {TypeCode::FractionPairTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Toggle between two values"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Toggle properties")},
    {TypeCode::FractionRaiseLowerTransformDefinition,
     QT_TRANSLATE_NOOP("Interactions", "Raise or lower the current level"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Raise/Lower properties")},
    {TypeCode::FractionThresholdTransformDefinition,
     QT_TRANSLATE_NOOP("Interactions", "Test if the level has crossed a threshold"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Threshold properties")},
    {TypeCode::SceneAdvanceTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Advance to the next scene"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Advance properties")},
    {TypeCode::SceneEqualityTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Test if the scene is a match"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Scene match properties")},
    {TypeCode::SceneLookupTransformDefinition,
     QT_TRANSLATE_NOOP("Interactions", "Associate numbers with project scenes"),
     QT_TRANSLATE_NOOP("Interactions", "Edit scene mapping")},
    {TypeCode::SceneNumberTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Assign a number to a scene"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Number properties")},
    {TypeCode::ScenePairTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Toggle between two scenes"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Toggle properties")},
    {TypeCode::TagAdvanceTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Advance to the next tag"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Advance properties")},
    {TypeCode::TagEqualityTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Test if the tag is a match"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Matches properties")},
    {TypeCode::TagFractionTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Get a level for a tag"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Level properties")},
    {TypeCode::TagLookupTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Associate numbers with project tags"),
     QT_TRANSLATE_NOOP("Interactions", "Edit tag mapping")},
    {TypeCode::TagPairTransformDefinition, QT_TRANSLATE_NOOP("Interactions", "Toggle between two tags"),
     QT_TRANSLATE_NOOP("Interactions", "Edit the Toggle properties")},
}};

const Texts *textsOf(quint32 code)
{
    const auto found = std::find_if(texts.begin(), texts.end(), [code](const Texts &t) { return t.code == code; });
    return found == texts.end() ? nullptr : &*found;
}

// A null source, which the look-ups pass for an unknown code, gives a null string. The translation
// is made at each call, so it follows the translators installed at that moment.
QString translated(const char *source)
{
    return source ? QCoreApplication::translate(textContext, source) : QString();
}

// The cast turns the unset id -1 into 4294967295, a position past the end of the set, so unset
// entries count as not deleted.
bool isDeleted(const BitSet &ids, qint32 id)
{
    return BitVector::test(ids, quint32(id));
}

// Erases the listed ids that are deleted, keeping the order of the rest.
bool eraseDeleted(std::vector<qint32> &list, const BitSet &ids)
{
    // std::erase_if returns how many entries it removed, so the answer is true only when the list
    // changed. An id listed twice loses both entries.
    return std::erase_if(list, [&](qint32 id) { return isDeleted(ids, id); }) != 0;
}

bool anyDeleted(const std::vector<qint32> &list, const BitSet &ids)
{
    return std::any_of(list.begin(), list.end(), [&](qint32 id) { return isDeleted(ids, id); });
}

// For maps keyed by object id. Only the key is tested; the number or level stored with it plays no
// part.
template<class Map>
bool anyKeyDeleted(const Map &map, const BitSet &ids)
{
    return std::any_of(map.begin(), map.end(), [&](const auto &entry) { return BitVector::test(ids, entry.first); });
}

template<class Map>
bool eraseDeletedKeys(Map &map, const BitSet &ids)
{
    // The whole entry goes, so the value assigned to a deleted object is lost with it.
    return std::erase_if(map, [&](const auto &entry) { return BitVector::test(ids, entry.first); }) != 0;
}

} // namespace

namespace TransformTexts {

// Unlike the other two texts, the name comes from the shared descriptor table; a code without a
// row there gives a null string.
QString name(quint32 code)
{
    const TransformDescriptors::Row *row = TransformDescriptors::find(code);
    return translated(row ? row->name : nullptr);
}

QString description(quint32 code)
{
    const Texts *found = textsOf(code);
    return translated(found ? found->description : nullptr);
}

QString editPrompt(quint32 code)
{
    const Texts *found = textsOf(code);
    return translated(found ? found->editPrompt : nullptr);
}

} // namespace TransformTexts

// The defaults suit kinds whose fields are plain numbers and flags. A kind that stores ids must
// override both this and removeReferences, or its deleted ids would stay unnoticed.
bool InteractionTransformDefinition::referencesAny(const BitSet &) const
{
    return false;
}

bool InteractionTransformDefinition::removeReferences(const BitSet &)
{
    return false;
}

void FlipBoolTransformDefinition::read(InStream &in)
{
    option = in.readUInt8();
}

void FlipBoolTransformDefinition::write(OutStream &out) const
{
    out.writeUInt8(option);
}

void FractionPairTransformDefinition::read(InStream &in)
{
    firstValue = in.readDouble();
    secondValue = in.readDouble();
}

void FractionPairTransformDefinition::write(OutStream &out) const
{
    out.writeDouble(firstValue);
    out.writeDouble(secondValue);
}

void FractionRaiseLowerTransformDefinition::read(InStream &in)
{
    amount = in.readDouble();
}

void FractionRaiseLowerTransformDefinition::write(OutStream &out) const
{
    out.writeDouble(amount);
}

void FractionThresholdTransformDefinition::read(InStream &in)
{
    // The level comes before its flag; swapping the two would misread stored data.
    threshold = in.readDouble();
    thresholdFlag = in.readBool();
}

void FractionThresholdTransformDefinition::write(OutStream &out) const
{
    out.writeDouble(threshold);
    out.writeBool(thresholdFlag);
}

template<quint32 Code>
void AdvanceTransform<Code>::read(InStream &in)
{
    // The id list comes first, then the two option bytes, as write lays them out.
    readIntVector(in, ids);
    option1 = in.readUInt8();
    option2 = in.readUInt8();
}

template<quint32 Code>
void AdvanceTransform<Code>::write(OutStream &out) const
{
    writeIntVector(out, ids);
    out.writeUInt8(option1);
    out.writeUInt8(option2);
}

template<quint32 Code>
bool AdvanceTransform<Code>::referencesAny(const BitSet &deleted) const
{
    return anyDeleted(ids, deleted);
}

template<quint32 Code>
bool AdvanceTransform<Code>::removeReferences(const BitSet &deleted)
{
    // The remaining steps keep their order: 4, 9, 6 with 9 deleted becomes 4, 6.
    return eraseDeleted(ids, deleted);
}

template<quint32 Code>
void EqualityTransform<Code>::read(InStream &in)
{
    id = in.readUInt32();
}

template<quint32 Code>
void EqualityTransform<Code>::write(OutStream &out) const
{
    out.writeUInt32(id);
}

template<quint32 Code>
bool EqualityTransform<Code>::referencesAny(const BitSet &deleted) const
{
    return BitVector::test(deleted, id);
}

template<quint32 Code>
bool EqualityTransform<Code>::removeReferences(const BitSet &deleted)
{
    if (!BitVector::test(deleted, id))
        return false;
    // Back to the unset value a new definition starts with. A second call with the same set finds
    // nothing and answers false.
    id = 0xFFFFFFFFu;
    return true;
}

template<quint32 Code>
void LookupTransform<Code>::read(InStream &in)
{
    readIntVector(in, ids);
}

template<quint32 Code>
void LookupTransform<Code>::write(OutStream &out) const
{
    writeIntVector(out, ids);
}

template<quint32 Code>
bool LookupTransform<Code>::referencesAny(const BitSet &deleted) const
{
    return anyDeleted(ids, deleted);
}

template<quint32 Code>
bool LookupTransform<Code>::removeReferences(const BitSet &deleted)
{
    // Since the position is the number, removal renumbers what follows: with ids 5, 8, 3 and 8
    // deleted, id 3 moves from number 2 to number 1. Entries of -1 are kept and hold their place.
    return eraseDeleted(ids, deleted);
}

template<quint32 Code>
void LookupTransform<Code>::setAt(quint32 position, qint32 id)
{
    // Never grows the list; resize has to make room first.
    if (position < ids.size())
        ids[position] = id;
}

template<quint32 Code>
void PairTransform<Code>::read(InStream &in)
{
    firstId = in.readUInt32();
    secondId = in.readUInt32();
}

template<quint32 Code>
void PairTransform<Code>::write(OutStream &out) const
{
    out.writeUInt32(firstId);
    out.writeUInt32(secondId);
}

template<quint32 Code>
bool PairTransform<Code>::referencesAny(const BitSet &deleted) const
{
    // Either id is enough here, whereas the answer of removeReferences depends on the second id
    // alone.
    return BitVector::test(deleted, firstId) || BitVector::test(deleted, secondId);
}

template<quint32 Code>
bool PairTransform<Code>::removeReferences(const BitSet &deleted)
{
    // The first id is handled before the early return below, so it is cleared whatever happens to
    // the second. With ids 4 and 9 and only 4 deleted, firstId becomes 0xFFFFFFFF and the answer
    // is false.
    if (BitVector::test(deleted, firstId))
        firstId = 0xFFFFFFFFu;
    if (!BitVector::test(deleted, secondId))
        return false;
    secondId = 0xFFFFFFFFu;
    return true;
}

// The header declares these instantiations extern, so other files rely on the code produced here;
// a new alias there needs a line here too. They must follow the member definitions above, because
// only members already defined are instantiated.
template class AdvanceTransform<TypeCode::SceneAdvanceTransformDefinition>;
template class AdvanceTransform<TypeCode::TagAdvanceTransformDefinition>;
template class EqualityTransform<TypeCode::SceneEqualityTransformDefinition>;
template class EqualityTransform<TypeCode::TagEqualityTransformDefinition>;
template class LookupTransform<TypeCode::SceneLookupTransformDefinition>;
template class LookupTransform<TypeCode::TagLookupTransformDefinition>;
template class PairTransform<TypeCode::ScenePairTransformDefinition>;
template class PairTransform<TypeCode::TagPairTransformDefinition>;

void SceneNumberTransformDefinition::read(InStream &in)
{
    // The bounds are signed and may be negative; minimum, maximum and then the map is the stored
    // order.
    m_minimum = in.readInt32();
    m_maximum = in.readInt32();
    in.readMap(TypeCode::Map, m_numbers);
}

void SceneNumberTransformDefinition::write(OutStream &out) const
{
    out.writeInt32(m_minimum);
    out.writeInt32(m_maximum);
    out.writeMap(TypeCode::Map, m_numbers);
}

bool SceneNumberTransformDefinition::referencesAny(const BitSet &deleted) const
{
    return anyKeyDeleted(m_numbers, deleted);
}

bool SceneNumberTransformDefinition::removeReferences(const BitSet &deleted)
{
    // Only scenes are dropped; the range stays as it was, even when no numbers remain.
    return eraseDeletedKeys(m_numbers, deleted);
}

void SceneNumberTransformDefinition::setRange(qint32 minimum, qint32 maximum)
{
    // Equal bounds are allowed and leave a single usable number. An unchanged range returns early,
    // which spares the scan of the map.
    if (maximum < minimum || (minimum == m_minimum && maximum == m_maximum))
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    // inRange reads the members, so the new bounds must be set before this. Going from 1 to 10
    // down to 1 to 5 keeps a scene numbered 2 and drops one numbered 9.
    std::erase_if(m_numbers, [this](const auto &entry) { return !inRange(entry.second); });
}

// An empty result tells a scene without a number from one whose number is 0.
std::optional<qint32> SceneNumberTransformDefinition::numberFor(quint32 sceneId) const
{
    const auto found = m_numbers.find(sceneId);
    return found == m_numbers.end() ? std::nullopt : std::optional(found->second);
}

void SceneNumberTransformDefinition::setNumber(quint32 sceneId, qint32 number)
{
    // Both bounds are included. A scene that already has a number gets the new one; a refused
    // number leaves the earlier one in place. Two scenes may share a number.
    if (inRange(number))
        m_numbers.insert_or_assign(sceneId, number);
}

void TagFractionTransformDefinition::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_levels);
}

void TagFractionTransformDefinition::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_levels);
}

bool TagFractionTransformDefinition::referencesAny(const BitSet &deleted) const
{
    return anyKeyDeleted(m_levels, deleted);
}

bool TagFractionTransformDefinition::removeReferences(const BitSet &deleted)
{
    // Tags are the keys, so a deleted tag takes its level along.
    return eraseDeletedKeys(m_levels, deleted);
}

// Empty for a tag without a level, which is not the same as a stored level of 0.0.
std::optional<double> TagFractionTransformDefinition::levelFor(quint32 tagId) const
{
    const auto found = m_levels.find(tagId);
    return found == m_levels.end() ? std::nullopt : std::optional(found->second);
}

} // namespace Forvane
