/*
 * Answers questions about preset type ids (name, category, capabilities) and implements a preset
 * as a type id with a matching payload. setType() creates the payload from the type's descriptor;
 * copying and reading go through it before they fill the payload. Since a change of type also
 * resets auxNumber, that number has to be assigned after the type. read() follows the layouts of
 * older formats and hands an old colour list on through the stream's context, while write() knows
 * a single layout.
 */
#include "forvane/programming/preset_params.h"

#include "forvane/programming/colour_effect_params.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <array>

namespace Forvane {

namespace {

struct NamedPresetType
{
    qint32 type;
    const char *name;
    // The translation's disambiguation, none where null.
    const char *context;
};

constexpr const char *staticContext = "Static Preset Type";
constexpr const char *twoDContext = "2D Preset Type";
constexpr const char *daliContext = "Dali Preset Type";

// Text and context together are the key of the translation lookup, so changing either one loses
// the existing translations of that row.
constexpr NamedPresetType presetTypeNames[] = {
    {1, "Gradient", staticContext},
    {2, "Random", staticContext},
    {3, "Rainbow", staticContext},
    {4, "Strobe", staticContext},
    {5, "Sparkle", staticContext},
    {6, "Chase", staticContext},
    {7, "Wave", staticContext},
    {8, "White", staticContext},
    {9, "Flicker", staticContext},
    {10, "Hue Fade", staticContext},
    {11, "Colour", staticContext},
    {12, "Burst", nullptr},
    {13, "Crossfade", nullptr},
    {14, "Direct Colour", staticContext},
    {15, "Recording", nullptr},
    {100, "Scene", twoDContext},
    {200, "Media", nullptr},
    {201, "2D Rainbow", nullptr},
    {202, "2D Gradient", nullptr},
    {203, "Starfield", twoDContext},
    {204, "2D Wave", nullptr},
    {205, "Live Video", nullptr},
    {206, "Custom", twoDContext},
    {207, "Perlin Noise", nullptr},
    {208, "Text", nullptr},
    {209, "2D Chase", nullptr},
    {210, "Particle", twoDContext},
    {211, "Fireflies", twoDContext},
    {212, "Nebula", twoDContext},
    {213, "Bubbles", twoDContext},
    {214, "Tiles", nullptr},
    {215, "Cells", nullptr},
    {216, "Bokeh", nullptr},
    {217, "Ripple", nullptr},
    {218, "2D Burst", nullptr},
    {219, "Gradient Mesh", nullptr},
    {300, "Set Level", daliContext},
    {301, "Recall Scene", daliContext},
    {302, "Set RGB Colour", daliContext},
    {303, "Set Colour Temperature", daliContext},
};

constexpr quint16 typeStoredSince = 100;
constexpr quint16 auxNumberSince = 352;
constexpr quint16 whiteLayoutSince = 111;

// Yields an empty list when the context holds no such value, because QVariant then returns a
// default-constructed one.
ColourList publishedOldColours(const InStream &in)
{
    const QList<RGBData> list = in.contextValue(PresetStream::oldColoursContext).value<QList<RGBData>>();
    return ColourList(list.begin(), list.end());
}

} // namespace

QString presetTypeName(qint32 type)
{
    for (const NamedPresetType &named : presetTypeNames) {
        if (named.type == type)
            return QCoreApplication::translate("QObject", named.name, named.context);
    }
    return QString();
}

// The id is unsigned here, so -1 arrives as 4294967295 and ends in Other instead of passing the
// first test; 0 counts as Static.
PresetCategory presetCategory(quint32 type)
{
    if (type < 16)
        return PresetCategory::Static;
    if (type == 100)
        return PresetCategory::Scene;
    if (type == 200)
        return PresetCategory::Media;
    // Has to come before the range test below, which would otherwise claim 206 as TwoD.
    if (type == 206)
        return PresetCategory::Custom;
    if (type > 200 && type < 220)
        return PresetCategory::TwoD;
    if (type >= 300 && type <= 303)
        return PresetCategory::Dali;
    return PresetCategory::Other;
}

// Wider than the TwoD category: media (200) and custom (206) count as well.
bool isPixelPresetType(qint32 type)
{
    return type >= 200 && type < 220;
}

TimelineElSupport::TimelineElSupport()
{
    for (const PresetTypeRegistration &entry : presetTypeRegistrations()) {
        // Each set bit becomes one capability number: bits 5 (binary 101) register capabilities 0
        // and 2.
        for (int bit = 0; bit < 8; ++bit) {
            if (entry.capabilityBits & (1u << bit))
                registerCapability(entry.type, bit);
        }
    }
}

const TimelineElSupport &TimelineElSupport::get()
{
    // Built on the first call; the language makes this initialisation happen once even when
    // threads race for it.
    static const TimelineElSupport support;
    return support;
}

void TimelineElSupport::registerCapability(qint32 type, int capability)
{
    // Grows the vector just far enough for the index and fills the gap with false, so its length
    // says nothing beyond the highest index set. The index must not be negative, as it is
    // converted to an unsigned size.
    auto set = [](std::vector<bool> &bits, int index) {
        if (bits.size() <= std::size_t(index))
            bits.resize(std::size_t(index) + 1);
        bits[std::size_t(index)] = true;
    };
    set(m_typesByCapability[capability], type);
    set(m_capabilitiesByType[type], capability);
}

bool TimelineElSupport::hasCapability(qint32 type, int capability) const
{
    const std::vector<bool> bits = capabilitiesOf(type);
    // The vector ends at the type's highest registered capability, so anything past its end is
    // simply absent.
    return capability >= 0 && std::size_t(capability) < bits.size() && bits[std::size_t(capability)];
}

std::vector<bool> TimelineElSupport::capabilitiesOf(qint32 type) const
{
    const auto found = m_capabilitiesByType.find(type);
    return found == m_capabilitiesByType.end() ? std::vector<bool>() : found->second;
}

std::vector<bool> TimelineElSupport::typesWith(int capability) const
{
    const auto found = m_typesByCapability.find(capability);
    return found == m_typesByCapability.end() ? std::vector<bool>() : found->second;
}

PresetParams::PresetParams(const PresetParams &other)
{
    // Must come first: it allocates the payload that copyPayload() assigns into, and it resets
    // auxNumber, which is copied next.
    setType(other.m_type);
    m_auxNumber = other.m_auxNumber;
    copyPayload(other);
}

PresetParams &PresetParams::operator=(const PresetParams &other)
{
    if (&other == this)
        return *this;
    // With an unchanged type this does nothing, and the existing payload object is overwritten in
    // place.
    setType(other.m_type);
    m_auxNumber = other.m_auxNumber;
    copyPayload(other);
    return *this;
}

void PresetParams::copyPayload(const PresetParams &other)
{
    if (other.m_payload)
        *m_payload = *other.m_payload;
}

void PresetParams::setType(qint32 type)
{
    if (type == m_type)
        return;
    m_payload.reset();
    m_type = type;
    m_auxNumber = -1;
    // A type without a descriptor is left with a null payload, which the other methods test for.
    if (const PayloadDescriptor *descriptor = payloadDescriptor(type))
        m_payload = std::make_unique<PresetPayload>(*descriptor);
}

void PresetParams::merge(const PresetParams &other)
{
    // -1 marks a number the merged presets do not share: 4 and 7 give -1, 4 and 4 stay 4.
    if (other.m_auxNumber != m_auxNumber)
        m_auxNumber = -1;
    if (m_payload && other.m_payload && other.m_type == m_type)
        m_payload->merge(*other.m_payload);
}

void PresetParams::apply(const PresetParams &tmpl)
{
    // A template number of -1 leaves this preset's own number alone; a template with 7 turns 4
    // into 7.
    if (tmpl.m_auxNumber != -1 && tmpl.m_auxNumber != m_auxNumber)
        m_auxNumber = tmpl.m_auxNumber;
    if (m_payload && tmpl.m_payload && tmpl.m_type == m_type)
        m_payload->apply(*tmpl.m_payload);
}

bool PresetParams::differs(const PresetParams &other) const
{
    // False therefore also covers presets that cannot be compared, not just those that match.
    if (!m_payload || !other.m_payload || !m_payload->descriptor().hasDiffers)
        return false;
    return m_payload->differs(*other.m_payload);
}

bool operator==(const PresetParams &a, const PresetParams &b)
{
    if (a.m_type != b.m_type)
        return false;
    // Settles the null cases before the dereference below: two missing payloads are equal, one
    // missing is not.
    if (!a.m_payload || !b.m_payload)
        return !a.m_payload && !b.m_payload;
    return *a.m_payload == *b.m_payload;
}

void PresetParams::read(InStream &in)
{
    if (in.since(typeStoredSince)) {
        setType(qint32(in.readUInt32()));
        // These formats keep the colour list between the type id and auxNumber, so it must be
        // consumed here even if the payload makes no use of it.
        if (in.until(PresetStream::oldColourListUntil)) {
            ColourList colours;
            readColourList(in, colours);
            in.setContextValue(PresetStream::oldColoursContext,
                               QVariant::fromValue(QList<RGBData>(colours.begin(), colours.end())));
        }
        if (in.since(auxNumberSince))
            m_auxNumber = in.readInt16();
    }
    // From format 100 on this is the list published just above; for older formats it is whatever
    // the context already held.
    const ColourList oldColours = in.until(PresetStream::oldColourListUntil) ? publishedOldColours(in) : ColourList();

    if (m_type == 0) {
        // Type 0 stores no payload; such elements play a plain colour.
        const qint16 auxNumber = m_auxNumber;
        // Changing the type resets auxNumber to -1, hence the copy taken before and put back
        // after. The preset is of type 11 from here on and is written as such.
        setType(PresetType::colour);
        m_auxNumber = auxNumber;
        *m_payload = ColourEffects::typeZeroColour();
    } else if (m_type == PresetType::white && in.before(whiteLayoutSince)) {
        *m_payload = ColourEffects::readOldWhite(in);
    } else if (m_payload) {
        m_payload->read(in, oldColours);
    }
}

void PresetParams::write(OutStream &out) const
{
    // The order matches what read() expects of current formats. A type of -1 is stored as
    // 4294967295 and becomes -1 again through the cast in read().
    out.writeUInt32(quint32(m_type));
    out.writeInt16(m_auxNumber);
    if (m_payload)
        m_payload->write(out);
}

} // namespace Forvane
