#pragma once

#include "record_kit/stored_type_table.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <string_view>

// What each class of interaction transform definition converts from and to,
// and the untranslated name its getName gives. Each class fills its static
// descriptor from its row once, at start-up; the descriptions and edit
// prompts stay with the classes.
namespace TransformDescriptors {

// The kinds of value that flow through an interaction binding.
enum ValueKind : quint32 {
    OnOff = 2,
    Number = 3,
    Level = 4,
    Tag = 5,
    Scene = 6,
};

struct Row
{
    quint32 code;
    std::string_view className;
    ValueKind inputKind;
    ValueKind outputKind;
    // Source text in the translation context "QObject".
    const char *name;
};

inline constexpr std::array<Row, 14> table{{
    {TypeCode::FlipBoolTransformDefinition, "FlipBoolTransformDefinition", OnOff, OnOff, "Flip"},
    {TypeCode::FractionPairTransformDefinition, "FractionPairTransformDefinition", OnOff, Level, "Toggle"},
    {TypeCode::FractionRaiseLowerTransformDefinition, "FractionRaiseLowerTransformDefinition", OnOff, Level,
     "Raise/Lower"},
    {TypeCode::FractionThresholdTransformDefinition, "FractionThresholdTransformDefinition", Level, OnOff, "Threshold"},
    {TypeCode::SceneAdvanceTransformDefinition, "SceneAdvanceTransformDefinition", OnOff, Scene, "Advance"},
    {TypeCode::SceneEqualityTransformDefinition, "SceneEqualityTransformDefinition", Scene, OnOff, "Scene match"},
    {TypeCode::SceneLookupTransformDefinition, "SceneLookupTransformDefinition", Number, Scene, "Mapping"},
    {TypeCode::SceneNumberTransformDefinition, "SceneNumberTransformDefinition", Scene, Number, "Number"},
    {TypeCode::ScenePairTransformDefinition, "ScenePairTransformDefinition", OnOff, Scene, "Toggle"},
    {TypeCode::TagAdvanceTransformDefinition, "TagAdvanceTransformDefinition", OnOff, Tag, "Advance"},
    {TypeCode::TagEqualityTransformDefinition, "TagEqualityTransformDefinition", Tag, OnOff, "Matches"},
    {TypeCode::TagFractionTransformDefinition, "TagFractionTransformDefinition", Tag, Level, "Level"},
    {TypeCode::TagLookupTransformDefinition, "TagLookupTransformDefinition", Number, Tag, "Mapping"},
    {TypeCode::TagPairTransformDefinition, "TagPairTransformDefinition", OnOff, Tag, "Toggle"},
}};

// The position of the code's row, or table.size() when it has none. The
// classes read their rows at compile time through the index: under GCC 12's
// -fsanitize=null a pointer into the table, even compared with null, is no
// longer a constant expression.
constexpr std::size_t indexOf(quint32 code)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].code == code)
            return i;
    }
    return table.size();
}

constexpr const Row *find(quint32 code)
{
    const std::size_t index = indexOf(code);
    return index < table.size() ? &table[index] : nullptr;
}

} // namespace TransformDescriptors
