#include "forvane/timeline/shape_tables.h"

#include "record_kit/enum_names.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

ORVELLO_ATTACH_RECORD(Forvane::CrossfadePath)
ORVELLO_ATTACH_RECORD(Forvane::FxTable)
ORVELLO_ATTACH_RECORD(Forvane::DimmerCurve)

namespace Forvane {

namespace {

// Rounds a 16.16 product to the nearest whole, halves upwards (an arithmetic
// shift, so negative values round towards minus infinity after the half).
int roundedShift(qint64 value)
{
    return int((value + 32768) >> 16);
}

// The table's value at a 16-bit position, linearly between its 128 entries.
int interpolate(const std::array<qint32, 128> &table, int position)
{
    const quint32 scaled = quint32(position) * 127u;
    const std::size_t index = scaled >> 16;
    const qint64 fraction = scaled & 0xFFFF;
    return table[index] + roundedShift(fraction * (qint64(table[index + 1]) - table[index]));
}

template<class Table>
void readTable(InStream &in, Table &table)
{
    for (auto &entry : table)
        in.read(entry);
}

template<class Table>
void writeTable(OutStream &out, const Table &table)
{
    for (auto entry : table)
        out.write(entry);
}

// Effect table 17 of some older files holds negative entries that its
// playback never had; those versions get the built-in table back.
bool needsEffect17Repair(const InStream &in)
{
    return (in.before(112) || in.between(120, 124)) && contextObjectId(in) == 17;
}

struct NameText
{
    const char *source;
    const char *comment;
};

constexpr NameText effectTableNames[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Square", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Triangle", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Sawtooth", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Sine", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Cosine", "Effect shape name"),
};

// Translated once, as the other start-up name tables are; the tables past
// the named ones carry an empty name.
const std::vector<QString> &effectTableNameTexts()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> texts(FxTable::builtInCount);
        for (std::size_t i = 0; i < std::size(effectTableNames); ++i)
            texts[i] = QCoreApplication::translate("QObject", effectTableNames[i].source, effectTableNames[i].comment);
        return texts;
    }();
    return names;
}

template<class Table, class Row>
Table tableFrom(const Row &row)
{
    Table table;
    std::copy(std::begin(row), std::end(row), table.begin());
    return table;
}

// The built-in set of one kind: every index whose slot holds no record of
// the kind gets the built-in record; a record of another class under the id
// is replaced, a record of the kind stays as it is.
template<class Record, class Make>
void createDefaults(quint32 databaseId, Make &&make)
{
    for (quint32 id = 0; id < Record::builtInCount; ++id) {
        const Archive::ObjectPtr present = Archive::getObject(Record::arrayId, id, databaseId);
        if (dynamic_cast<const Record *>(present.object()))
            continue;
        Archive::ObjectPtr made = Archive::ObjectPtr::make<Record>(make(id));
        if (present.isObject()) {
            Archive::replaceObject(Record::arrayId, id, present.getSequence(), made, databaseId);
        } else {
            quint32 objectId = id;
            Archive::addObject(Record::arrayId, objectId, made, databaseId);
        }
    }
}

} // namespace

void CrossfadePath::read(InStream &in)
{
    in.read(m_name);
    readTable(in, m_table);
}

void CrossfadePath::write(OutStream &out) const
{
    out.write(m_name);
    writeTable(out, m_table);
}

int CrossfadePath::lookup(int position) const
{
    return interpolate(m_table, position);
}

int CrossfadePath::apply(int from, int to, int position) const
{
    const qint32 span = to - from;
    return from + roundedShift(qint64(span) * lookup(position));
}

void FxTable::read(InStream &in)
{
    in.read(m_name);
    readTable(in, m_table);
    if (needsEffect17Repair(in) && std::ranges::any_of(m_table, [](qint32 entry) { return entry < 0; }))
        m_table = builtInFxTable(17).getTable();
}

void FxTable::write(OutStream &out) const
{
    out.write(m_name);
    writeTable(out, m_table);
}

int FxTable::lookup(int amplitude, int position) const
{
    return roundedShift(qint64(amplitude) * interpolate(m_table, position));
}

int FxTable::lookupStep(int amplitude, int position) const
{
    const std::size_t index = (quint32(position) * 127u) >> 16;
    return roundedShift(qint64(amplitude) * m_table[index]);
}

void DimmerCurve::read(InStream &in)
{
    in.read(m_name);
    readTable(in, m_table);
}

void DimmerCurve::write(OutStream &out) const
{
    out.write(m_name);
    writeTable(out, m_table);
}

int DimmerCurve::lookup8(int level) const
{
    return m_table[std::size_t(std::clamp(level, 0, 255))];
}

int DimmerCurve::lookup16(int level) const
{
    if (level <= 0)
        return m_table[0] * 257;
    if (level >= 65535)
        return m_table[255] * 257;
    const quint32 scaled = quint32(level) * 255u;
    const std::size_t index = scaled >> 16;
    const qint64 fraction = scaled & 0xFFFF;
    const int step = int(m_table[index + 1]) - int(m_table[index]);
    return m_table[index] * 257 + roundedShift(fraction * step * 257);
}

CrossfadePath builtInCrossfadePath(std::size_t index)
{
    return CrossfadePath(crossfadePathName(quint32(index)),
                         tableFrom<CrossfadePath::Table>(ShapeTableData::crossfadePaths[index]));
}

FxTable builtInFxTable(std::size_t index)
{
    return FxTable(effectTableNameTexts()[index], tableFrom<FxTable::Table>(ShapeTableData::effectTables[index]));
}

DimmerCurve builtInDimmerCurve(std::size_t index)
{
    // Dimmer-curve names follow the interface language: translated anew for
    // each curve made.
    return DimmerCurve(dimmerCurveName(quint32(index)),
                       tableFrom<DimmerCurve::Table>(ShapeTableData::dimmerCurves[index]));
}

void createDefaultCrossfadePaths(quint32 databaseId)
{
    createDefaults<CrossfadePath>(databaseId, [](quint32 id) { return builtInCrossfadePath(id); });
}

void createDefaultFxTables(quint32 databaseId)
{
    createDefaults<FxTable>(databaseId, [](quint32 id) { return builtInFxTable(id); });
}

void createDefaultDimmerCurves(quint32 databaseId)
{
    createDefaults<DimmerCurve>(databaseId, [](quint32 id) { return builtInDimmerCurve(id); });
}

} // namespace Forvane
