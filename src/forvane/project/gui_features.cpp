#include "forvane/project/gui_features.h"

#include "talvik_core/core/log.h"

#include <algorithm>
#include <array>

namespace Forvane {

ORVELLO_ATTACH_RECORD(GuiFeatures)

namespace {

constexpr qint32 defaultFeatureCount = 52;
constexpr std::array<qint32, 16> offByDefault{18, 20, 23, 28, 30, 31, 34, 35, 40, 41, 42, 43, 44, 45, 46, 50};
constexpr std::array<qint32, 6> twoByDefault{14, 15, 19, 24, 27, 49};

template<std::size_t N>
bool contains(const std::array<qint32, N> &features, qint32 feature)
{
    return std::find(features.begin(), features.end(), feature) != features.end();
}

qint32 defaultState(qint32 feature)
{
    if (contains(offByDefault, feature))
        return 0;
    if (contains(twoByDefault, feature))
        return 2;
    return 1;
}

} // namespace

GuiFeatures::GuiFeatures()
{
    for (qint32 feature = 0; feature < defaultFeatureCount; ++feature)
        m_features.emplace(feature, defaultState(feature));
}

void GuiFeatures::write(OutStream &out) const
{
    out.writeUInt8(quint8(m_features.size()));
    for (const auto &[feature, state] : m_features)
        out.writeUInt8(quint8(feature)).writeUInt8(quint8(state));
}

void GuiFeatures::read(InStream &in)
{
    const int count = in.readUInt8();
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        const qint32 feature = in.readUInt8();
        qint32 state = in.readUInt8();
        // The features whose default is 0 or 2 know no state 1: a stored 1
        // there reads as off.
        if (state == 1 && defaultState(feature) != 1 && feature < defaultFeatureCount)
            state = 0;
        // The count is one byte: beside the defaults a file may name more
        // features than a save could count, and the project saved with a
        // wrapped count would not load again.
        if (!m_features.contains(feature) && m_features.size() >= maxFeatures) {
            ++dropped;
            continue;
        }
        m_features.insert_or_assign(feature, state);
    }
    if (dropped > 0)
        logString(LogLevel::Warning, QStringLiteral("Ignored %1 user-interface features past the %2 a project can hold")
                                         .arg(dropped)
                                         .arg(maxFeatures));
}

qint32 GuiFeatures::getState(qint32 feature) const
{
    const auto found = m_features.find(feature);
    return found == m_features.end() ? 0 : found->second;
}

void GuiFeatures::setState(qint32 feature, qint32 state)
{
    if (auto found = m_features.find(feature); found != m_features.end())
        found->second = state;
}

} // namespace Forvane
