/*
 * Attaches the playlist directory type to the record kit's storage.
 */
#include "kiv/playlist_directory.h"

#include "record_kit/record_base.h"

ORVELLO_ATTACH_RECORD(Kiv::PlaylistDirectory)
