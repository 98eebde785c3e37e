#pragma once

// The media metadata of a location's clips, as the media processing will
// give it: lengths in milliseconds by clip id; a clip without an entry has
// not been looked into yet. Records what it was asked.

#include "kiv/media_metadata_source.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace KivTest {

class KnownDurations : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32 mediaClipId, bool extractionAllowed) override
    {
        asked.push_back({mediaClipId, extractionAllowed});
        const auto it = durations.find(mediaClipId);
        if (it == durations.end())
            return std::nullopt;
        Kiv::MediaMetaData metaData;
        metaData.duration = it->second;
        return metaData;
    }

    std::map<quint32, qint64> durations;
    std::vector<std::pair<quint32, bool>> asked;
};

} // namespace KivTest
