#pragma once

#include <QString>

#include <memory>

// Whether a file can be used as a media clip: the import asks before it
// takes anything into the media library. The media subsystem's decoder
// answers in the application; tests script the answers.
class MediaFileProbe
{
public:
    virtual ~MediaFileProbe();

    // True for a video or still image with a known duration whose video
    // stream has a decoder that opens. GIF files are refused.
    virtual bool canOpen(const QString &path) = 0;
};

// The probe the import commands ask. Without one installed, the FFmpeg
// probe below.
MediaFileProbe &mediaFileProbe();
// Installs a probe for the process; null puts the FFmpeg probe back. Gives
// the one it replaces.
std::shared_ptr<MediaFileProbe> setMediaFileProbe(std::shared_ptr<MediaFileProbe> probe);

// Asks the media subsystem's reader, which opens the file with FFmpeg as the
// decoder does and reads nothing but the chosen file.
class FfmpegMediaProbe : public MediaFileProbe
{
public:
    bool canOpen(const QString &path) override;
};
