#pragma once

#include "talvik_core/core/result.h"

#include <QObject>

#include <functional>
#include <memory>

class NodeController;
class Preferences;

// What the application asks of the controllers' sync procedure: a sync of
// the open location when the user asks for one, and the one-second timer of
// the timed sync while a location is active.
class LocationSync
{
public:
    virtual ~LocationSync() = default;
    // Succeeds once the sync is under way; otherwise says why it could not
    // start.
    virtual Talvik::Result<> sync() = 0;
    virtual void startScheduleTimer() = 0;
    virtual void stopScheduleTimer() = 0;

    // Builds another procedure than the controllers' sync manager (tests);
    // the application owns what it returns. Empty restores the standard one.
    using Factory =
        std::function<std::unique_ptr<LocationSync>(NodeController &nodeController, Preferences &preferences)>;
    static void setFactory(Factory factory);
    static const Factory &factory();
};
