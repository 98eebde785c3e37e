/*
 * Asks MediaInput whether a file can be a clip, and keeps the grounds of the latest refusal.
 */
#include "media_sync/media/ffmpeg_media_probe.h"

#include "media_sync/media/media_file_check.h"

bool FfmpegMediaProbe::canOpen(const QString &path)
{
    m_refusalReason.clear();
    m_refusedAsGif = false;
    if (MediaInput::canOpenAsClip(path, &m_refusalReason))
        return true;
    m_refusedAsGif = MediaInput::isGifFile(path);
    return false;
}
