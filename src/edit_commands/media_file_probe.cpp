#include "edit_commands/media_file_probe.h"

#include "media_sync/media/media_file_check.h"

#include <memory>
#include <utility>

MediaFileProbe::~MediaFileProbe() = default;

bool FfmpegMediaProbe::canOpen(const QString &path)
{
    return MediaInput::canOpenAsClip(path);
}

namespace {

std::shared_ptr<MediaFileProbe> &installedProbe()
{
    static std::shared_ptr<MediaFileProbe> probe;
    return probe;
}

} // namespace

MediaFileProbe &mediaFileProbe()
{
    static FfmpegMediaProbe ffmpegProbe;
    const std::shared_ptr<MediaFileProbe> &probe = installedProbe();
    return probe ? *probe : ffmpegProbe;
}

std::shared_ptr<MediaFileProbe> setMediaFileProbe(std::shared_ptr<MediaFileProbe> probe)
{
    return std::exchange(installedProbe(), std::move(probe));
}
