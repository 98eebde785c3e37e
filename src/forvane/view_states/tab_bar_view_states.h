#pragma once

#include "forvane/view_state_base.h"

#include <map>
#include <optional>
#include <vector>

namespace Forvane {

// The editor view states of an imported project that keep a tab bar. This
// program never shows those editors: it keeps the records so that a saved
// project loses none of them. Each is a singleton of the view-state array.
inline constexpr quint32 viewStateArrayId = 35;

// A view state that is its base and nothing else, named by its code and its
// object id in the view-state array.
template<quint32 Code, quint32 ObjectId>
class PlainPlanViewState : public StoredRecord<PlainPlanViewState<Code, ObjectId>, Code, AbstractPlanState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = ObjectId;

    void read(InStream &in) override
    {
        this->readTabBar(in);
        this->readPlanTransforms(in);
    }
    void write(OutStream &out) const override
    {
        this->writeTabBar(out);
        this->writePlanTransforms(out);
    }

    friend bool operator==(const PlainPlanViewState &, const PlainPlanViewState &) = default;
};

template<quint32 Code, quint32 ObjectId>
class PlainTabBarViewState : public StoredRecord<PlainTabBarViewState<Code, ObjectId>, Code, AbstractTabBarState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = ObjectId;

    void read(InStream &in) override { this->readTabBar(in); }
    void write(OutStream &out) const override { this->writeTabBar(out); }

    friend bool operator==(const PlainTabBarViewState &, const PlainTabBarViewState &) = default;
};

using LayoutManagerState = PlainPlanViewState<TypeCode::LayoutManagerState, 2>;
using PixelMatrixViewState = PlainPlanViewState<TypeCode::PixelMatrixViewState, 6>;
using DaliViewState = PlainTabBarViewState<TypeCode::DaliViewState, 7>;
using IoMManagerState = PlainTabBarViewState<TypeCode::IoMManagerState, 10>;

// Two values a timeline editor keeps per timeline; both unset (the largest
// value) until the editor stores them.
struct TimelineTransformData : StoredValue<TypeCode::TimelineTransformData>
{
    qint32 first = 2147483647;
    qint32 second = 2147483647;

    TimelineTransformData() = default;
    TimelineTransformData(qint32 firstValue, qint32 secondValue) : first(firstValue), second(secondValue) {}

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const TimelineTransformData &, const TimelineTransformData &) = default;
};

// What a source code editor kept of one script.
struct SourceCodeEditorData : StoredValue<TypeCode::SourceCodeEditorData>
{
    qint32 first = 0;
    qint32 second = -1;
    qint32 third = -1;

    SourceCodeEditorData() = default;
    SourceCodeEditorData(qint32 firstValue, qint32 secondValue, qint32 thirdValue)
        : first(firstValue), second(secondValue), third(thirdValue)
    {
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const SourceCodeEditorData &, const SourceCodeEditorData &) = default;
};

class TimelineViewState : public StoredRecord<TimelineViewState, TypeCode::TimelineViewState, AbstractTabBarState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 8;
    // Streams before these format versions kept no kind list, no id list.
    static constexpr quint16 kindListVersion = 106;
    static constexpr quint16 idListVersion = 180;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    std::optional<TimelineTransformData> timelineTransform(quint32 id) const;
    void setTimelineTransform(quint32 id, const TimelineTransformData &value);
    void removeTimelineTransform(quint32 id);
    const std::map<quint32, TimelineTransformData> &getTimelineTransforms() const { return m_timelineTransforms; }

    const std::vector<quint16> &getKindList() const { return m_kindList; }
    void setKindList(std::vector<quint16> kinds) { m_kindList = std::move(kinds); }
    // The repair of old projects edits the list through these.
    std::vector<qint32> kindListAsInts() const;
    // Each value is cut to its low 16 bits.
    void setKindListFromInts(const std::vector<qint32> &kinds);

    const std::vector<qint32> &getIdList() const { return m_idList; }
    void setIdList(std::vector<qint32> ids) { m_idList = std::move(ids); }

    friend bool operator==(const TimelineViewState &, const TimelineViewState &) = default;

private:
    std::map<quint32, TimelineTransformData> m_timelineTransforms;
    std::vector<quint16> m_kindList;
    std::vector<qint32> m_idList;
};

class TriggerViewState : public StoredRecord<TriggerViewState, TypeCode::TriggerViewState, AbstractTabBarState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 9;
    // Streams before this format version kept no editor data.
    static constexpr quint16 editorDataVersion = 101;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::vector<qint32> &getValueList() const { return m_valueList; }
    void setValueList(std::vector<qint32> values) { m_valueList = std::move(values); }

    const std::map<quint32, SourceCodeEditorData> &getEditorData() const { return m_editorData; }
    // The defaults when the id has no entry; asking creates none.
    SourceCodeEditorData editorDataFor(quint32 id) const;
    void setEditorData(quint32 id, const SourceCodeEditorData &value);
    qint32 editorFirst(quint32 id) const;
    void setEditorFirst(quint32 id, qint32 value);
    qint32 editorSecond(quint32 id) const;
    void setEditorSecondAndThird(quint32 id, qint32 second, qint32 third);

    friend bool operator==(const TriggerViewState &, const TriggerViewState &) = default;

private:
    std::vector<qint32> m_valueList;
    std::map<quint32, SourceCodeEditorData> m_editorData;
};

} // namespace Forvane
