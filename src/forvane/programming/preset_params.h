#pragma once

#include "forvane/programming/preset_parameter_types.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class InStream;
class OutStream;

namespace Forvane {

// Preset type ids: 1 to 15 static colour effects, 100 scene, 200 to 219
// pixel effects (200 media, 206 custom), 300 to 303 DALI commands; -1 none.
namespace PresetType {
inline constexpr qint32 none = -1;
inline constexpr qint32 gradient = 1;
inline constexpr qint32 random = 2;
inline constexpr qint32 chase = 6;
inline constexpr qint32 white = 8;
inline constexpr qint32 colour = 11;
inline constexpr qint32 recording = 15;
inline constexpr qint32 scene = 100;
inline constexpr qint32 media = 200;
inline constexpr qint32 starfield = 203;
inline constexpr qint32 custom = 206;
} // namespace PresetType

enum class PresetCategory : int { Static = 0, TwoD = 1, Scene = 2, Media = 3, Dali = 4, Custom = 5, Other = 6 };

// The translated name; empty for ids without one.
QString presetTypeName(qint32 type);
PresetCategory presetCategory(quint32 type);
bool isPixelPresetType(qint32 type);

// Which capability bits each preset type has. Filled from the preset type
// registrations when first asked and unchanged afterwards.
class TimelineElSupport
{
public:
    static const TimelineElSupport &get();

    bool hasCapability(qint32 type, int capability) const;
    // Empty for a type without registration.
    std::vector<bool> capabilitiesOf(qint32 type) const;
    std::vector<bool> typesWith(int capability) const;

private:
    TimelineElSupport();
    void registerCapability(qint32 type, int capability);

    std::map<int, std::vector<bool>> m_typesByCapability;
    std::map<int, std::vector<bool>> m_capabilitiesByType;
};

// A preset: its type id and the payload of that type, owned.
class PresetParams
{
public:
    PresetParams() = default;
    PresetParams(const PresetParams &other);
    PresetParams &operator=(const PresetParams &other);
    PresetParams(PresetParams &&) noexcept = default;
    PresetParams &operator=(PresetParams &&) noexcept = default;
    ~PresetParams() = default;

    qint32 getType() const { return m_type; }
    // Another type resets auxNumber and gives the new type's payload its
    // defaults; the same type keeps both.
    void setType(qint32 type);

    qint16 getAuxNumber() const { return m_auxNumber; }
    void setAuxNumber(qint16 number) { m_auxNumber = number; }

    // None for types without a payload record.
    PresetPayload *payload() { return m_payload.get(); }
    const PresetPayload *payload() const { return m_payload.get(); }

    // Both of the same type (the element's merge and apply make sure).
    void merge(const PresetParams &other);
    void apply(const PresetParams &tmpl);
    // Whether the frames rendered ahead for the preset would differ.
    bool differs(const PresetParams &other) const;

    // From format 100 on the type id comes first; older elements read it
    // themselves and set it before this.
    void read(InStream &in);
    void write(OutStream &out) const;

    // auxNumber takes no part. Presets without a payload are equal when
    // their types are.
    friend bool operator==(const PresetParams &a, const PresetParams &b);

private:
    void copyPayload(const PresetParams &other);

    qint16 m_auxNumber = -1;
    std::unique_ptr<PresetPayload> m_payload;
    qint32 m_type = PresetType::none;
};

} // namespace Forvane
