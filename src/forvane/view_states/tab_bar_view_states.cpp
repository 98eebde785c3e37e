/*
 * Stores and restores the editor states that keep a tab bar, together with the small values two of
 * them hold per id. The timeline and trigger reads take the tab bar first, then their own parts in
 * the order of the matching write. Parts that an older format lacks are cleared, so an object that
 * is read into again keeps nothing from before. Lookups leave the maps unchanged, while the
 * setters create missing entries.
 */
#include "forvane/view_states/tab_bar_view_states.h"

#include "record_kit/record_stream.h"

namespace Forvane {

// The first four names are aliases of the two header templates, which define read and write
// inline.
ORVELLO_ATTACH_RECORD(LayoutManagerState)
ORVELLO_ATTACH_RECORD(PixelMatrixViewState)
ORVELLO_ATTACH_RECORD(DaliViewState)
ORVELLO_ATTACH_RECORD(IoMManagerState)
ORVELLO_ATTACH_RECORD(TimelineViewState)
ORVELLO_ATTACH_RECORD(TriggerViewState)
ORVELLO_ATTACH_VALUE(TimelineTransformData)
ORVELLO_ATTACH_VALUE(SourceCodeEditorData)

void TimelineTransformData::read(InStream &in)
{
    in.read(first).read(second);
}

void TimelineTransformData::write(OutStream &out) const
{
    out.write(first).write(second);
}

void SourceCodeEditorData::read(InStream &in)
{
    in.read(first).read(second).read(third);
}

void SourceCodeEditorData::write(OutStream &out) const
{
    out.write(first).write(second).write(third);
}

void TimelineViewState::read(InStream &in)
{
    readTabBar(in);
    in.readMap(TypeCode::Map, m_timelineTransforms);
    // The two lists arrived separately: a stream of format 150 has the kind list but no id list.
    if (in.since(kindListVersion))
        readUInt16Vector(in, m_kindList);
    else
        m_kindList.clear();
    if (in.since(idListVersion))
        readIntVector(in, m_idList);
    else
        m_idList.clear();
}

void TimelineViewState::write(OutStream &out) const
{
    writeTabBar(out);
    out.writeMap(TypeCode::Map, m_timelineTransforms);
    writeUInt16Vector(out, m_kindList);
    writeIntVector(out, m_idList);
}

std::optional<TimelineTransformData> TimelineViewState::timelineTransform(quint32 id) const
{
    // An empty result means no entry, which differs from an entry whose two values are still
    // 2147483647.
    const auto found = m_timelineTransforms.find(id);
    if (found == m_timelineTransforms.end())
        return std::nullopt;
    return found->second;
}

void TimelineViewState::setTimelineTransform(quint32 id, const TimelineTransformData &value)
{
    m_timelineTransforms[id] = value;
}

void TimelineViewState::removeTimelineTransform(quint32 id)
{
    m_timelineTransforms.erase(id);
}

std::vector<qint32> TimelineViewState::kindListAsInts() const
{
    // The stored values are unsigned, so widening gives 0 to 65535 and never a negative number.
    return {m_kindList.begin(), m_kindList.end()};
}

void TimelineViewState::setKindListFromInts(const std::vector<qint32> &kinds)
{
    m_kindList.clear();
    m_kindList.reserve(kinds.size());
    // Only values from 0 to 65535 survive a round trip through kindListAsInts: 65537 is stored as
    // 1, and -1 comes back as 65535.
    for (qint32 kind : kinds)
        m_kindList.push_back(quint16(quint32(kind) & 0xFFFFu));
}

void TriggerViewState::read(InStream &in)
{
    readTabBar(in);
    in.readSequence(TypeCode::Vector, m_valueList);
    if (in.since(editorDataVersion))
        in.readMap(TypeCode::Map, m_editorData);
    else
        m_editorData.clear();
}

void TriggerViewState::write(OutStream &out) const
{
    writeTabBar(out);
    out.writeSequence(TypeCode::Vector, m_valueList);
    out.writeMap(TypeCode::Map, m_editorData);
}

SourceCodeEditorData TriggerViewState::editorDataFor(quint32 id) const
{
    // An id without an entry yields 0, -1 and -1, which editorFirst and editorSecond pass on.
    const auto found = m_editorData.find(id);
    return found == m_editorData.end() ? SourceCodeEditorData() : found->second;
}

void TriggerViewState::setEditorData(quint32 id, const SourceCodeEditorData &value)
{
    m_editorData[id] = value;
}

qint32 TriggerViewState::editorFirst(quint32 id) const
{
    return editorDataFor(id).first;
}

void TriggerViewState::setEditorFirst(quint32 id, qint32 value)
{
    // For a new id, the subscript first creates an entry with the defaults, so second and third
    // are -1 until they are set.
    m_editorData[id].first = value;
}

qint32 TriggerViewState::editorSecond(quint32 id) const
{
    return editorDataFor(id).second;
}

void TriggerViewState::setEditorSecondAndThird(quint32 id, qint32 second, qint32 third)
{
    // The first value of an existing entry is kept; a new entry has 0 there.
    SourceCodeEditorData &entry = m_editorData[id];
    entry.second = second;
    entry.third = third;
}

} // namespace Forvane
