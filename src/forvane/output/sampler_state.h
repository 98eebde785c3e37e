#pragma once

#include "record_kit/record_base.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <set>
#include <utility>

class InStream;
class OutStream;

namespace Forvane {

// Where a fixture sampler lies.
struct FixtureSamplerGeometry : StoredValue<TypeCode::FixtureSamplerGeometry>
{
    QPointF position;
    QSizeF extent{-1, -1};
    double value = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const FixtureSamplerGeometry &, const FixtureSamplerGeometry &) = default;
};

// A sampling size and a placement of the fixture area. Projects hold none
// (the array has no room), but the type is read, written and copied.
class FixtureSampler : public StoredRecord<FixtureSampler, TypeCode::FixtureSampler>
{
public:
    using Size = std::pair<quint16, quint16>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Both numbers non-zero when present; a size with a 0 is not kept.
    const std::optional<Size> &getSize() const { return m_size; }
    void setSize(const std::optional<Size> &size);
    std::optional<FixtureSamplerGeometry> placement;

    friend bool operator==(const FixtureSampler &, const FixtureSampler &) = default;

private:
    std::optional<Size> m_size;
};

// Which details the fixture tool tips show: a view state, one per project.
class FixtureToolTipOptionsState : public StoredRecord<FixtureToolTipOptionsState, TypeCode::FixtureToolTipOptionsState>
{
public:
    // The slot of the project's user-interface-state array that holds it.
    static constexpr quint32 arrayId = 35;
    static constexpr quint32 objectId = 15;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    bool enabled = false;
    std::set<QString> textOptions;
    std::set<quint8> codeOptions;

    friend bool operator==(const FixtureToolTipOptionsState &, const FixtureToolTipOptionsState &) = default;
};

} // namespace Forvane
