/*
 * Defines the interface's virtual destructor out of line, anchoring its vtable here.
 */
#include "kiv/media_file_probe.h"

MediaFileProbe::~MediaFileProbe() = default;
