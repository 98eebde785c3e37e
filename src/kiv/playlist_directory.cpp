#include "kiv/playlist_directory.h"

#include "forvane/util/record_base.h"

ORVELLO_ATTACH_RECORD(Kiv::PlaylistDirectory)
