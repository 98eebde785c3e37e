#pragma once

#include <QString>

// Whether a file can be used as a media clip: the import asks before it
// takes anything into the media library. The media subsystem's decoder
// answers in the application (it installs its probe with the edit
// commands); tests script the answers.
class MediaFileProbe
{
public:
    virtual ~MediaFileProbe();

    // True for a video or still image with a known duration whose video
    // stream has a decoder that opens. GIF files are refused.
    virtual bool canOpen(const QString &path) = 0;
    // Why the file last refused by canOpen cannot be used, for people, when
    // there is more to say than that it does not play; empty otherwise.
    virtual QString refusalReason() const { return {}; }
    // Whether the file last refused by canOpen is a GIF (by its content),
    // which the import names as such so that the user knows what to do.
    virtual bool refusedAsGif() const { return false; }
};
