#pragma once

#include "kiv/play_action.h"

#include <QString>

// The short texts of play actions: the value that the playlist editor's
// summary shows beside each action's kind, and a one-line description of
// a whole action ("Play Intro", "Delay for 5s").

// The clip's display name (getMediaClipDisplayName); empty when the clip is
// missing.
QString getMediaPlayActionText(const Kiv::MediaPlayAction &action);
// Rounded to whole seconds: "1m 5s".
QString getDelayPlayActionText(const Kiv::DelayPlayAction &action);
// The trigger's number, else its text.
QString getTriggerPlayActionText(const Kiv::TriggerPlayAction &action);
// The timeline's number, else its text.
QString getTimelinePlayActionText(const Kiv::TimelinePlayAction &action);
// "50%".
QString getIntensityPlayActionText(const Kiv::IntensityPlayAction &action);

// Describes each action it visits; the text is that of the last one.
class PlayActionDescriptionVisitor : public Kiv::PlaylistVisitor
{
public:
    ~PlayActionDescriptionVisitor() override;

    void visit(Kiv::JumpPlayAction &action) override;
    void visit(Kiv::MediaPlayAction &action) override;
    void visit(Kiv::DelayPlayAction &action) override;
    void visit(Kiv::TriggerPlayAction &action) override;
    void visit(Kiv::TimelinePlayAction &action) override;
    void visit(Kiv::IntensityPlayAction &action) override;

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

QString describePlayAction(const Kiv::PlayAction &action);
QString describePlayAction(PlayActionDescriptionVisitor &visitor, const Kiv::PlayAction &action);
