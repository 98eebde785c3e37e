#pragma once

// Registers the dialogs' compiled-in texts and pictures; cheap to call again.
void initialiseShellDialogsResources();
