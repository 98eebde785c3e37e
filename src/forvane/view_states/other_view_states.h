#pragma once

#include "forvane/view_states/tab_bar_view_states.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QByteArray>
#include <QString>

#include <compare>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Forvane {

// The imported project's view states that keep no tab bar. Like the tab-bar
// states they are kept and written back, never shown.

class ColourDataState : public StoredRecord<ColourDataState, TypeCode::ColourDataState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 0;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    std::vector<qint32> firstIdList;
    std::vector<qint32> secondIdList;

    friend bool operator==(const ColourDataState &, const ColourDataState &) = default;
};

// A place in the browser's model: a sequence of 64-bit elements, kept as
// their bytes (eight little-endian bytes each).
class BrowserModelPath : public StoredValue<TypeCode::BrowserModelPath>
{
public:
    BrowserModelPath() = default;
    explicit BrowserModelPath(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    static BrowserModelPath fromElements(const std::vector<quint64> &elements);

    const QByteArray &bytes() const { return m_bytes; }
    // Whole elements only; a trailing part of fewer than eight bytes is left out.
    std::vector<quint64> elements() const;

    // The low byte of an element is its kind; a group element (kind 3)
    // holds the group number in bytes 1 (high) and 2 (low).
    static constexpr quint8 groupKind = 3;
    static quint8 elementKind(quint64 element) { return quint8(element & 0xFF); }
    static quint16 elementGroupNumber(quint64 element)
    {
        return quint16(((element >> 8) & 0xFF) << 8 | ((element >> 16) & 0xFF));
    }

    void append(quint64 element);
    // Removes the last count elements, all of them when there are fewer.
    void removeLast(qsizetype count);
    qsizetype size() const { return m_bytes.size() / qsizetype(sizeof(quint64)); }
    // 0 past the end.
    quint64 at(qsizetype index) const;
    // 0 for an empty path.
    quint64 last() const { return at(size() - 1); }
    bool contains(quint64 element) const;
    // The first group element whose group the browser shows (not a built-in
    // group nor a fixture-model group of the current database); 0 when none.
    quint64 findGroupEntry() const;
    // The first element of kind 21; 0 when none.
    quint64 findKind21() const;

    void read(InStream &in);
    void write(OutStream &out) const;

    // Element by element as unsigned numbers; a prefix comes first.
    friend std::strong_ordering operator<=>(const BrowserModelPath &a, const BrowserModelPath &b);
    friend bool operator==(const BrowserModelPath &a, const BrowserModelPath &b) { return a.m_bytes == b.m_bytes; }

private:
    quint64 findFirst(const std::function<bool(quint64)> &matches) const;

    QByteArray m_bytes;
};

class BrowserState : public StoredRecord<BrowserState, TypeCode::BrowserState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 1;
    // Streams before these format versions kept no first factor, no second
    // factor (it then equals the first), no option.
    static constexpr quint16 firstFactorVersion = 525;
    static constexpr quint16 secondFactorVersion = 753;
    static constexpr quint16 optionVersion = 760;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    void setFactors(double first, double second)
    {
        firstFactor = first;
        secondFactor = second;
    }

    std::set<BrowserModelPath> paths;
    double firstFactor = 1.0;
    double secondFactor = 4.0;
    bool option = true;

    friend bool operator==(const BrowserState &, const BrowserState &) = default;
};

// Per table, a pair of values by key.
using ReportTable = std::map<quint32, std::pair<quint32, quint32>>;
// Per id, a set of texts.
using ExportTextSets = std::map<quint32, std::set<QString>>;

// The stored forms of the two containers, shared with the older combined
// state that held the same parts.
void readReportTables(InStream &in, std::vector<ReportTable> &tables);
void writeReportTables(OutStream &out, const std::vector<ReportTable> &tables);
void readExportTextSets(InStream &in, ExportTextSets &textSets);
void writeExportTextSets(OutStream &out, const ExportTextSets &textSets);

class ReportWidgetState : public StoredRecord<ReportWidgetState, TypeCode::ReportWidgetState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 4;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    std::vector<ReportTable> tables;

    friend bool operator==(const ReportWidgetState &, const ReportWidgetState &) = default;
};

class ExportWizardState : public StoredRecord<ExportWizardState, TypeCode::ExportWizardState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 5;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // A copy; empty when the id has none.
    std::set<QString> textSet(quint32 id) const;
    void setTextSet(quint32 id, std::set<QString> texts);

    ExportTextSets textSets;

    friend bool operator==(const ExportWizardState &, const ExportWizardState &) = default;
};

class PatchViewState : public StoredRecord<PatchViewState, TypeCode::PatchViewState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 11;
    // The width of a column the map does not name.
    static constexpr qint32 defaultColumnWidth = 200;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint32 columnWidth(quint16 code) const;
    void setColumnWidth(quint16 code, qint32 width) { columnWidths[code] = width; }

    // A stored map replaces these completely.
    std::map<quint16, qint32> columnWidths{{1, 150}, {3, 150}, {4, 150}, {6, 175}, {7, 150}};

    friend bool operator==(const PatchViewState &, const PatchViewState &) = default;
};

class ScheduleViewState : public StoredRecord<ScheduleViewState, TypeCode::ScheduleViewState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 12;
    // Streams up to this format version held a double after the mode.
    static constexpr quint16 legacyValueLastVersion = 382;
    static constexpr quint16 secondBitsVersion = 381;
    static constexpr quint16 layoutDataVersion = 385;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // False past the end.
    bool firstBit(qint32 index) const;
    bool secondBit(qint32 index) const;
    // Setting grows the vector; clearing past the end and setting index -1
    // change nothing.
    void setFirstBit(qint32 index, bool on);
    void setSecondBit(qint32 index, bool on);

    quint8 mode = 1;
    // Kept in memory only.
    qint64 timeValue = std::numeric_limits<qint64>::min();
    // Read from old streams, never written.
    double legacyValue = 0;
    BitSet firstBits;
    BitSet secondBits;
    QByteArray layoutData;

    friend bool operator==(const ScheduleViewState &, const ScheduleViewState &) = default;
};

class PlanItemMaskState : public StoredRecord<PlanItemMaskState, TypeCode::PlanItemMaskState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 14;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    std::set<quint32> itemIds;

    friend bool operator==(const PlanItemMaskState &, const PlanItemMaskState &) = default;
};

} // namespace Forvane
