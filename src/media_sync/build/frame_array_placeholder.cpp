// Stands in for the frame-array build until it lands beside the queue; the
// file goes when it does.
#include "media_sync/build/playlist_builder.h"

#include "talvik_core/core/log.h"

namespace PlaylistBuilder {

void buildFrameArray(const BuildRequest &request, const Kiv::PanoramaContentInstance &, MediaResourceData &)
{
    logLine(LogLevel::Warning, "content build: frame arrays are not built yet (%s)",
            qUtf8Printable(request.key.toString()));
}

void clearControllerMasks()
{
}

} // namespace PlaylistBuilder
