/*
 * Stores and restores seven view-state records and the path value that one of them keeps in a set.
 * Each read takes its fields in the order in which the matching write puts them out, so the two
 * must change together. The writes emit the newest layout without asking for a version, while the
 * browser and schedule reads test the stream's format version for parts that came later. The
 * report-table and export-text functions stand apart from their records because UserInterfaceState
 * stores the same containers.
 */
#include "forvane/view_states/other_view_states.h"

#include "forvane/group/group.h"
#include "record_kit/record_stream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ColourDataState)
ORVELLO_ATTACH_RECORD(BrowserState)
ORVELLO_ATTACH_RECORD(ReportWidgetState)
ORVELLO_ATTACH_RECORD(ExportWizardState)
ORVELLO_ATTACH_RECORD(PatchViewState)
ORVELLO_ATTACH_RECORD(ScheduleViewState)
ORVELLO_ATTACH_RECORD(PlanItemMaskState)
ORVELLO_ATTACH_VALUE(BrowserModelPath)

void ColourDataState::read(InStream &in)
{
    readIntVector(in, firstIdList);
    readIntVector(in, secondIdList);
}

void ColourDataState::write(OutStream &out) const
{
    writeIntVector(out, firstIdList);
    writeIntVector(out, secondIdList);
}

BrowserModelPath BrowserModelPath::fromElements(const std::vector<quint64> &elements)
{
    // The buffer can start uninitialised because the loop overwrites every byte: two elements give
    // 16 bytes, filled at offsets 0 and 8.
    QByteArray bytes(qsizetype(elements.size() * sizeof(quint64)), Qt::Uninitialized);
    for (std::size_t i = 0; i < elements.size(); ++i)
        qToLittleEndian(elements[i], bytes.data() + i * sizeof(quint64));
    return BrowserModelPath(std::move(bytes));
}

std::vector<quint64> BrowserModelPath::elements() const
{
    std::vector<quint64> result(std::size_t(m_bytes.size()) / sizeof(quint64));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = qFromLittleEndian<quint64>(m_bytes.constData() + i * sizeof(quint64));
    return result;
}

void BrowserModelPath::append(quint64 element)
{
    char bytes[sizeof(quint64)];
    qToLittleEndian(element, bytes);
    m_bytes.append(bytes, qsizetype(sizeof(bytes)));
}

void BrowserModelPath::removeLast(qsizetype count)
{
    // A count of zero or less leaves even a trailing part in place. Otherwise, with 20 bytes and
    // count 1, size() is 2, one element is kept and 8 bytes remain; with count 5 the difference of
    // -3 is raised to 0 and the path becomes empty.
    if (count <= 0)
        return;
    // A malformed trailing part of fewer than eight bytes goes too.
    const qsizetype kept = std::max<qsizetype>(size() - count, 0);
    m_bytes.truncate(kept * qsizetype(sizeof(quint64)));
}

quint64 BrowserModelPath::at(qsizetype index) const
{
    // last() relies on the negative case: on an empty path it asks for index -1 and gets 0.
    if (index < 0 || index >= size())
        return 0;
    return qFromLittleEndian<quint64>(m_bytes.constData() + index * qsizetype(sizeof(quint64)));
}

// A result of 0 means no match or a matching element that is itself 0, so a predicate should
// reject 0. Both callers do, as they ask for a non-zero kind in the low byte.
quint64 BrowserModelPath::findFirst(const std::function<bool(quint64)> &matches) const
{
    const qsizetype count = size();
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 element = at(i);
        if (matches(element))
            return element;
    }
    return 0;
}

bool BrowserModelPath::contains(quint64 element) const
{
    // Has its own loop because the 0 from findFirst could not tell a found element 0 from none.
    const qsizetype count = size();
    for (qsizetype i = 0; i < count; ++i) {
        if (at(i) == element)
            return true;
    }
    return false;
}

quint64 BrowserModelPath::findGroupEntry() const
{
    // The kind is tested first, so a group number is taken only from group elements. Element
    // 0x020103 has kind 3, byte 1 = 0x01 and byte 2 = 0x02, which gives group 0x0102, or 258.
    return findFirst([](quint64 element) {
        return elementKind(element) == groupKind && Group::canHoldMembers(elementGroupNumber(element));
    });
}

quint64 BrowserModelPath::findKind21() const
{
    return findFirst([](quint64 element) { return elementKind(element) == 21; });
}

// BrowserState keeps its paths in a std::set, so this may report equality only where operator==
// does; otherwise the set would drop one of two different paths as a duplicate.
std::strong_ordering operator<=>(const BrowserModelPath &a, const BrowserModelPath &b)
{
    // The elements are decoded because their bytes are little-endian: 259 starts with bytes 03 01
    // and 512 with 00 02, so comparing bytes alone would put 512 first.
    const std::vector<quint64> left = a.elements();
    const std::vector<quint64> right = b.elements();
    if (const auto order = std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end());
        order != 0)
        return order;
    // Equal whole elements: a malformed trailing part still keeps two
    // different paths apart.
    const auto sizeOrder = a.m_bytes.size() <=> b.m_bytes.size();
    // Past this test both sizes are the same, which lets memcmp use the size of a for both.
    if (sizeOrder != 0)
        return sizeOrder;
    const int bytesOrder = std::memcmp(a.m_bytes.constData(), b.m_bytes.constData(), std::size_t(a.m_bytes.size()));
    return bytesOrder <=> 0;
}

void BrowserModelPath::read(InStream &in)
{
    m_bytes = in.readByteArray();
}

void BrowserModelPath::write(OutStream &out) const
{
    out.writeByteArray(m_bytes);
}

