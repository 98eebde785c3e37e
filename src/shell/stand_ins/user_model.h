#pragma once

// Moved to its view library; kept so that older includes still build.
#include "controllers_views/user_model.h"
