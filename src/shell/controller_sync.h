#pragma once

#include "shell/location_sync.h"

#include <memory>

class ControllerSyncManager;
class QObject;

// The controllers' sync procedure as the application runs it: a sync when
// the user asks, and the timed sync's one-second timer while a location is
// active.
class ControllerSync : public LocationSync
{
public:
    ControllerSync(NodeController &nodeController, Preferences &preferences, QObject *parent);
    // The manager goes here, before the node controller it listens to.
    ~ControllerSync() override;

    Talvik::Result<> sync() override;
    void startScheduleTimer() override;
    void stopScheduleTimer() override;

    ControllerSyncManager &manager() { return *m_manager; }

private:
    ControllerSyncManager *m_manager;
};
