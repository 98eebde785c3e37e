#pragma once

// Registers the main windows' icons; cheap to call again.
void initialiseShellGuiResources();
