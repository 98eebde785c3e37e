#pragma once

#include "record_kit/record_base.h"
#include "record_kit/transform_descriptors.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace Forvane {

// What a class of transform converts from and to (the value types of
// interaction_property_key.h) and its three user-interface texts.
struct TransformMetaData
{
    qint32 inputType;
    qint32 outputType;
    QString (*getName)();
    QString (*getDescription)();
    QString (*getEditPrompt)();
};

// How an interaction turns its source property's value into a value for
// its target, with the parameters of that conversion. A definition is stored
// only inside its binding and has no object id of its own. Computing the
// output is the interaction engine's business, not these classes'.
//
// Scene and tag ids are object ids of the imported project; -1 means none.
// The reference operations take the ids of deleted objects; bits past the
// end of the set count as clear, so -1 is never found.
class InteractionTransformDefinition : public Archive::ObjectBase
{
public:
    virtual const TransformMetaData &getMetaData() const = 0;

    virtual bool referencesAny(const BitSet &ids) const;
    // Whether the definition changed, except where a kind says otherwise.
    virtual bool removeReferences(const BitSet &ids);

    // Same class and same fields.
    virtual bool sameAs(const InteractionTransformDefinition &other) const = 0;
};

namespace TransformTexts {
QString name(quint32 code);
QString description(quint32 code);
QString editPrompt(quint32 code);
} // namespace TransformTexts

// The part every kind shares: the code, the meta data from the descriptor
// table, clone and comparison. The meta data are constant-initialised, so
// they are ready before any static initialiser asks for them.
template<class Derived, quint32 Code>
class TransformRecord : public StoredRecord<Derived, Code, InteractionTransformDefinition>
{
    static constexpr std::size_t rowIndex = TransformDescriptors::indexOf(Code);
    static_assert(rowIndex < TransformDescriptors::table.size(), "a transform class has a row in the descriptor table");

public:
    static QString getName() { return TransformTexts::name(Code); }
    static QString getDescription() { return TransformTexts::description(Code); }
    static QString getEditPrompt() { return TransformTexts::editPrompt(Code); }

    static constexpr TransformMetaData metaData{qint32(TransformDescriptors::table[rowIndex].inputKind),
                                                qint32(TransformDescriptors::table[rowIndex].outputKind), &getName,
                                                &getDescription, &getEditPrompt};

    const TransformMetaData &getMetaData() const override { return metaData; }
    bool sameAs(const InteractionTransformDefinition &other) const override
    {
        const auto *typed = dynamic_cast<const Derived *>(&other);
        return typed && *typed == static_cast<const Derived &>(*this);
    }
};

class FlipBoolTransformDefinition
    : public TransformRecord<FlipBoolTransformDefinition, TypeCode::FlipBoolTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint8 option = 0;

    friend bool operator==(const FlipBoolTransformDefinition &, const FlipBoolTransformDefinition &) = default;
};

class FractionPairTransformDefinition
    : public TransformRecord<FractionPairTransformDefinition, TypeCode::FractionPairTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    double firstValue = 0.0;
    double secondValue = 1.0;

    friend bool operator==(const FractionPairTransformDefinition &, const FractionPairTransformDefinition &) = default;
};

class FractionRaiseLowerTransformDefinition
    : public TransformRecord<FractionRaiseLowerTransformDefinition, TypeCode::FractionRaiseLowerTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    double amount = 0.0;

    friend bool operator==(const FractionRaiseLowerTransformDefinition &,
                           const FractionRaiseLowerTransformDefinition &) = default;
};

class FractionThresholdTransformDefinition
    : public TransformRecord<FractionThresholdTransformDefinition, TypeCode::FractionThresholdTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    double threshold = 0.5;
    bool thresholdFlag = true;

    friend bool operator==(const FractionThresholdTransformDefinition &,
                           const FractionThresholdTransformDefinition &) = default;
};

// The scene and tag kinds come in pairs of one shape; each shape is written
// once and named twice below.

// Steps through a list of ids.
template<quint32 Code>
class AdvanceTransform : public TransformRecord<AdvanceTransform<Code>, Code>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    bool removeReferences(const BitSet &ids) override;

    const std::vector<qint32> &getIds() const { return ids; }
    void setIds(std::vector<qint32> list) { ids = std::move(list); }
    void setOption1(quint8 option) { option1 = option; }
    void setOption2(quint8 option) { option2 = option; }

    std::vector<qint32> ids;
    quint8 option1 = 0;
    quint8 option2 = 0;

    friend bool operator==(const AdvanceTransform &, const AdvanceTransform &) = default;
};

