#pragma once

#include <cstdint>

// Adds to a freshly loaded imported database every object that the rest of
// the system expects at a fixed place and that the project was stored
// without: the settings singletons, the default colour tags (only for a
// project without any tag), the project's replication record, the built-in
// groups, the root object folders, the saved view states, one cuelist per
// timeline and the built-in crossfade paths, effect tables and dimmer curves.
// A record of the expected class that is already there is left untouched.
//
// Runs inside the caller's open edit transaction on that database, which
// holds everything made here; archive errors pass to the caller, whose
// transaction then rolls back.
void createDefaultObjects(uint32_t databaseId);
