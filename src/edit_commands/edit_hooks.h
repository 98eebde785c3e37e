#pragma once

#include "talvik_core/core/progress_tracker.h"

#include <functional>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// What the commands need from parts of the application that sit above them.
// The application installs the hooks when it starts; without them (tools,
// tests) progress goes nowhere and no output build runs.
namespace EditCommands {

// A long command (an import, the undo of a project delete) reports through
// the tracker this gives: the shell's hands out one that drives the main
// windows' progress display.
using ProgressTrackerFactory = std::function<ProgressTracker()>;
// An empty function removes the hook.
void setProgressTrackerFactory(ProgressTrackerFactory factory);
// From the installed factory, else a tracker without callbacks.
ProgressTracker makeProgressTracker();

// The controller outputs built from the location's media resources. A
// command that replaces or unloads imported projects stops the builds
// before its edit and has them all checked again afterwards.
struct OutputBuildHooks
{
    // Drops the queued builds and waits for the running ones.
    std::function<void()> cancelAll;
    // Compares every media resource with the outputs on disk and queues
    // what is missing.
    std::function<void()> rebuildAll;
};
// Empty members do nothing when called.
void setOutputBuildHooks(OutputBuildHooks hooks);
void cancelOutputBuilds();
void rebuildOutputs();

// The clip metadata of the media processing, for the commands that make
// media resources and have no dialog to hand it to them (the play-action
// operations on a stored playlist). Not owned; null removes it, and then
// new resources get length 0 as a clip without metadata has.
void setMediaMetaDataSource(Kiv::MediaMetaDataSource *source);
Kiv::MediaMetaDataSource *mediaMetaDataSource();

} // namespace EditCommands
