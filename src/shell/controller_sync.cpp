#include "shell/controller_sync.h"

#include "controllers_views/controller_sync_widget.h"
#include "kiv/user.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/sync_server.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/orvello_app.h"

#include <QApplication>

ControllerSync::ControllerSync(NodeController &nodeController, Preferences &preferences, QObject *parent)
    : m_manager(new ControllerSyncManager(nodeController, preferences, parent))
{
    m_manager->setDialogFactory([&preferences](NodeController &controller) -> ControllerSyncDialog * {
        OrvelloGui *gui = OrvelloGui::instance();
        auto *dialog = new ControllerSyncWidget(controller, preferences, gui ? gui->issueTracker() : nullptr,
                                                QApplication::activeWindow());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->form().issuesList->setItemDelegate(new IssuesDelegate(dialog->form().issuesList));
        if (auto *table = qobject_cast<KivPreferences *>(&preferences))
            dialog->setAutoLoadAction(table->action(SyncPreference::SyncAtSend));
        // The same rule as the preferences dialog's: Schedule users sync but
        // leave the sync settings to an Admin.
        const OrvelloApp *app = OrvelloApp::instance();
        const int level = app ? app->currentAccessLevel() : Kiv::noRightsLevel;
        dialog->setSettingsEditable(level == Kiv::User::Admin || level == Kiv::noUsersLevel);
        return dialog;
    });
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
