#include "media_sync/media/ffmpeg_media_probe.h"

#include "media_sync/media/media_file_check.h"

bool FfmpegMediaProbe::canOpen(const QString &path)
{
    return MediaInput::canOpenAsClip(path);
}
