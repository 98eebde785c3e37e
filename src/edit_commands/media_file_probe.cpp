#include "edit_commands/media_file_probe.h"

#include "talvik_core/core/log.h"

#include <utility>

namespace {

std::shared_ptr<MediaFileProbe> &installedProbe()
{
    static std::shared_ptr<MediaFileProbe> probe;
    return probe;
}

// Without the media subsystem nothing can tell a media file, and taking an
// unchecked file in would break the builds later.
class RefusingProbe : public MediaFileProbe
{
public:
    bool canOpen(const QString &path) override
    {
        logLine(LogLevel::Error, "No media file probe is installed; refusing %s", qPrintable(path));
        return false;
    }
};

} // namespace

MediaFileProbe &mediaFileProbe()
{
    static RefusingProbe refusing;
    const std::shared_ptr<MediaFileProbe> &probe = installedProbe();
    return probe ? *probe : refusing;
}

std::shared_ptr<MediaFileProbe> setMediaFileProbe(std::shared_ptr<MediaFileProbe> probe)
{
    return std::exchange(installedProbe(), std::move(probe));
}
