/*
 * Gives each kind of play action its stored fields, its half of the double dispatch and its
 * comparison. accept is repeated in each class because only there does *this have the concrete
 * type that picks the matching visit overload. Cloning and comparing start from the base class and
 * get back to the right type by casts, which rest on the type code and the kind agreeing with the
 * class.
 */
#include "kiv/play_action.h"

#include <QCoreApplication>

ORVELLO_ATTACH_RECORD(Kiv::MediaPlayAction)
ORVELLO_ATTACH_RECORD(Kiv::DelayPlayAction)
ORVELLO_ATTACH_RECORD(Kiv::JumpPlayAction)
ORVELLO_ATTACH_RECORD(Kiv::TriggerPlayAction)
ORVELLO_ATTACH_RECORD(Kiv::TimelinePlayAction)
ORVELLO_ATTACH_RECORD(Kiv::IntensityPlayAction)

namespace Kiv {

std::unique_ptr<PlayAction> PlayAction::clonePlayAction() const
{
    // The raw pointer passes straight from one unique_ptr to the next, so the clone always has an
    // owner; the downcast holds because a clone has this object's own type.
    return std::unique_ptr<PlayAction>(static_cast<PlayAction *>(clone().release()));
}

void MediaPlayAction::read(InStream &in)
{
    in.read(m_mediaClipId);
}

void MediaPlayAction::write(OutStream &out) const
{
    out.write(m_mediaClipId);
}

void MediaPlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

void DelayPlayAction::read(InStream &in)
{
    in.read(m_delay);
}

void DelayPlayAction::write(OutStream &out) const
{
    out.write(m_delay);
}

void DelayPlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

void JumpPlayAction::read(InStream &in)
{
    in.read(m_target);
}

void JumpPlayAction::write(OutStream &out) const
{
    out.write(m_target);
}

void JumpPlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

void TriggerPlayAction::read(InStream &in)
{
    in.read(m_name).read(m_triggerId);
}

void TriggerPlayAction::write(OutStream &out) const
{
    out.write(m_name).write(m_triggerId);
}

void TriggerPlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

void TimelinePlayAction::read(InStream &in)
{
    in.read(m_name).read(m_timelineId).read(m_mode);
}

void TimelinePlayAction::write(OutStream &out) const
{
    out.write(m_name).write(m_timelineId).write(m_mode);
}

void TimelinePlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

QString TimelinePlayAction::modeName(qint32 mode)
{
    switch (mode) {
    case Start: return QCoreApplication::translate("QObject", "Start", "Timeline play action mode");
    case Stop: return QCoreApplication::translate("QObject", "Stop", "Timeline play action mode");
    case Toggle: return QCoreApplication::translate("QObject", "Toggle", "Timeline play action mode");
    default: return QString();
    }
}

void IntensityPlayAction::read(InStream &in)
{
    in.read(m_level);
}

void IntensityPlayAction::write(OutStream &out) const
{
    out.write(m_level);
}

void IntensityPlayAction::accept(PlaylistVisitor &visitor)
{
    visitor.visit(*this);
}

void IntensityPlayAction::setLevel(quint32 level)
{
    // A level out of range leaves the old one standing instead of being clamped: after 40, setting
    // 150 still gives 40.
    if (level <= maximumLevel)
        m_level = level;
}

// The destructor is pure virtual but still needs this body, because the destructor of each derived
// visitor calls it.
PlaylistVisitor::~PlaylistVisitor() = default;

namespace {

template<class T>
bool samePlayActionOfKind(const PlayAction &a, const PlayAction &b)
{
    // static_cast checks nothing, so the caller must have settled that both are of type T. The
    // cast picks T's own operator==, which compares the fields.
    return static_cast<const T &>(a) == static_cast<const T &>(b);
}

} // namespace

bool samePlayAction(const PlayAction &a, const PlayAction &b)
{
    // Equal type codes mean the same class on both sides, so the kind of a alone can choose the
    // cast for b as well.
    if (a.typeCode() != b.typeCode())
        return false;
    switch (a.playActionKind()) {
    case PlayAction::Media: return samePlayActionOfKind<MediaPlayAction>(a, b);
    case PlayAction::Delay: return samePlayActionOfKind<DelayPlayAction>(a, b);
    case PlayAction::Jump: return samePlayActionOfKind<JumpPlayAction>(a, b);
    case PlayAction::Trigger: return samePlayActionOfKind<TriggerPlayAction>(a, b);
    case PlayAction::Timeline: return samePlayActionOfKind<TimelinePlayAction>(a, b);
    case PlayAction::Intensity: return samePlayActionOfKind<IntensityPlayAction>(a, b);
    default: return false;
    }
}

} // namespace Kiv
