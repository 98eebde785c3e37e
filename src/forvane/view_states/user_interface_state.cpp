/*
 * Reads and writes one combined record as a fixed run of parts, so both functions must keep the
 * same order. Reading brings older layouts to the current one: old keys are converted, and parts
 * the stream lacks are reset. Writing therefore needs no version tests and puts out every part.
 */
#include "forvane/view_states/user_interface_state.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(UserInterfaceState)

namespace {

constexpr quint8 daliFixtureKind = 7;

} // namespace

void UserInterfaceState::TabBar::read(InStream &in)
{
    readIntVector(in, tabIds);
    // The id travels as unsigned: -1 is written as 4294967295 and becomes -1 again here.
    currentTabId = qint32(in.readUInt32());
}

void UserInterfaceState::TabBar::write(OutStream &out) const
{
    writeIntVector(out, tabIds);
    out.writeUInt32(quint32(currentTabId));
}

// Moves bits 24 to 39 down to bits 8 to 23 and clears their old place: 0x1234000007 becomes
// 0x123407. Other kinds pass unchanged. Convert a key only once, since a second pass would find 0
// in the upper place and reduce 0x123407 to 7.
quint64 UserInterfaceState::convertOldDaliKey(quint64 key)
{
    if ((key & 0xFFu) != daliFixtureKind)
        return key;
    const quint64 value = (key >> 24) & 0xFFFFu;
    key &= ~((quint64(0xFFFFu) << 8) | (quint64(0xFFFFu) << 24));
    return key | (value << 8);
}

void UserInterfaceState::read(InStream &in)
{
    readIntVector(in, idListA);
    readIntVector(in, idListB);
    const bool oldKeys = in.until(oldDaliKeyLastVersion);
    in.readFramed(TypeCode::List, [&] {
        keyFlags.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            in.readFramed(TypeCode::Pair, [&] {
                // Key and flag are read in separate statements because C++ does not fix the order
                // in which function arguments are evaluated.
                quint64 key = 0;
                in.readFramed(TypeCode::FixOrGroupKey, [&] { key = in.readUInt64(); });
                const bool flag = in.readBool();
                keyFlags.emplace_back(oldKeys ? convertOldDaliKey(key) : key, flag);
            });
        }
    });
    planTabsA.read(in);
    in.readMap(TypeCode::Map, planTransformsA);
    tabBarA.read(in);
    planTabsB.read(in);
    in.readMap(TypeCode::Map, planTransformsB);
    // This part sits in the middle of the record, so reading it from a format before 62 would
    // consume the timeline tabs instead.
    if (in.since(tabBarBVersion))
        tabBarB.read(in);
    else
        tabBarB = {};
    timelineTabs.read(in);
    in.readMap(TypeCode::Map, timelineTransforms);
    valueListTabs.read(in);
    in.readSequence(TypeCode::Vector, valueList);
    tabBarC.read(in);
    // A stream of format 10 has report tables but ends before the export texts.
    if (in.since(reportTablesVersion))
        readReportTables(in, reportTables);
    else
        reportTables.clear();
    if (in.since(exportTextSetsVersion))
        readExportTextSets(in, exportTextSets);
    else
        exportTextSets.clear();
}

void UserInterfaceState::write(OutStream &out) const
{
    writeIntVector(out, idListA);
    writeIntVector(out, idListB);
    out.writeSequence(TypeCode::List, keyFlags, [](OutStream &stream, const KeyFlag &entry) {
        stream.writeFramed(TypeCode::Pair, [&] {
            // The key goes out as held in memory, already in the newer form if it came from an old
            // stream.
            stream.writeFramed(TypeCode::FixOrGroupKey, [&] { stream.writeUInt64(entry.first); });
            stream.writeBool(entry.second);
        });
    });
    planTabsA.write(out);
    out.writeMap(TypeCode::Map, planTransformsA);
    tabBarA.write(out);
    planTabsB.write(out);
    out.writeMap(TypeCode::Map, planTransformsB);
    tabBarB.write(out);
    timelineTabs.write(out);
    out.writeMap(TypeCode::Map, timelineTransforms);
    valueListTabs.write(out);
    out.writeSequence(TypeCode::Vector, valueList);
    tabBarC.write(out);
    writeReportTables(out, reportTables);
    writeExportTextSets(out, exportTextSets);
}

} // namespace Forvane
