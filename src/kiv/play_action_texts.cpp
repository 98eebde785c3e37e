/*
 * Builds the display texts of play actions in two layers: free functions give the bare value of an
 * action, and the visitor puts a value into a translated sentence. describePlayAction sends the
 * action through accept, which calls the visit for its kind, and returns what that visit left in
 * m_text. Each visit replaces the whole text, so one visitor can serve many actions in turn.
 */
#include "kiv/play_action_texts.h"

#include "kiv/display_names.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/duration_text.h"

#include <QCoreApplication>

namespace {

// The text arrives here as a variable, which lupdate cannot collect; callers therefore mark their
// literals with QT_TRANSLATE_NOOP, in the same "QObject" context.
QString playActionTextTranslated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The visit only reads the action; accept hands it out writable.
void acceptForDescription(const Kiv::PlayAction &action, PlayActionDescriptionVisitor &visitor)
{
    const_cast<Kiv::PlayAction &>(action).accept(visitor);
}

} // namespace

QString getMediaPlayActionText(const Kiv::MediaPlayAction &action)
{
    // The same name as the media library and the issue list give the clip.
    const quint32 clipId = action.getMediaClipId();
    if (clipId == Archive::noObjectId)
        return QString();
    return getMediaClipDisplayName(qint32(clipId));
}

QString getDelayPlayActionText(const Kiv::DelayPlayAction &action)
{
    return formatNaturalDuration(action.getDelay(), 0);
}

QString getTriggerPlayActionText(const Kiv::TriggerPlayAction &action)
{
    // An id wins over a name: id 7 with the name "Go" gives "7", and the name shows only without
    // an id.
    if (action.getTriggerId() == Archive::noObjectId)
        return action.getName();
    return QString::number(action.getTriggerId());
}

QString getTimelinePlayActionText(const Kiv::TimelinePlayAction &action)
{
    if (action.getTimelineId() == Archive::noObjectId)
        return action.getName();
    return QString::number(action.getTimelineId());
}

QString getIntensityPlayActionText(const Kiv::IntensityPlayAction &action)
{
    return QString::number(action.getLevel()) + QLatin1Char('%');
}

PlayActionDescriptionVisitor::~PlayActionDescriptionVisitor() = default;

void PlayActionDescriptionVisitor::visit(Kiv::JumpPlayAction &action)
{
    m_text = playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "Jump to %1")).arg(action.getTarget());
}

void PlayActionDescriptionVisitor::visit(Kiv::MediaPlayAction &action)
{
    m_text = playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "Play %1")).arg(getMediaPlayActionText(action));
}

void PlayActionDescriptionVisitor::visit(Kiv::DelayPlayAction &action)
{
    m_text = playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "Delay for %1")).arg(getDelayPlayActionText(action));
}

void PlayActionDescriptionVisitor::visit(Kiv::TriggerPlayAction &action)
{
    m_text =
        playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "Fire trigger %1")).arg(getTriggerPlayActionText(action));
}

void PlayActionDescriptionVisitor::visit(Kiv::TimelinePlayAction &action)
{
    // The mode goes in first and the timeline's name last, so that a "%1" or "%2" inside the name
    // is not taken for a place marker.
    m_text = playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "%1 timeline %2"))
                 .arg(Kiv::TimelinePlayAction::modeName(action.getMode()))
                 .arg(getTimelinePlayActionText(action));
}

void PlayActionDescriptionVisitor::visit(Kiv::IntensityPlayAction &action)
{
    // arg replaces %1 and leaves the lone % after it, so level 50 gives "Set intensity to 50%".
    m_text = playActionTextTranslated(QT_TRANSLATE_NOOP("QObject", "Set intensity to %1%")).arg(action.getLevel());
}

QString describePlayAction(const Kiv::PlayAction &action)
{
    PlayActionDescriptionVisitor visitor;
    // The visitor ends with this call, so its text has to be returned by value.
    return describePlayAction(visitor, action);
}

QString describePlayAction(PlayActionDescriptionVisitor &visitor, const Kiv::PlayAction &action)
{
    acceptForDescription(action, visitor);
    return visitor.text();
}
