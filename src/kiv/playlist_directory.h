#pragma once

#include "record_kit/stored_types.h"
#include "talvik_core/archive/directory.h"

namespace Kiv {
class Playlist;
}

template<>
struct DirectoryTypeCode<Kiv::Playlist, 5>
{
    static constexpr quint32 value = TypeCode::KivPlaylistDirectory;
};

namespace Kiv {

// The user's order of the playlists on the override page: the location's
// singleton in object 3 of array 0.
using PlaylistDirectory = ArchiveDirectory<Playlist, 5>;

inline constexpr quint32 playlistDirectoryArrayId = 0;
inline constexpr quint32 playlistDirectoryObjectId = 3;

} // namespace Kiv