// Tests for one id.
template<quint32 Code>
class EqualityTransform : public TransformRecord<EqualityTransform<Code>, Code>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    // Whether the id was deleted.
    bool removeReferences(const BitSet &ids) override;

    quint32 id = 0xFFFFFFFFu;

    friend bool operator==(const EqualityTransform &, const EqualityTransform &) = default;
};

// Numbers to ids: the position in the list is the number.
template<quint32 Code>
class LookupTransform : public TransformRecord<LookupTransform<Code>, Code>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    // Later numbers move down over the removed entries.
    bool removeReferences(const BitSet &ids) override;

    // New entries are -1.
    void resize(quint32 count) { ids.resize(count, -1); }
    // Ignored for a position past the end.
    void setAt(quint32 position, qint32 id);

    std::vector<qint32> ids;

    friend bool operator==(const LookupTransform &, const LookupTransform &) = default;
};

// Toggles between two ids.
template<quint32 Code>
class PairTransform : public TransformRecord<PairTransform<Code>, Code>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    // Clears each deleted id; answers whether the second one was.
    bool removeReferences(const BitSet &ids) override;

    quint32 firstId = 0xFFFFFFFFu;
    quint32 secondId = 0xFFFFFFFFu;

    friend bool operator==(const PairTransform &, const PairTransform &) = default;
};

using SceneAdvanceTransformDefinition = AdvanceTransform<TypeCode::SceneAdvanceTransformDefinition>;
using TagAdvanceTransformDefinition = AdvanceTransform<TypeCode::TagAdvanceTransformDefinition>;
using SceneEqualityTransformDefinition = EqualityTransform<TypeCode::SceneEqualityTransformDefinition>;
using TagEqualityTransformDefinition = EqualityTransform<TypeCode::TagEqualityTransformDefinition>;
using SceneLookupTransformDefinition = LookupTransform<TypeCode::SceneLookupTransformDefinition>;
using TagLookupTransformDefinition = LookupTransform<TypeCode::TagLookupTransformDefinition>;
using ScenePairTransformDefinition = PairTransform<TypeCode::ScenePairTransformDefinition>;
using TagPairTransformDefinition = PairTransform<TypeCode::TagPairTransformDefinition>;

extern template class AdvanceTransform<TypeCode::SceneAdvanceTransformDefinition>;
extern template class AdvanceTransform<TypeCode::TagAdvanceTransformDefinition>;
extern template class EqualityTransform<TypeCode::SceneEqualityTransformDefinition>;
extern template class EqualityTransform<TypeCode::TagEqualityTransformDefinition>;
extern template class LookupTransform<TypeCode::SceneLookupTransformDefinition>;
extern template class LookupTransform<TypeCode::TagLookupTransformDefinition>;
extern template class PairTransform<TypeCode::ScenePairTransformDefinition>;
extern template class PairTransform<TypeCode::TagPairTransformDefinition>;

// Gives each of a set of scenes a number within a range.
class SceneNumberTransformDefinition
    : public TransformRecord<SceneNumberTransformDefinition, TypeCode::SceneNumberTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    bool removeReferences(const BitSet &ids) override;

    qint32 getMinimum() const { return m_minimum; }
    qint32 getMaximum() const { return m_maximum; }
    const std::map<quint32, qint32> &getNumbers() const { return m_numbers; }

    bool inRange(qint32 number) const { return m_minimum <= number && number <= m_maximum; }
    // Ignored when maximum < minimum; drops the numbers outside the new range.
    void setRange(qint32 minimum, qint32 maximum);
    std::optional<qint32> numberFor(quint32 sceneId) const;
    // Ignored for a number outside the range.
    void setNumber(quint32 sceneId, qint32 number);
    void removeScene(quint32 sceneId) { m_numbers.erase(sceneId); }

    friend bool operator==(const SceneNumberTransformDefinition &, const SceneNumberTransformDefinition &) = default;

private:
    qint32 m_minimum = std::numeric_limits<qint32>::min();
    qint32 m_maximum = std::numeric_limits<qint32>::max();
    std::map<quint32, qint32> m_numbers;
};

// A level for each of a set of tags.
class TagFractionTransformDefinition
    : public TransformRecord<TagFractionTransformDefinition, TypeCode::TagFractionTransformDefinition>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool referencesAny(const BitSet &ids) const override;
    bool removeReferences(const BitSet &ids) override;

    const std::map<quint32, double> &getLevels() const { return m_levels; }
    std::optional<double> levelFor(quint32 tagId) const;
    void setLevel(quint32 tagId, double level) { m_levels.insert_or_assign(tagId, level); }
    void removeTagLevel(quint32 tagId) { m_levels.erase(tagId); }

    friend bool operator==(const TagFractionTransformDefinition &, const TagFractionTransformDefinition &) = default;

private:
    std::map<quint32, double> m_levels;
};

} // namespace Forvane
