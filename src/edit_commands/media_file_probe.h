#pragma once

#include "kiv/media_file_probe.h"

#include <memory>

// The probe the import commands ask. Until the application installs one
// (the media subsystem's FFmpeg reader), every file is refused and the
// missing probe is logged as an error.
MediaFileProbe &mediaFileProbe();
// Installs a probe for the process; null takes it away again. Gives the one
// it replaces.
std::shared_ptr<MediaFileProbe> setMediaFileProbe(std::shared_ptr<MediaFileProbe> probe);
