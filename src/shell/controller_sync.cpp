#include "shell/controller_sync.h"

#include "controllers_views/controller_sync_widget.h"
#include "kiv/user.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/sync_server.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/orvello_app.h"

#include "application_framework/gui/app/window_activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Gives the keyboard focus back to the window the Sync dialog was opened
// from when the dialog goes while it has the focus (its Close deletes it).
// Window managers hand the focus back themselves; a bare X server gives it
// to nobody, and typed keys would go nowhere.
class FocusReturn : public QObject
{
public:
    FocusReturn(QWidget *dialog, QWidget *opener) : QObject(dialog), m_dialog(dialog), m_opener(opener)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && (event->type() == QEvent::Hide || event->type() == QEvent::DeferredDelete) &&
            m_dialog->isActiveWindow() && m_opener) {
            // Once the dialog has gone, and only where nothing else has
            // taken the focus meanwhile.
            QTimer::singleShot(0, m_opener, [opener = m_opener] {
                if (opener && opener->isVisible() && !QApplication::activeWindow())
                    Talvik::bringToFront(opener);
            });
            m_opener = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_dialog;
    QPointer<QWidget> m_opener;
};

} // namespace

ControllerSync::ControllerSync(NodeController &nodeController, Preferences &preferences, QObject *parent)
    : m_manager(new ControllerSyncManager(nodeController, preferences, parent))
{
    m_manager->setDialogFactory([&preferences](NodeController &controller) -> ControllerSyncDialog * {
        OrvelloGui *gui = OrvelloGui::instance();
        QWidget *opener = QApplication::activeWindow();
        auto *dialog = new ControllerSyncWidget(controller, preferences, gui ? gui->issueTracker() : nullptr, opener);
        if (opener)
            new FocusReturn(dialog, opener);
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
