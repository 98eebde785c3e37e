#pragma once

#include "forvane/programming/colour_gradient.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace Forvane {

// One parameter value of a custom preset. The kind says which of the
// members holds the value; the settings beside the values are the
// definition's and travel with them.
struct CustomPresetValue : StoredValue<TypeCode::CustomPresetValue>
{
    enum Kind : qint32 {
        BoolKind = 0,
        IntKind = 1,
        RealKind = 2,
        ByteTripleKind = 3,
        GradientKind = 4,
        // A value that was neither read nor set.
        NoValueKind = 5,
    };

    qint16 index = 0;
    qint32 kind = NoValueKind;
    bool boolValue = false;
    qint32 intValue = 0;
    std::array<qint32, 3> intSettings{};
    double realValue = 0.0;
    std::array<double, 2> realSettings{};
    quint8 realSettingByte = 0;
    std::array<quint8, 3> byteTriple{};
    std::optional<ColourGradient> gradient;
    // Cleared in a merged template where the selection disagrees; never
    // stored and never compared.
    bool isSet = true;

    // The index, the kind (as 16 bits) and the kind's members.
    void read(InStream &in);
    void write(OutStream &out) const;

    // Equal index and kind, and the kind's members equal (a NaN equals
    // nothing); values without a kind of value compare by index and kind.
    friend bool operator==(const CustomPresetValue &a, const CustomPresetValue &b);
};

// Parameter name (Qt's case-sensitive order) to value.
using CustomPresetValueMap = std::map<QString, CustomPresetValue>;

// The map body: a container of kind 8 of names and framed values. A name
// stored twice keeps the later value. The holder frames it by the map's own
// code.
void readValueMap(InStream &in, CustomPresetValueMap &values);
void writeValueMap(OutStream &out, const CustomPresetValueMap &values);

bool valueMapsEqual(const CustomPresetValueMap &a, const CustomPresetValueMap &b);
// Clears isSet on each template entry that the other lacks or holds
// another value for.
void mergeValueMaps(CustomPresetValueMap &templ, const CustomPresetValueMap &other);
// The target becomes the template's entries: those set as the template holds
// them, the others as the target held them (left out where it had none).
void applyValueMap(CustomPresetValueMap &target, const CustomPresetValueMap &templ);
// Parameter names with the kind of value that the user changed.
using OverriddenValues = std::set<std::pair<QString, qint32>>;
// Rebuilds the values on the definition's parameters: a value of the same
// name and kind stays when it is overridden, and takes the definition's
// index and settings either way; everything else comes from the definition.
bool resyncValueMap(CustomPresetValueMap &values, const CustomPresetValueMap &definition,
                    const OverriddenValues &overridden);

// A user-defined 2-D effect: its name, a second text, and its parameters.
class CustomPreset : public StoredRecord<CustomPreset, TypeCode::CustomPreset>
{
public:
    static constexpr quint32 arrayId = 10;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &name() const { return m_name; }
    // Line feeds become spaces.
    void setName(const QString &name);
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // Kept by copies, never stored.
    const QString &transientText() const { return m_transientText; }
    void setTransientText(const QString &text) { m_transientText = text; }
    const CustomPresetValueMap &values() const { return m_values; }
    CustomPresetValueMap &values() { return m_values; }

    // The stored fields.
    friend bool operator==(const CustomPreset &a, const CustomPreset &b)
    {
        return a.m_name == b.m_name && a.m_text == b.m_text && valueMapsEqual(a.m_values, b.m_values);
    }

private:
    QString m_name;
    QString m_text;
    QString m_transientText;
    CustomPresetValueMap m_values;
};

} // namespace Forvane
