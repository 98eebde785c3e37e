#pragma once

#include "kiv/media_file_probe.h"

// Asks the media subsystem's reader, which opens the file with FFmpeg as the
// decoder does and reads nothing but the chosen file. The application
// installs it for the import commands.
class FfmpegMediaProbe : public MediaFileProbe
{
public:
    bool canOpen(const QString &path) override;
    QString refusalReason() const override { return m_refusalReason; }
    bool refusedAsGif() const override { return m_refusedAsGif; }

private:
    QString m_refusalReason;
    bool m_refusedAsGif = false;
};
