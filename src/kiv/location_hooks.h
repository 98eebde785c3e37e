#pragma once

#include <functional>

// What the project model asks of the application that holds the open
// location. The application installs the hooks when it starts; without them
// (tools, tests) the calls do nothing.

// Marks the open location as having unsaved changes, for edits that bypass
// the undo stack and so never reach the undo controller's edit-done hook.
void markLocationModified();
// An empty function removes the hook.
void setLocationModifiedHook(std::function<void()> hook);