void BrowserState::read(InStream &in)
{
    in.readSequence(TypeCode::Set, paths);
    // Format 600 has only the first factor, and the second copies it. Before format 525 neither is
    // assigned, so both keep what the object held, 1.0 and 4.0 when it is new.
    if (in.since(firstFactorVersion)) {
        firstFactor = in.readDouble();
        secondFactor = in.since(secondFactorVersion) ? in.readDouble() : firstFactor;
    }
    in.readSince(optionVersion, option);
}

void BrowserState::write(OutStream &out) const
{
    out.writeSequence(TypeCode::Set, paths);
    out.writeDouble(firstFactor).writeDouble(secondFactor).writeBool(option);
}

void readReportTables(InStream &in, std::vector<ReportTable> &tables)
{
    in.readFramed(TypeCode::Vector, [&] {
        tables.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            // This reference stays valid while the table is filled, since the vector grows again
            // only in the next round.
            ReportTable &table = tables.emplace_back();
            in.readFramed(TypeCode::Map, [&] {
                const quint32 entries = in.readCount();
                for (quint32 j = 0; j < entries; ++j) {
                    // The key stands before the pair's frame. A key that occurs twice reuses its
                    // entry, and the later pair replaces the earlier one.
                    std::pair<quint32, quint32> &entry = table[in.readUInt32()];
                    entry = {0, 0};
                    in.readFramed(TypeCode::Pair, [&] {
                        entry.first = in.readUInt32();
                        entry.second = in.readUInt32();
                    });
                }
            });
        }
    });
}

void writeReportTables(OutStream &out, const std::vector<ReportTable> &tables)
{
    out.writeSequence(TypeCode::Vector, tables, [](OutStream &stream, const ReportTable &table) {
        stream.writeSequence(TypeCode::Map, table, [](OutStream &s, const ReportTable::value_type &entry) {
            s.writeUInt32(entry.first);
            s.writeFramed(TypeCode::Pair, [&] { s.writeUInt32(entry.second.first).writeUInt32(entry.second.second); });
        });
    });
}

void readExportTextSets(InStream &in, ExportTextSets &textSets)
{
    in.readFramed(TypeCode::Map, [&] {
        textSets.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint32 id = in.readUInt32();
            readStringSet(in, textSets[id]);
        }
    });
}

void writeExportTextSets(OutStream &out, const ExportTextSets &textSets)
{
    out.writeSequence(TypeCode::Map, textSets, [](OutStream &stream, const ExportTextSets::value_type &entry) {
        stream.writeUInt32(entry.first);
        writeStringSet(stream, entry.second);
    });
}

void ReportWidgetState::read(InStream &in)
{
    readReportTables(in, tables);
}

void ReportWidgetState::write(OutStream &out) const
{
    writeReportTables(out, tables);
}

void ExportWizardState::read(InStream &in)
{
    readExportTextSets(in, textSets);
}

void ExportWizardState::write(OutStream &out) const
{
    writeExportTextSets(out, textSets);
}

std::set<QString> ExportWizardState::textSet(quint32 id) const
{
    // Looking up with find adds no entry, so asking for an unknown id does not change what is
    // written later.
    const auto found = textSets.find(id);
    return found == textSets.end() ? std::set<QString>() : found->second;
}

void ExportWizardState::setTextSet(quint32 id, std::set<QString> texts)
{
    // Replaces the whole set. An empty set still leaves an entry for the id, which is written and
    // counts in comparisons.
    textSets[id] = std::move(texts);
}

void PatchViewState::read(InStream &in)
{
    in.readMap(TypeCode::Map, columnWidths);
}

void PatchViewState::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, columnWidths);
}

qint32 PatchViewState::columnWidth(quint16 code) const
{
    // With the initial map, code 3 gives 150 and code 2 falls back to 200. After a read, code 3
    // also gives 200 if the stored map lacks it.
    const auto found = columnWidths.find(code);
    return found == columnWidths.end() ? defaultColumnWidth : found->second;
}

void ScheduleViewState::read(InStream &in)
{
    in.read(mode);
    // The version ranges overlap: formats 381 and 382 hold both the double and the second bits,
    // while 383 and 384 hold the second bits without the double or the layout data.
    in.readUntil(legacyValueLastVersion, legacyValue);
    firstBits = in.readBitVector();
    in.readSince(secondBitsVersion, secondBits);
    in.readSince(layoutDataVersion, layoutData);
}

void ScheduleViewState::write(OutStream &out) const
{
    // Neither legacyValue nor timeValue is written, yet the defaulted comparison includes both, so
    // a state read back into a new object can differ from the one saved.
    out.write(mode).writeBitVector(firstBits).writeBitVector(secondBits).writeByteArray(layoutData);
}

namespace {

void setBit(BitSet &bits, qint32 index, bool on)
{
    // Without this check, -1 would be cast to 4294967295 and used as a bit index.
    if (index < 0)
        return;
    if (on)
        BitVector::set(bits, quint32(index), true);
    else
        BitVector::reset(bits, quint32(index));
}

} // namespace

bool ScheduleViewState::firstBit(qint32 index) const
{
    // The sign test must come first, as it keeps a negative index from reaching the unsigned cast.
    return index >= 0 && BitVector::test(firstBits, quint32(index));
}

bool ScheduleViewState::secondBit(qint32 index) const
{
    return index >= 0 && BitVector::test(secondBits, quint32(index));
}

void ScheduleViewState::setFirstBit(qint32 index, bool on)
{
    setBit(firstBits, index, on);
}

void ScheduleViewState::setSecondBit(qint32 index, bool on)
{
    setBit(secondBits, index, on);
}

void PlanItemMaskState::read(InStream &in)
{
    readIntSet(in, itemIds);
}

void PlanItemMaskState::write(OutStream &out) const
{
    writeIntSet(out, itemIds);
}

} // namespace Forvane
