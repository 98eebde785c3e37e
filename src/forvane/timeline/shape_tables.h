#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>

// The shape tables of playback: a crossfade path shapes the progress of a
// crossfade over its duration, an effect table holds one period of an effect
// waveform, and a dimmer curve maps an 8-bit level to an output level. A
// project keeps each kind in an array of its own; the built-in sets are made
// under fixed ids wherever a project lacks them.
//
// Positions are 16-bit fractions of the period or duration (0 the start,
// 65535 the end); the look-ups are defined only for positions in that range.

namespace Forvane {

// 128 entries in 16.16 fixed point; 65536 is the crossfade complete.
class CrossfadePath : public StoredRecord<CrossfadePath, TypeCode::CrossfadePath>
{
public:
    static constexpr quint32 arrayId = 32;
    static constexpr std::size_t builtInCount = 14;
    using Table = std::array<qint32, 128>;

    CrossfadePath() = default;
    CrossfadePath(const QString &name, const Table &table) : m_name(name), m_table(table) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const Table &getTable() const { return m_table; }
    void setTable(const Table &table) { m_table = table; }

    // The interpolated progress at the position.
    int lookup(int position) const;
    // A level between from and to at the position.
    int apply(int from, int to, int position) const;

    friend bool operator==(const CrossfadePath &, const CrossfadePath &) = default;

private:
    QString m_name;
    Table m_table{};
};

// One period of a waveform in 16.16 fixed point; 65536 is full amplitude.
class FxTable : public StoredRecord<FxTable, TypeCode::FxTable>
{
public:
    static constexpr quint32 arrayId = 33;
    static constexpr std::size_t builtInCount = 18;
    using Table = std::array<qint32, 128>;

    FxTable() = default;
    FxTable(const QString &name, const Table &table) : m_name(name), m_table(table) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const Table &getTable() const { return m_table; }
    void setTable(const Table &table) { m_table = table; }

    // The interpolated value at the position, scaled by the amplitude.
    int lookup(int amplitude, int position) const;
    // The same from the entry at or before the position, not interpolated.
    int lookupStep(int amplitude, int position) const;

    friend bool operator==(const FxTable &, const FxTable &) = default;

private:
    QString m_name;
    Table m_table{};
};

// Output levels by input level 0..255.
class DimmerCurve : public StoredRecord<DimmerCurve, TypeCode::DimmerCurve>
{
public:
    static constexpr quint32 arrayId = 31;
    static constexpr std::size_t builtInCount = 8;
    using Table = std::array<quint8, 256>;

    DimmerCurve() = default;
    DimmerCurve(const QString &name, const Table &table) : m_name(name), m_table(table) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const Table &getTable() const { return m_table; }
    void setTable(const Table &table) { m_table = table; }

    // The 8-bit output for an 8-bit level; levels outside 0..255 take the
    // first or last entry.
    int lookup8(int level) const;
    // The 16-bit output for a 16-bit level, interpolated between entries.
    int lookup16(int level) const;

    friend bool operator==(const DimmerCurve &, const DimmerCurve &) = default;

private:
    QString m_name;
    Table m_table{};
};

// The built-in records by index (below the kind's builtInCount).
CrossfadePath builtInCrossfadePath(std::size_t index);
FxTable builtInFxTable(std::size_t index);
DimmerCurve builtInDimmerCurve(std::size_t index);

// Adds the built-in record under its index wherever the database's array
// holds no record of the kind there (an empty slot, a removed record or a
// record of another class, which is replaced). Runs inside the caller's open
// edit transaction; archive errors pass to the caller.
void createDefaultCrossfadePaths(quint32 databaseId);
void createDefaultFxTables(quint32 databaseId);
void createDefaultDimmerCurves(quint32 databaseId);

namespace ShapeTableData {
extern const qint32 crossfadePaths[][128];
extern const qint32 effectTables[][128];
extern const quint8 dimmerCurves[][256];
} // namespace ShapeTableData

} // namespace Forvane
