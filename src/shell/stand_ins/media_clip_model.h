#pragma once

// Moved to its view library; kept so that older includes still build.
#include "media_library_views/media_clip_model.h"
