#include "schedule/scheduled_event_helpers.h"
