#include "media_sync/media/ffmpeg_media_probe.h"

#include "media_sync/media/media_file_check.h"

bool FfmpegMediaProbe::canOpen(const QString &path)
{
    m_refusalReason.clear();
    return MediaInput::canOpenAsClip(path, &m_refusalReason);
}
