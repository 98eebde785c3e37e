#pragma once

#include "kiv/issues/abstract_issue_tracker.h"

// The problems of the open location: scheduled events that cannot run,
// playlists that have no panorama, and media clips used by a playlist whose
// source file is missing. All records are read committed from the default
// database.
//
// The application attaches its list view and action, and runs the full
// check (rebuild) after the usage tracker's rebuild on activation, because
// the media clip check reads the rebuilt use counts.
class IssueTracker : public AbstractIssueTracker
{
    Q_OBJECT

public:
    explicit IssueTracker(QObject *parent = nullptr);
    ~IssueTracker() override;

    void checkScheduledEvent(quint32 eventId);
    void checkPlaylist(quint32 playlistId);
    void checkMediaClip(quint32 mediaClipId);
    // Scheduled events, then media clips, by ascending id. Playlists only
    // get checked when they change.
    void checkAll();
    // The schedule's preview site changed: every event's sun times, and so
    // its problems, are worked out at the new site.
    void onPreviewLocationChanged();

    // What the issues list shows above an object's problems.
    QString objectName(const Archive::ObjectTag &tag) const;

protected:
    void checkObject(const Archive::ObjectTag &tag) override;
    void rebuildAll() override;
    QString objectTitle(const Archive::ObjectTag &tag, const IssueEntry &entry) const override;
};
