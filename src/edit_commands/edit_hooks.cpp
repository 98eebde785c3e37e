/*
 * Holds the functions and the metadata source that the application installs, and lets the commands
 * reach them through free functions. Each setter replaces what was held before. Without a hook,
 * makeProgressTracker falls back to a default tracker and the two output calls return at once.
 */
#include "edit_commands/edit_hooks.h"

#include <utility>

namespace EditCommands {

namespace {

// Installed and called on the GUI thread only.
struct Hooks
{
    ProgressTrackerFactory progress;
    OutputBuildHooks outputs;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

void setProgressTrackerFactory(ProgressTrackerFactory factory)
{
    hooks().progress = std::move(factory);
}

ProgressTracker makeProgressTracker()
{
    if (hooks().progress)
        return hooks().progress();
    return ProgressTracker();
}

void setOutputBuildHooks(OutputBuildHooks outputHooks)
{
    hooks().outputs = std::move(outputHooks);
}

void cancelOutputBuilds()
{
    if (hooks().outputs.cancelAll)
        hooks().outputs.cancelAll();
}

void rebuildOutputs()
{
    if (hooks().outputs.rebuildAll)
        hooks().outputs.rebuildAll();
}

namespace {

// Returns a reference to the pointer itself, so that the setter can assign through it.
Kiv::MediaMetaDataSource *&installedMetaDataSource()
{
    static Kiv::MediaMetaDataSource *source = nullptr;
    return source;
}

} // namespace

void setMediaMetaDataSource(Kiv::MediaMetaDataSource *source)
{
    installedMetaDataSource() = source;
}

Kiv::MediaMetaDataSource *mediaMetaDataSource()
{
    return installedMetaDataSource();
}

} // namespace EditCommands
