#pragma once

#include "schedule/scheduled_event_helpers.h"
#include "talvik_core/containers/bit_vector.h"

#include <vector>

// The occurrences over by a moment taken out of the schedule as one step:
// the events that are over go, and each series that goes on starts with its
// first occurrence still to come (one that stops after a number of
// occurrences stops on the date its last one had). Pushed on the
// application's undo stack when its checks pass; true when it was.
bool removeFinishedOccurrences(const BitSet &finished, const std::vector<Scheduling::SeriesCut> &cuts);
