/*
 * Runs the application's single primary window from the showing of a location to its close.
 * showLocation records whether a location is shown, then opens or closes the window. A close,
 * whether from the user or from showLocation, ends in eventFilter, which decides whether the
 * project must be closed too. Titles are rebuilt from the application's project path whenever it
 * changes. m_primary is null while there is no window, so its users check it first.
 */
#include "shell/stand_ins/orvello_gui.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/settings/versioned_settings.h"
#include "shell/product_identity.h"
#include "shell/window_geometry.h"
#include "talvik_core/archive/archive_project.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

namespace {

OrvelloGui *g_instance = nullptr;
const QString kPrimaryName = QStringLiteral("1");

} // namespace

void OrvelloGui::create(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress)
{
    // Only the first call builds the object; later calls ignore their arguments until
    // destroyInstance clears the pointer.
    if (!g_instance)
        g_instance = new OrvelloGui(nodeController, mediaClipModel, progress);
}

OrvelloGui *OrvelloGui::instance()
{
    return g_instance;
}

void OrvelloGui::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

OrvelloGui::OrvelloGui(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &)
    : m_nodeController(nodeController), m_mediaClipModel(mediaClipModel)
{
    if (auto *app = TalvikApp::instance())
        connect(app, &TalvikApp::projectPathChanged, this, &OrvelloGui::updateWindowTitles);
    retranslate();
}

OrvelloGui::~OrvelloGui()
{
    if (m_primary) {
        // The filter comes off first so that nothing sent while the window is destroyed reaches
        // this object, itself half destroyed.
        m_primary->removeEventFilter(this);
        delete m_primary.data();
    }
}

QWidget *OrvelloGui::mainWindow() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_primary;
}

void OrvelloGui::activate(ProgressHandler &)
{
    m_active = true;
}

void OrvelloGui::deactivate()
{
    m_active = false;
}

void OrvelloGui::setAccessLevel(int level)
{
    m_accessLevel = level;
    if (auto *app = TalvikApp::instance())
        app->action(TalvikApp::PreferencesAction)->setVisible(level != 2);
}

void OrvelloGui::showLocation(int databaseId)
{
    // Set before the window is touched: with -1 the flag is already false when close() reaches
    // eventFilter, so a close from here does not call closeProject.
    m_locationShown = databaseId != -1;
    showPrimaryWindow(m_locationShown);
    updateWindowTitles();
}

void OrvelloGui::setWindowsModified(bool modified)
{
    if (m_primary)
        m_primary->setWindowModified(modified);
}

void OrvelloGui::onArchiveEdit()
{
}

void OrvelloGui::retranslate()
{
    updateWindowTitles();
}

QString OrvelloGui::baseWindowTitle() const
{
    const QString product = ProductIdentity::productName();
    TalvikApp *app = TalvikApp::instance();
    if (!app)
        return product;
    const QString path = app->getProjectPath();
    if (!path.isEmpty())
        return QFileInfo(path).fileName() + QStringLiteral(" - ") + product;
    if (app->hasOpenProject())
        return tr("Unsaved") + QStringLiteral(" - ") + product;
    return product;
}

void OrvelloGui::updateWindowTitles()
{
    if (!m_primary)
        return;
    // The stand-in window always shows the first view, the controllers.
    m_primary->setWindowTitle(QObject::tr("Controllers") + QStringLiteral(" - ") + baseWindowTitle() +
                              QLatin1Char(' ') + tr("[Primary Window]") + QStringLiteral("[*]"));
    if (m_label) {
        TalvikApp *app = TalvikApp::instance();
        const QString path = app ? app->getProjectPath() : QString();
        // The label shows rich text, so the path is escaped: a folder named "a<b" would otherwise
        // be read as markup.
        m_label->setText(
            QStringLiteral("<h1>%1</h1><p>%2</p>")
                .arg(ProductIdentity::productName(), path.isEmpty() ? tr("Unsaved location") : path.toHtmlEscaped()));
    }
}

void OrvelloGui::showPrimaryWindow(bool show)
{
    if (!show) {
        if (m_primary)
            m_primary->close();
        return;
    }
    if (!m_primary) {
        auto *window = new QMainWindow;
        window->setObjectName(QStringLiteral("OrvelloPrimaryWindow"));
        // eventFilter schedules the deletion itself, so Qt must not delete the window on close as
        // well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        TalvikApp *app = TalvikApp::instance();
        if (app) {
            QMenu *file = window->menuBar()->addMenu(tr("File"));
            for (TalvikApp::Action action : {TalvikApp::NewAction, TalvikApp::OpenAction, TalvikApp::SaveAction,
                                             TalvikApp::SaveAsAction, TalvikApp::CloseAction})
                file->addAction(app->action(action));
            file->addSeparator();
            file->addAction(app->action(TalvikApp::ExitAction));
            if (auto *sync = app->findChild<QAction *>(QStringLiteral("syncAction"))) {
                QToolBar *toolbar = window->addToolBar(QObject::tr("Controllers"));
                toolbar->setObjectName(QStringLiteral("ControllersToolBar"));
                toolbar->addAction(sync);
            }
        }
        m_label = new QLabel(window);
        m_label->setAlignment(Qt::AlignCenter);
        window->setCentralWidget(m_label);
        window->installEventFilter(this);
        // A first start fills most of the screen rather than the stand-in's
        // small size hint.
        QRect first(0, 0, 1280, 800);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // On an available area of 1024 by 740 the 1280 by 800 default shrinks to 1024 by 740;
            // on a larger one it keeps its size. Either way it is centred.
            const QRect area = screen->availableGeometry();
            first.setSize(first.size().boundedTo(area.size()));
            first.moveCenter(area.center());
        }
        restoreWindowGeometry(VersionedSettings::instance(), window, kPrimaryName, first);
        m_primary = window;
        updateWindowTitles();
    }
    m_primary->show();
    m_primary->raise();
}

bool OrvelloGui::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_primary || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    QMainWindow *window = m_primary;
    // Closing the primary window closes the location; the user may cancel.
    m_primary = nullptr;
    // With m_primary already null, a showLocation(-1) made during closeProject finds no window and
    // cannot close this one a second time. A refusal puts the pointer back and keeps the window
    // open.
    TalvikApp *app = TalvikApp::instance();
    if (m_locationShown && app && app->hasOpenProject() && !app->closeProject()) {
        m_primary = window;
        event->ignore();
        return true;
    }
    saveWindowGeometry(VersionedSettings::instance(), window, kPrimaryName);
    window->removeEventFilter(this);
    // The label is a child of the window and dies with it, so this plain pointer must be dropped
    // now.
    m_label = nullptr;
    // Deletion waits for the event loop because the window is still handling its close event.
    window->deleteLater();
    window->hide();
    return true;
}
