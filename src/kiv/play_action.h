#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <climits>
#include <memory>

namespace Kiv {

class PlaylistVisitor;

// One step of a playlist. Play actions are no archive records of their own:
// they live in the slots of their playlist and travel with it, framed by
// their type code, so the registry makes them from a file like records.
class PlayAction : public AbstractStoredRecord<TypeCode::KivPlayAction>
{
public:
    enum Kind : quint8 {
        Media = 0,
        Delay = 1,
        Jump = 2,
        Trigger = 3,
        Timeline = 4,
        Intensity = 5,
    };

    // Actions that take no playing time; only these belong in the start and
    // end sections of a playlist.
    virtual bool isImmediate() const = 0;
    virtual quint8 playActionKind() const = 0;
    // The archive's clone, typed: a new action of the same kind with equal
    // fields.
    std::unique_ptr<PlayAction> clonePlayAction() const;
    virtual void accept(PlaylistVisitor &visitor) = 0;
};

// The concrete kinds derive through this, which supplies the type code and
// the archive's clone.
template<class Derived, quint32 Code>
using PlayActionRecord = StoredRecord<Derived, Code, PlayAction>;

class MediaPlayAction : public PlayActionRecord<MediaPlayAction, TypeCode::KivMediaPlayAction>
{
public:
    MediaPlayAction() = default;
    explicit MediaPlayAction(quint32 mediaClipId) : m_mediaClipId(mediaClipId) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return false; }
    quint8 playActionKind() const override { return Media; }
    void accept(PlaylistVisitor &visitor) override;

    // The media clip (array 3) to play; -1 none.
    quint32 getMediaClipId() const { return m_mediaClipId; }
    void setMediaClipId(quint32 id) { m_mediaClipId = id; }

    friend bool operator==(const MediaPlayAction &, const MediaPlayAction &) = default;

private:
    quint32 m_mediaClipId = Archive::noObjectId;
};

class DelayPlayAction : public PlayActionRecord<DelayPlayAction, TypeCode::KivDelayPlayAction>
{
public:
    DelayPlayAction() = default;
    explicit DelayPlayAction(qint32 delay) : m_delay(delay) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return false; }
    quint8 playActionKind() const override { return Delay; }
    void accept(PlaylistVisitor &visitor) override;

    // Milliseconds.
    qint32 getDelay() const { return m_delay; }
    void setDelay(qint32 delay) { m_delay = delay; }

    friend bool operator==(const DelayPlayAction &, const DelayPlayAction &) = default;

private:
    qint32 m_delay = 0;
};

class JumpPlayAction : public PlayActionRecord<JumpPlayAction, TypeCode::KivJumpPlayAction>
{
public:
    static constexpr qint32 unsetTarget = INT_MAX;

    JumpPlayAction() = default;
    explicit JumpPlayAction(qint32 target) : m_target(target) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return true; }
    quint8 playActionKind() const override { return Jump; }
    void accept(PlaylistVisitor &visitor) override;

    // The position in the playlist's play order to continue at.
    qint32 getTarget() const { return m_target; }
    void setTarget(qint32 target) { m_target = target; }

    friend bool operator==(const JumpPlayAction &, const JumpPlayAction &) = default;

private:
    qint32 m_target = unsetTarget;
};

class TriggerPlayAction : public PlayActionRecord<TriggerPlayAction, TypeCode::KivTriggerPlayAction>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return true; }
    quint8 playActionKind() const override { return Trigger; }
    void accept(PlaylistVisitor &visitor) override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // -1: the trigger is named only.
    quint32 getTriggerId() const { return m_triggerId; }
    void setTriggerId(quint32 id) { m_triggerId = id; }

    friend bool operator==(const TriggerPlayAction &, const TriggerPlayAction &) = default;

private:
    QString m_name;
    quint32 m_triggerId = Archive::noObjectId;
};

class TimelinePlayAction : public PlayActionRecord<TimelinePlayAction, TypeCode::KivTimelinePlayAction>
{
public:
    // The editor calls the modes "Start timeline", "Release timeline" and
    // "Toggle timeline".
    enum Mode : qint32 {
        Start = 0,
        Stop = 1,
        Toggle = 2,
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return true; }
    quint8 playActionKind() const override { return Timeline; }
    void accept(PlaylistVisitor &visitor) override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // -1: the timeline is named only.
    quint32 getTimelineId() const { return m_timelineId; }
    void setTimelineId(quint32 id) { m_timelineId = id; }
    qint32 getMode() const { return m_mode; }
    void setMode(qint32 mode) { m_mode = mode; }

    // Translated; empty for a mode outside the three.
    static QString modeName(qint32 mode);

    friend bool operator==(const TimelinePlayAction &, const TimelinePlayAction &) = default;

private:
    QString m_name;
    quint32 m_timelineId = Archive::noObjectId;
    qint32 m_mode = Start;
};

class IntensityPlayAction : public PlayActionRecord<IntensityPlayAction, TypeCode::KivIntensityPlayAction>
{
public:
    static constexpr quint32 maximumLevel = 100;

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    bool isImmediate() const override { return true; }
    quint8 playActionKind() const override { return Intensity; }
    void accept(PlaylistVisitor &visitor) override;

    // Master intensity in percent.
    quint32 getLevel() const { return m_level; }
    // A level above 100 is not taken.
    void setLevel(quint32 level);

    friend bool operator==(const IntensityPlayAction &, const IntensityPlayAction &) = default;

private:
    quint32 m_level = maximumLevel;
};

// The double dispatch through which the operations on playlists walk their
// actions (media use, lengths, summaries, descriptions). Every visit does
// nothing by default, so a visitor overrides the kinds it cares about.
class PlaylistVisitor
{
public:
    virtual ~PlaylistVisitor() = 0;

    virtual void visit(JumpPlayAction &) {}
    virtual void visit(MediaPlayAction &) {}
    virtual void visit(DelayPlayAction &) {}
    virtual void visit(TriggerPlayAction &) {}
    virtual void visit(TimelinePlayAction &) {}
    virtual void visit(IntensityPlayAction &) {}

    // The action id of the action being visited; set by the playlist before
    // each visit.
    qint32 currentActionId = -1;
};

// Equal kinds with equal fields.
bool samePlayAction(const PlayAction &a, const PlayAction &b);

} // namespace Kiv
