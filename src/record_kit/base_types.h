#pragma once

// Attaches the factories of the stored types that this library defines
// itself (the colour, the canvas properties, the object header, the retired
// value forms) and registers their meta-types. Called by
// registerArchiveTypes(), which refers to it by name, so the linker keeps
// these types whatever the program uses.
void attachBaseTypes();
