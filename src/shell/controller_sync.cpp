#include "shell/controller_sync.h"

#include "media_sync/sync/controller_sync_manager.h"

ControllerSync::ControllerSync(NodeController &nodeController, Preferences &preferences, QObject *parent)
    : m_manager(new ControllerSyncManager(nodeController, preferences, parent))
{
}

ControllerSync::~ControllerSync()
{
    delete m_manager;
}

Talvik::Result<> ControllerSync::sync()
{
    return m_manager->sync();
}
void ControllerSync::startScheduleTimer()
{
    m_manager->startScheduleTimer();
}
void ControllerSync::stopScheduleTimer()
{
    m_manager->stopScheduleTimer();
}
