// A user's whole session, as one scripted run through the real windows of
// the real application object: a new location, an imported project whose
// controllers are simulated on loopback, users, the panorama, the schedule,
// the override page, a sync with the real zsync client, and undo, redo,
// save and reopen. Each step clicks and types into the widgets the user
// sees; the checks are on models and stored records, never on pixels.
#include "walkthrough_session.h"

#include "application_framework/gui/password/password_widget.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/controller_sync_widget.h"
#include "media_sync/sync/controller_sync_dialog.h"
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/projects_view_widget.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_settings_dialog.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "controllers_views/play_action_type_model.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/content_instance.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/view_states.h"
#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "media_sync/playlist_feedback_manager.h"
#include "playlist_views/override_button_properties_widget.h"
#include "playlist_views/override_page_item.h"
#include "playlist_views/override_page_widget.h"
#include "playlist_views/override_view_widget.h"
#include "playlist_views/playlist_editor.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour_picker/hs_picker.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_list_view.h"
#include "playlist_views/playlist_picker_widget.h"
#include "schedule/event_instance.h"
#include "schedule/schedule_model.h"
#include "schedule_views/astronomical_time_widget.h"
#include "schedule_views/calendar.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/recurrence_widget.h"
#include "schedule_views/schedule_grid_view.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "scheduling_widgets/location_widget.h"
#include "talvik_widgets/input/segmented_control.h"
#include "orvello_test/segment_clicks.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "kiv/panorama.h"
#include "media_library_views/media_library_widget.h"
#include "media_library_views/media_preview_controls.h"
#include "media_library_views/object_folder_model.h"
#include "media_library_views/preset_list_view.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_scene_manager.h"
#include "panorama_views/panorama_view_widget.h"
#include "panorama_views/project_contents_widget.h"
#include "forvane/media_clip.h"
#include "kiv/password_store.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "shell/gui/access_keys.h"
#include "shell/gui/orvello_gui.h"
#include "shell/orvello_app.h"
#include "shell_views_kit/node_login_widget.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/text_stream.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_widgets/launch_dialog.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/harbour_show.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/temp_dir.h"

#include <QAction>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUndoStack>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using OrvelloTest::ModalDriver;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using Walkthrough::screenshot;
using Walkthrough::waitFor;

// Dereferenced unchecked: main makes the application before it runs the tests.
OrvelloApp &app()
{
    return *OrvelloApp::instance();
}

// The controller's password and the location's first user.
const QString controllerPassword = QStringLiteral("harbour");
// Typed as the new user's name in the security step and later looked up by exact text in the login
// table, so both uses must share this constant.
const QString userName = QStringLiteral("Ana");
const QString userPassword = QStringLiteral("lighthouse");

// One location carried through eight steps. The steps hand each other what they made through the
// members: file paths, record ids, the simulated controllers and a snapshot to compare with. Their
// order is therefore fixed, and a step that is moved or left out takes away what later ones read.
class Session : public ::testing::Test
{
protected:
    // The simulators write into the folders held by fetchFolders, so they go while those folders
    // still exist. As the last member declared, sims would be destroyed first anyway; the explicit
    // clear keeps that order when members are rearranged.
    ~Session() override { sims.clear(); }

    // ---- the project file ------------------------------------------------

    // The show the user imports: a media server (kind 4) with two
    // replications, a composition of two outputs on it, a pixel matrix, two
    // timelines and two triggers.
    void writeShow()
    {
        // The id written into the show is the same one the simulators later claim to run. The wait
        // for CorrectProject in the import step rests on the two being equal.
        showPath = temp.filePath(QStringLiteral("harbour.fv2"));
        ASSERT_TRUE(OrvelloTest::writeHarbourShow(showPath, showUuid));
    }

    // ---- the windows -----------------------------------------------------

    static OrvelloGui &gui() { return *OrvelloGui::instance(); }
    // Asked afresh on each call and not kept, because closing and reopening the location can
    // replace the window. The waits after a reopen test the result for null before they use it.
    static KivWindow *window() { return gui().primaryWindow(); }
    static ProjectsViewWidget *controllersPage()
    {
        // Null when the view holds a widget of another type. newLocation asserts the page once,
        // and the helpers built on it then dereference it without a check.
        return dynamic_cast<ProjectsViewWidget *>(gui().controllersView()->widget());
    }
    // The model behind the page, with rows as entryAt counts them. The rows of the table on screen
    // are looked up separately through tableView()->model().
    static ControllerModel &controllers() { return *controllersPage()->controllerModel(); }
    static void showPage(int kind)
    {
        // The ASSERT below returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; without that a step would go on clicking on the wrong page.
        gui().selectView(kind, window());
        ASSERT_EQ(gui().windowViewKind(window()), kind);
    }

    // A row of the controller model, as entryAt takes it, or -1 when no entry has the serial. It
    // is looked up again inside the waits instead of being kept, so a reordered model does not
    // leave a stale number behind.
    static int rowOfSerial(const QString &serial)
    {
        for (int row = 0; row < controllers().rowCount(); ++row) {
            if (controllers().entryAt(row).key.getSerial() == serial)
                return row;
        }
        return -1;
    }
    // The table's row of the serial, selected as a click does.
    static void clickRow(const QString &serial)
    {
        QTableView *table = controllersPage()->tableView();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, ControllerModel::SerialColumn);
            if (index.data().toString() != serial)
                continue;
            // visualRect gives viewport coordinates, which lie outside the viewport for a row that
            // is scrolled away. Without the scroll the click would miss such a row.
            table->scrollTo(index);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
            return;
        }
        // Not fatal, so the caller goes on; the import step checks the number of selected keys
        // right after the click and stops there.
        ADD_FAILURE() << "no row for " << serial.toStdString();
    }

    // The login dialog's user picked and "Login..." pressed.
    static ModalDriver::Step loginAs(const QString &name)
    {
        // The step runs later, when the dialog is open and loginAs has long returned, so the name
        // is captured by value. If no row has the name, "Login..." is still pressed with whatever
        // is selected, and the steps queued after this one show the failure.
        return [name](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            screenshot(login, QStringLiteral("login"));
            QTableView *table = login->usersTable();
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QModelIndex index = table->model()->index(row, 0);
                if (index.data().toString() == name)
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
            }
            QTest::mouseClick(login->form().loginButton, Qt::LeftButton);
        };
    }

    // ---- the steps -------------------------------------------------------

    void newLocation();
    // Fills sims and fetchFolders in the same order. The override step reads the commands the
    // simulators received, the sync step the files they fetched.
    void importShowAndBringControllersOnline();
    // Sets locationPath, which the later reopen needs, and takes the snapshot that undo must lead
    // back to. Edits made before its reopening are not on the history that the last step walks.
    void securityThenReopenWithLogin();
    // Fills the three content ids and clipPaths, and leaves two clips in the library; the schedule
    // step waits for exactly two and picks one by name.
    void arrangeThePanoramaAndPreviewAClip();
    // Sets playlistId and eventId. The override step expects exactly one button on its page, so
    // this step must leave exactly one playlist.
    void scheduleAnEveningPlaylist();
    // Needs the playlist of the schedule step and simulators that are online and logged in.
    void pressTheOverrideButton();
    // Needs both simulators to answer a sync by fetching, as the import step set them up.
    void syncAndStartTheNewProgramming();
    // Comes last, because it takes back and repeats all edits since the reopening and then
    // compares whole snapshots.
    void undoRedoSaveAndReopen();

    // The location's records that the session edits, each written out as
    // text by its own writer, by array and id.
    using Snapshot = std::map<std::pair<quint32, quint32>, QByteArray>;
    // The key is the pair of array and object id, so a record that comes back under another id
    // counts as a different one. Records of arrays that are not listed here, such as the
    // schedule's view state or the password store, take no part in the comparisons.
    static Snapshot snapshot()
    {
        Snapshot records;
        for (const quint32 array : {Kiv::Project::arrayId, Kiv::Panorama::arrayId, Forvane::MediaClip::locationArrayId,
                                    Kiv::Playlist::arrayId, Scheduling::Event::arrayId,
                                    Kiv::PanoramaContentInstance::arrayId, Kiv::User::arrayId}) {
            // The handle starts before the first record: next() has to succeed once before
            // current() may be read, and its false ends the loop.
            for (Archive::ArrayHandle handle = Archive::getArray(array); handle.next();) {
                const Archive::ObjectBase *object = handle.current().object();
                if (!object)
                    continue;
                QByteArray body;
                TextOutStream out(780);
                out.openBuffer(&body);
                object->write(out);
                // Closed before the body is copied into the map, so that text the stream hands
                // over only on closing is part of the record too.
                out.close();
                records[{array, object->getObjectId()}] = body;
            }
        }
        return records;
    }
    // Two passes: the first finds records of a that b lacks or holds with other text, the second
    // those only b has. With a = {5/1: x, 5/2: y} and b = {5/1: z, 5/3: w} the result is "5/1
    // differs", "5/2 gone", "5/3 added". An empty list means that both are equal.
    static QStringList differences(const Snapshot &a, const Snapshot &b)
    {
        QStringList found;
        for (const auto &[key, body] : a) {
            const auto other = b.find(key);
            if (other == b.end())
                found.append(QStringLiteral("%1/%2 gone").arg(key.first).arg(key.second));
            else if (other->second != body)
                found.append(QStringLiteral("%1/%2 differs").arg(key.first).arg(key.second));
        }
        for (const auto &[key, body] : b) {
            if (a.find(key) == a.end())
                found.append(QStringLiteral("%1/%2 added").arg(key.first).arg(key.second));
        }
        return found;
    }
    // The Edit menu's command whose text starts so.
    static QAction *editCommand(const QString &start)
    {
        // Null when the window has no such menu or no command begins with the text; the first
        // match wins. Only the beginning is compared, so a command that appends the name of its
        // step to its text is still found.
        auto *menu = window()->findChild<QMenu *>(QStringLiteral("EditMenu"));
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(start))
                return action;
        }
        return nullptr;
    }
    // Reopens the saved location from the launch dialog, with the login.
    void reopen();

    // A click on the box itself, not on the middle of a wide check box.
    static void clickCheckBox(QCheckBox *box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        // Qt takes a click on a check box only over its indicator and label. In a box 300 pixels
        // wide with a short label the middle, x = 150, can lie beyond both, and the click would
        // toggle nothing. The indicator's rectangle is in the box's own coordinates, as mouseClick
        // expects.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }
    // A modal step that stops at a failure leaves its dialog open: it is
    // closed, so that the session ends instead of waiting on it.
    static auto closeOnFailure(QWidget *modal)
    {
        // The caller must keep the guard in a named local for the whole step, since it acts when
        // it is destroyed. The QPointer turns null if the dialog has been deleted meanwhile, and a
        // dialog that is already hidden is left alone. HasFatalFailure looks at the whole test so
        // far, not at this step only.
        return qScopeGuard([target = QPointer<QWidget>(modal)] {
            if (target && target->isVisible() && ::testing::Test::HasFatalFailure())
                ModalDriver::reject()(target);
        });
    }
    static ScheduleViewWidget *schedulePage()
    {
        return dynamic_cast<ScheduleViewWidget *>(gui().scheduleView()->widget());
    }
    // The drag events of a drop on the widget, as a drag from another
    // widget delivers them (QDrag::exec cannot be driven).
    static bool dropOn(QWidget *target, const QMimeData *data, QPoint point)
    {
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // ---- the panorama ----------------------------------------------------

    static PanoramaViewWidget *panoramaPage()
    {
        return dynamic_cast<PanoramaViewWidget *>(gui().panoramaView()->widget());
    }
    // This and the helpers below go through the page, its canvas and its scene manager unchecked,
    // so they may be used only once the Panorama page is shown and asserted.
    static PanoramaPlanView &plan() { return *panoramaPage()->canvas()->planView(); }
    static quint32 currentPanorama() { return panoramaPage()->canvas()->sceneManager()->currentPanoramaId(); }
    static PanoramaPlanScene &planScene()
    {
        return *panoramaPage()->canvas()->sceneManager()->sceneFor(currentPanorama());
    }
    // The result is a whole viewport pixel, so a scene point is met only to within the zoom. With
    // 1920 units shown across 600 pixels, one pixel is 3.2 units, which is why the checks on moved
    // content allow a few units either way.
    static QPoint at(QPointF scenePoint) { return plan().mapFromScene(scenePoint); }
    // The pointer moved over the plan with the buttons held, as the window
    // system reports it.
    static void moveTo(QPointF scenePoint, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QWidget *viewport = plan().viewport();
        const QPoint local = at(scenePoint);
        // Sent straight to the viewport, so the server's real pointer stays where it is. A move
        // has no button that caused it, hence Qt::NoButton; the buttons held during a drag go into
        // the next argument, and without them the view would see a hover.
        QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(viewport->mapToGlobal(local)), Qt::NoButton,
                          buttons, {});
        QApplication::sendEvent(viewport, &event);
    }
    static void dragOnPlan(QPointF from, QPointF to, int steps = 10)
    {
        QWidget *viewport = plan().viewport();
        // A move without buttons comes first, so that the plan has seen the pointer at the start
        // point before the press.
        moveTo(from);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(from));
        // The way is cut into equal moves, so that the drag is seen as a motion and not as one
        // jump. From (400, 300) to (1000, 700) in ten steps each move adds (60, 40): the first
        // goes to (460, 340), the tenth to the end point itself. The arithmetic is in floating
        // point, so nothing is lost by dividing last.
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps, Qt::LeftButton);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(to));
    }
    static QRect geometryOf(quint32 instanceId)
    {
        // Read from the stored record and not from the scene's item, so a check on it proves that
        // an edit reached the location. A missing record gives an empty rectangle, which fails the
        // comparisons instead of crashing.
        const auto stored = Archive::getConstObject<Kiv::PanoramaContentInstance>(instanceId);
        return stored ? QRect(stored->getPosition(), QSize(stored->getWidth(), stored->getHeight())) : QRect();
    }
    // The ids come in the order of the scene's own container, not necessarily in the order of
    // placing; who needs the newest one compares with the ids known before.
    static std::vector<quint32> placedIds()
    {
        std::vector<quint32> ids;
        for (const auto &[id, item] : planScene().contentItems())
            ids.push_back(id);
        return ids;
    }

    // Holds the show, the saved location and the clips. It is declared before what uses it and so
    // outlives it.
    OrvelloTest::TempDir temp;
    // Made anew for each fixture, and shared by the show's file and the simulators.
    const QUuid showUuid = QUuid::createUuid();
    QString showPath;
    QString locationPath;
    // One folder per simulator at the same index as in sims; the sync step relies on that pairing.
    // Held by pointer, so the folders stay put when the vector grows.
    std::vector<std::unique_ptr<OrvelloTest::TempDir>> fetchFolders;
    // Full paths in the order in which the clips were made, harbour.mp4 first; the preview check
    // compares with the first.
    QStringList clipPaths;
    // Ids of the placed content records on the panorama, not of the project's outputs they show; 0
    // until the Panorama step has placed them.
    quint32 mainOutput = 0;
    quint32 sideOutput = 0;
    quint32 matrix = 0;
    quint32 playlistId = 0;
    quint32 eventId = 0;
    // The first Friday from the site's today on, today included; the exception is the Friday a
    // week later.
    QDate firstFriday;
    QDate exceptionDate;
    // The location as it was reopened, where its history starts.
    Snapshot reopened;
    std::vector<std::unique_ptr<SimController>> sims;
};

// 1. The launch dialog's New: the Controllers page of an empty location
// shows nothing but its centred "Load ..." button.
void Session::newLocation()
{
    ModalDriver driver;
    // The steps of a driver are queued before the dialogs open and run one by one as they appear.
    // This one must be queued before the wait below, because the launch dialog opens while that
    // wait runs the events.
    driver.then([](QWidget *modal) {
        ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
        screenshot(modal, QStringLiteral("launch-dialog"));
        QTest::keyClick(modal, Qt::Key_N, Qt::ControlModifier);
    });
    // The constructor posted the launch work and then the dialog.
    ASSERT_TRUE(waitFor([] { return app().hasOpenProject(); }));
    // Dialogs that no queued step was meant for are collected here, so a surprise message box
    // fails the test by name instead of hanging it.
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    ASSERT_NE(window(), nullptr);
    // A fixed place and size give each run the same layout, whatever size the window would choose
    // for itself.
    window()->move(0, 0);
    window()->resize(1280, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_EQ(gui().windowViewKind(window()), int(controllersViewKind));

    ProjectsViewWidget *page = controllersPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->emptyStateWidget()->isVisible(); }));
    EXPECT_FALSE(page->tableContainer()->isVisible());
    const QList<QWidget *> shown = Walkthrough::visibleChildren<QWidget>(page);
    auto *load = page->findChild<QToolButton *>(QStringLiteral("importProjectButton"));
    ASSERT_NE(load, nullptr);
    // The lists are compared element by element, so one more visible widget anywhere below the
    // page, at any depth, fails the check.
    EXPECT_EQ(shown, (QList<QWidget *>{page->emptyStateWidget(), load}));
    EXPECT_TRUE(load->text().startsWith(QStringLiteral("Load ")));
    // The button's middle is mapped into the page's coordinates, since the button may sit inside a
    // nested widget. Two pixels are allowed for the whole-number halves: a page 1001 wide has its
    // middle at 500.
    const int centre = load->mapTo(page, load->rect().center()).x();
    EXPECT_LE(std::abs(centre - page->width() / 2), 2) << centre << " of " << page->width();
    screenshot(window(), QStringLiteral("new-location"));
}

// 2. The "Load ..." button imports the show; its two replications appear
// offline, come online at their addresses once the controllers run, and
// take a login.
void Session::importShowAndBringControllersOnline()
{
    // The file must exist before the file dialog can choose it.
    ASSERT_NO_FATAL_FAILURE(writeShow());
    ProjectsViewWidget *page = controllersPage();
    auto *load = page->findChild<QToolButton *>(QStringLiteral("importProjectButton"));
    {
        ModalDriver driver;
        // Queued before the click, because the file dialog runs its own event loop and the click
        // may not return until it is closed.
        driver.then(ModalDriver::choose(showPath));
        QTest::mouseClick(load, Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return Archive::getArrayObjectCount(Kiv::Project::arrayId) == 1; }));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    // The records can arrive before the page has followed them, so the table is waited for
    // separately.
    ASSERT_TRUE(waitFor([page] { return page->tableContainer()->isVisible(); }));
    ASSERT_EQ(controllers().rowCount(), 2);
    for (const QString serial : {"0201", "0202"}) {
        const int row = rowOfSerial(serial);
        ASSERT_GE(row, 0) << serial.toStdString();
        EXPECT_EQ(controllers().entryAt(row).state, ControllerModel::Offline);
        // The key is made of the hardware type and the serial together; type 4 is the kind of the
        // show's media server, and the simulators below must announce the same type to be taken
        // for these replications.
        EXPECT_EQ(controllers().entryAt(row).key, Forvane::NodeKey(Forvane::HardwareType(4), serial));
    }
    screenshot(window(), QStringLiteral("imported-offline"));

    // The show's controllers start, each on its own loopback address, and
    // ask for a login.
    for (const QString serial : {"0201", "0202"}) {
        SimOptions options;
        options.deviceType = 4;
        options.serial = serial;
        options.projectUuid = showUuid;
        options.projectRevision = 1;
        // A session starts without any group and is granted the authenticated one by a login. That
        // is why the replications come online first and still ask for a password afterwards.
        options.sessionGroups = 0;
        options.grantedGroups = NetMessage::authenticatedGroup;
        // The expected answer is computed from the password and this session's key, so it differs
        // from session to session. An answer made from another password, such as the "guess" typed
        // below, is not found in the frame, and the login is refused.
        options.acceptLogin = [](const QByteArray &frame, quint32 sessionKey) {
            return frame.contains(makeControllerLoginResponse(controllerPassword, sessionKey));
        };
        // Not used before the later steps: the fetch answer serves the sync, the playlist reports
        // serve the override button.
        options.syncAnswer = SimOptions::SyncAnswer::Fetch;
        options.reportPlaylists = true;
        fetchFolders.push_back(std::make_unique<OrvelloTest::TempDir>());
        options.fetchFolder = fetchFolders.back()->path();
        sims.push_back(std::make_unique<SimController>(options));
        ASSERT_TRUE(sims.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(serial.toInt()))));
    }
    // Without discovery the user gives each replication its address in the
    // table's Address column.
    QTableView *table = page->tableView();
    for (const auto &sim : sims) {
        const QString serial = sim->options().serial;
        // The port is read back from the simulator once it listens, because the user has to type
        // the one it really got.
        const QString address = sim->address().toString() + ":" + QString::number(sim->port());
        QModelIndex cell;
        // Searched anew for each simulator, since an address typed for one may have changed the
        // rows. Without a match the cell stays invalid, and the ASSERT below stops the step.
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (table->model()->index(r, ControllerModel::SerialColumn).data().toString() == serial)
                cell = table->model()->index(r, ControllerModel::AddressColumn);
        }
        ASSERT_TRUE(cell.isValid());
        table->scrollTo(cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        // Item views make their cell editors children of the viewport; the search through the
        // whole table is the fallback.
        auto *editor = table->viewport()->findChild<QLineEdit *>();
        if (!editor)
            editor = table->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "double-clicking the address opens no editor";
        // Selected so that typing replaces what the cell held; otherwise the address would be
        // joined to the old text.
        editor->selectAll();
        QTest::keyClicks(editor, address);
        // Return commits the cell; only then does the application have an address to connect to.
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] {
            return controllers().entryAt(rowOfSerial(serial)).state == ControllerModel::Online;
        })) << serial.toStdString()
            << " at " << address.toStdString();
        // The controller reports the project it runs.
        sim->sendStatus();
        // Both flags are needed: the first compares the project's id, the second its revision.
        // They are set only after the status sent above has come in, hence a wait and not a plain
        // check.
        ASSERT_TRUE(waitFor([&] {
            const quint32 flags = controllers().entryAt(rowOfSerial(serial)).flags;
            return (flags & ControllerModel::CorrectProject) && (flags & ControllerModel::CorrectRevision);
        })) << serial.toStdString();
        // The model's name of the kind, not an empty cell.
        EXPECT_EQ(controllers().index(rowOfSerial(serial), ControllerModel::TypeColumn).data().toString(),
                  deviceTypeName(4, 0, false));
    }
    const auto *project = Archive::getConstObject<Kiv::Project>(quint32(controllers().entryAt(0).projectId)).get();
    ASSERT_NE(project, nullptr);
    // The typed addresses are stored in the project's record, so they are saved with the location.
    // This is what lets the controllers come back by themselves after the reopening, where nobody
    // types them again.
    EXPECT_EQ(project->getControllerAddresses().size(), 2u);

    // Each asks for a login: the wrong password is refused, the right one
    // is taken and remembered.
    NodeController &network = *app().nodeController();
    for (const QString serial : {"0201", "0202"}) {
        const Forvane::NodeKey key(Forvane::HardwareType(4), serial);
        clickRow(serial);
        // Login works on the selection, so exactly one selected row makes sure that the password
        // goes to this controller.
        ASSERT_EQ(controllersPage()->selectedKeys().size(), 1u);
        QToolButton *login =
            Walkthrough::buttonFor(controllersPage()->toolbarWidget(), controllersPage()->loginAction());
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(waitFor([&] { return login->isEnabled(); }));
        QTest::mouseClick(login, Qt::LeftButton);
        NodeLoginWidget *widget = controllersPage()->loginWidget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        // Cleared first, because the field may already hold a user's name, for instance from the
        // login of the controller before.
        widget->userEdit()->clear();
        QTest::keyClicks(widget->userEdit(), QStringLiteral("admin"));
        widget->passwordEdit()->lineEdit()->clear();
        QTest::keyClicks(widget->passwordEdit()->lineEdit(), QStringLiteral("guess"));
        QTest::mouseClick(widget->okButton(), Qt::LeftButton);
        // The overlay gives OK back with the answer.
        ASSERT_TRUE(waitFor([&] { return widget->okButton()->isEnabled(); }));
        EXPECT_TRUE(widget->isVisible()) << "a wrong password keeps the login open";
        // This check means something only after the wait for OK above: before the answer is in,
        // the controller is not authenticated whatever was typed.
        EXPECT_FALSE(network.isAuthenticated(key));
        widget->passwordEdit()->lineEdit()->clear();
        QTest::keyClicks(widget->passwordEdit()->lineEdit(), controllerPassword);
        // One picture of the login is enough, so only the second controller's is taken.
        if (serial == QStringLiteral("0202"))
            screenshot(window(), QStringLiteral("controller-login"));
        QTest::mouseClick(widget->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return network.isAuthenticated(key); })) << serial.toStdString();
        // The next pass opens the login for the other controller and must not find this one still
        // showing.
        EXPECT_TRUE(waitFor([&] { return !widget->isVisible(); }));
    }
    // A login accepted by the network reaches the table a little later, so the rows are polled
    // until all of them report that no login is needed.
    ASSERT_TRUE(waitFor([] {
        for (int row = 0; row < controllers().rowCount(); ++row) {
            if (!controllers()
                     .index(row, ControllerModel::StatusColumn)
                     .data(ControllerModel::NoLoginNeededRole)
                     .toBool())
                return false;
        }
        return true;
    }));
    const auto store = Archive::getConstObject<Kiv::PasswordStore>(Kiv::PasswordStore::objectId);
    // The store keeps the hash and not the typed text; the expected value is made with the same
    // function.
    EXPECT_EQ(store->getCredentials(Forvane::NodeKey(Forvane::HardwareType(4), QStringLiteral("0201"))).passwordHash,
              hashControllerPassword(controllerPassword));
    screenshot(window(), QStringLiteral("controllers-online"));
}

// 3. Security...: the first user is an Admin whatever is chosen; saved,
// closed and opened again, the location asks for the login and takes the
// right password only.
void Session::securityThenReopenWithLogin()
{
    {
        ModalDriver driver;
        // Both steps of this driver overlap. While this one waits for the first row, the events it
        // runs open the new user's dialog, and the second step fills it in and applies it. Only
        // then does the row appear and this step go on to close the list.
        driver.then([](QWidget *modal) {
            auto *users = qobject_cast<EditUsersDialog *>(modal);
            ASSERT_NE(users, nullptr) << modal->metaObject()->className();
            screenshot(users, QStringLiteral("security-empty"));
            // New... by its access key.
            const QChar newKey = AccessKeys::keyOf(users->form().newButton->text());
            // Read from the button's text instead of written down here, so a changed label or
            // letter does not break the step. A text without an access key stops it.
            ASSERT_FALSE(newKey.isNull()) << users->form().newButton->text().toStdString();
            users->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(users));
            QTest::keyClick(users, Qt::Key(newKey.unicode()), Qt::AltModifier);
            // The key clicks the button as a click shows it, a moment later;
            // then the new user's dialog runs.
            EXPECT_TRUE(waitFor([users] { return users->usersTable()->model()->rowCount() == 1; }));
            screenshot(users, QStringLiteral("security-first-user"));
            users->close();
        });
        driver.then([](QWidget *modal) {
            auto *settings = qobject_cast<UserSettingsDialog *>(modal);
            ASSERT_NE(settings, nullptr) << modal->metaObject()->className();
            // The combo is both set to Admin and disabled, so the user cannot choose a lower level
            // for the first account.
            EXPECT_EQ(settings->form().accessLevelCombo->currentData().toInt(), int(Kiv::User::Admin));
            EXPECT_FALSE(settings->form().accessLevelCombo->isEnabled()) << "the first user is an Admin";
            QTest::keyClicks(settings->form().nameEdit, userName);
            auto *password = static_cast<NewPasswordWidget *>(settings->passwordWidget());
            QTest::keyClicks(password->form().newPasswordEdit, userPassword);
            // The password is typed into both fields alike, as the form asks for a repetition.
            QTest::keyClicks(password->form().repeatPasswordEdit, userPassword);
            screenshot(settings, QStringLiteral("security-new-user"));
            QTest::mouseClick(settings->form().applyButton, Qt::LeftButton);
        });
        // From the keyboard: Alt+E opens the Edit menu, the underlined
        // letter of Security... runs it.
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_E, Qt::AltModifier);
        auto *edit = window()->findChild<QMenu *>(QStringLiteral("EditMenu"));
        ASSERT_TRUE(waitFor([edit] { return edit->isVisible(); }));
        screenshot(edit, QStringLiteral("edit-menu"));
        const QChar securityKey = AccessKeys::keyOf(gui().securityAction()->text());
        ASSERT_FALSE(securityKey.isNull()) << gui().securityAction()->text().toStdString();
        // The check after this has no wait: it counts on both dialogs having been opened and
        // closed within the key click.
        QTest::keyClick(edit, Qt::Key(securityKey.unicode()));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::User::arrayId), 1u);
    {
        Archive::ArrayHandle users = Archive::getArray(Kiv::User::arrayId);
        ASSERT_TRUE(users.next());
        // The record is read directly from the location, so the check covers what a save would
        // write and not what the dialog shows.
        const auto *user = users.current().as<Kiv::User>();
        EXPECT_EQ(user->getName(), userName);
        EXPECT_EQ(user->getAccessLevel(), Kiv::User::Admin);
        EXPECT_EQ(user->getPasswordHash(), hashControllerPassword(userPassword));
    }

    // Save as a new file.
    locationPath = temp.filePath(QStringLiteral("harbour.ovl"));
    {
        ModalDriver driver;
        driver.then(ModalDriver::choose(locationPath));
        app().action(TalvikApp::SaveAction)->trigger();
        // Both conditions are needed: the file can be on disk before the application has taken the
        // new path as its own, and the close that follows should find a location that is saved.
        ASSERT_TRUE(waitFor([this] { return QFile::exists(locationPath) && app().getProjectPath() == locationPath; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }

    // Close: the launch dialog comes back; Open takes the file, and the
    // login asks for the user's password.
    ModalDriver driver;
    driver.then([](QWidget *modal) {
        ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
        QTest::keyClick(modal, Qt::Key_O, Qt::ControlModifier);
    });
    driver.then(ModalDriver::choose(locationPath));
    // The queue follows the order in which the dialogs open: launch dialog, file dialog, list of
    // users, password. A dialog more or less would hand each later step the wrong widget, which
    // the casts at their beginnings report by class name.
    driver.then(loginAs(userName));
    driver.then([](QWidget *modal) {
        auto *dialog = qobject_cast<PasswordDialog *>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
        QTest::keyClicks(widget->form().passwordEdit, QStringLiteral("wrong"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Refusal is checked at both ends: the dialog is still open, and no project has been
        // opened behind it.
        EXPECT_TRUE(dialog->isVisible()) << "a wrong password is refused";
        EXPECT_FALSE(app().hasOpenProject());
        screenshot(dialog, QStringLiteral("login-wrong-password"));
        // Without the clear the right password would be typed after "wrong" and be refused as
        // well.
        widget->form().passwordEdit->clear();
        QTest::keyClicks(widget->form().passwordEdit, userPassword);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    // Triggered only after all four steps are queued, since closing is what brings the launch
    // dialog.
    app().action(TalvikApp::CloseAction)->trigger();
    // The queue can be empty while the location is still loading, so both conditions are waited
    // for. The dialogs seen are printed when it fails, to show where the chain stopped.
    ASSERT_TRUE(waitFor([&driver] { return driver.pending() == 0 && app().hasOpenProject(); }, 30000))
        << driver.seen().join(", ").toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Admin));
    ASSERT_TRUE(waitFor([] { return window() && window()->isVisible(); }));
    // The reopened location may have a new window, so the place and size are set again.
    window()->move(0, 0);
    window()->resize(1280, 800);
    // The controllers come back online with the remembered login.
    ASSERT_EQ(controllers().rowCount(), 2);
    // Nothing is typed for this: the addresses come from the saved project. Until both are online,
    // the later steps would have controllers missing.
    ASSERT_TRUE(waitFor([] {
        for (int row = 0; row < controllers().rowCount(); ++row) {
            if (controllers().entryAt(row).state != ControllerModel::Online)
                return false;
        }
        return true;
    }));
    screenshot(window(), QStringLiteral("reopened"));
    // Taken before the first edit of the Panorama step, so it is the exact state to which the last
    // step's undo must return.
    reopened = snapshot();
}

// 4. The Panorama page: the show's two outputs and its pixel matrix go on the
// panorama from the project's contents, one is moved, one snaps to its edge,
// one is resized and one locked; two clips made by ffmpeg come into the
// library and one plays on the canvas.
void Session::arrangeThePanoramaAndPreviewAClip()
{
    ASSERT_NO_FATAL_FAILURE(showPage(panoramaViewKind));
    PanoramaViewWidget *page = panoramaPage();
    ASSERT_NE(page, nullptr);
    // The page is laid out by events after it is selected. Before the viewport has a real width,
    // points mapped from the scene would be meaningless.
    ASSERT_TRUE(waitFor([] { return plan().viewport()->width() > 300; }));
    ASSERT_NE(currentPanorama(), Archive::noObjectId) << "a new location has its panorama";
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(currentPanorama());
    ASSERT_TRUE(panorama);

    ProjectContentsWidget &contents = *page->canvas()->projectContents();
    QStandardItemModel &tree = *contents.itemModel();
    // Follows row numbers from the top level down, always in column 0: {0, 1, 0, 1} is top row 0,
    // its child 1, that one's child 0 and then child 1. The path must exist in full, because an
    // invalid index in the middle stands for the root, and the next number would be taken from the
    // top level.
    const auto row = [&tree](std::initializer_list<int> path) {
        QModelIndex index;
        for (const int r : path)
            index = tree.index(r, 0, index);
        return index;
    };
    // The rows of the show: the matrix, the composition's two outputs.
    const QModelIndex rows[] = {row({0, 1, 0, 0}), row({0, 1, 0, 1}), row({0, 0, 0})};
    std::vector<quint32> added;
    for (const QModelIndex &source : rows) {
        ASSERT_TRUE(source.isValid());
        // The paths count rows of the unfiltered model, while the tree shows the filtered one, so
        // the index is mapped before it is scrolled to or clicked.
        const QModelIndex shown = contents.filterModel()->mapFromSource(source);
        contents.treeView()->scrollTo(shown);
        QTest::mouseClick(contents.treeView()->viewport(), Qt::LeftButton, {},
                          contents.treeView()->visualRect(shown).center());
        ASSERT_TRUE(contents.addAction()->isEnabled()) << source.data().toString().toStdString();
        if (QToolButton *button = Walkthrough::buttonFor(&contents, contents.addAction()))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            contents.addAction()->trigger();
        const std::vector<quint32> now = placedIds();
        // Each add must place exactly one item. The new id is then the one not yet in the list:
        // with added = {7} and now = {3, 7} it is 3, although it does not stand last.
        ASSERT_EQ(now.size(), added.size() + 1);
        for (const quint32 id : now) {
            if (std::find(added.begin(), added.end(), id) == added.end())
                added.push_back(id);
        }
    }
    mainOutput = added[0];
    sideOutput = added[1];
    matrix = added[2];
    // The whole panorama in view, from the tool bar.
    if (QToolButton *fit = Walkthrough::buttonFor(window(), plan().zoomToFitAction()))
        QTest::mouseClick(fit, Qt::LeftButton);
    else
        plan().zoomToFitAction()->trigger();
    // Later clicks and drags use scene points up to this corner. If it were outside the viewport,
    // their events would miss the plan.
    ASSERT_TRUE(plan().viewport()->rect().contains(at({1920, 1080})));
    EXPECT_EQ(geometryOf(mainOutput), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(geometryOf(sideOutput), QRect(0, 0, 640, 360));
    ASSERT_EQ(geometryOf(matrix).topLeft(), QPoint(0, 0));
    screenshot(window(), QStringLiteral("panorama-placed"));

    // Move: the side output, held inside and away from the matrix, goes
    // 600 right and 400 down (whole screen pixels of the fitted plan).
    const QRect matrixStart = geometryOf(matrix);
    // The point lies in the side output, 640 by 360 at the origin, but also in the larger main
    // output below it; the drag moves the side output because that one lies on top.
    const QPointF grip(400, 300);
    dragOnPlan(grip, grip + QPointF(600, 400));
    const QRect moved = geometryOf(sideOutput);
    EXPECT_EQ(moved.size(), QSize(640, 360));
    // The drag starts and ends on whole pixels, each of which can be several units wide, hence the
    // tolerance. The size above must stay exact, as a move does not scale.
    EXPECT_NEAR(moved.x(), 600, 4);
    EXPECT_NEAR(moved.y(), 400, 4);

    // Snap: with snapping to content on, the matrix dropped a few pixels
    // from the side output's right edge meets it.
    QAction *snap = PanoramaActions::snapToContent();
    // The action is a toggle that may already be on; clicking it without asking would then switch
    // it off.
    if (!snap->isChecked()) {
        if (QToolButton *button = Walkthrough::buttonFor(window(), snap))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            snap->trigger();
    }
    ASSERT_TRUE(snap->isChecked());
    const QPointF matrixGrip = QRectF(matrixStart).center();
    // QRect::right() is one less than the real edge. With the output at (600, 400) and 640 wide,
    // right() is 1239 and the edge 1240. The target puts the matrix's left edge at 1243, three
    // units off, and snapping has to bring it back to exactly 1240. Half the matrix's width is
    // added because it is held at its centre.
    const QPointF target(moved.right() + 1 + 3 + matrixStart.width() / 2.0, moved.top() + 60);
    dragOnPlan(matrixGrip, target);
    EXPECT_EQ(geometryOf(matrix).left(), moved.right() + 1) << "the matrix's left edge meets the output's right edge";

    // Resize: the side output's lower right corner pulled out keeps its
    // aspect.
    QTest::mouseClick(plan().viewport(), Qt::LeftButton, {}, at(QRectF(moved).center()));
    // The resize is offered on selected content, so the selection is waited for before the pointer
    // goes to the corner.
    ASSERT_TRUE(waitFor([&] { return planScene().selection().test(sideOutput); }));
    // QRectF's edge is x plus width, unlike QRect's: for (600, 400) with 640 by 360 the corner is
    // (1240, 760), and the point aimed at lies one unit outside it.
    const QPointF corner = QRectF(moved).bottomRight() + QPointF(1, 1);
    // Hovering the corner from inside offers the resize (its reach is a few
    // screen pixels, read from the pointer's last step).
    // Through the window system, so that the press that follows starts
    // where the pointer is.
    QTest::mouseMove(plan().viewport(), at(corner - QPointF(40, 40)));
    QTest::mouseMove(plan().viewport(), at(corner));
    // A press without an offered edge would start a move instead of a resize, so the hover is
    // checked first.
    ASSERT_NE(planScene().hoverEdges(), 0) << "the corner offers no resize";
    QTest::mousePress(plan().viewport(), Qt::LeftButton, {}, at(corner));
    // Ten steps of (16, 9) add (160, 90) and keep to the output's own 16:9 aspect, so 640 by 360
    // should become about 800 by 450. The checks ask only for more than 700 and for the aspect
    // within 0.02, which leaves room for whole pixels.
    for (int i = 1; i <= 10; ++i)
        moveTo(corner + QPointF(16, 9) * i, Qt::LeftButton);
    QTest::mouseRelease(plan().viewport(), Qt::LeftButton, {}, at(corner + QPointF(160, 90)));
    const QRect resized = geometryOf(sideOutput);
    EXPECT_EQ(resized.topLeft(), moved.topLeft());
    EXPECT_GT(resized.width(), 700);
    EXPECT_NEAR(double(resized.width()) / resized.height(), 16.0 / 9.0, 0.02);

    // Lock: the main output, clicked where nothing lies over it, locked in
    // its properties, no longer moves.
    QTest::mouseClick(plan().viewport(), Qt::LeftButton, {}, at({1800, 100}));
    // The count of one matters: the side output was selected before, and a selection that merely
    // grew would lock that one too.
    ASSERT_TRUE(
        waitFor([&] { return planScene().selection().test(mainOutput) && planScene().selection().count() == 1; }));
    auto *locked = page->findChild<QCheckBox *>(QStringLiteral("lockedCheckBox"));
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(waitFor([locked] { return locked->isVisible() && locked->isEnabled(); }))
        << "the item's properties show its lock";
    // The properties share the column with the media library: the user
    // scrolls them to the lock.
    if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("panoramaPropertiesScroll")))
        scroll->ensureWidgetVisible(locked);
    // Lets the scrolling settle before the click, which is aimed at the box where it then lies.
    QCoreApplication::processEvents();
    clickCheckBox(locked);
    EXPECT_TRUE(Archive::getConstObject<Kiv::PanoramaContentInstance>(mainOutput)->getLocked());
    // The same gesture that moved the side output, so an unchanged rectangle is due to the lock
    // and not to a drag that never started.
    dragOnPlan({1800, 100}, {1700, 200});
    EXPECT_EQ(geometryOf(mainOutput), QRect(0, 0, 1920, 1080)) << "locked content stays";
    screenshot(window(), QStringLiteral("panorama-arranged"));

    // Two clips made by ffmpeg come into the library through its import.
    // They differ in their colour tag only: files of one content would
    // bring the import's question about them.
    OrvelloTest::VideoClipOptions options;
    options.width = 160;
    options.height = 90;
    options.frameRate = 10;
    options.seconds = 1;
    for (const char *name : {"harbour.mp4", "lighthouse.mp4"}) {
        clipPaths.append(OrvelloTest::makeVideoClip(temp.path(), QString::fromLatin1(name), options));
        ASSERT_FALSE(clipPaths.last().isEmpty());
        // Set at the end of the first pass, so harbour.mp4 keeps the default tag and
        // lighthouse.mp4 gets this one. A third name in the list would repeat the second clip's
        // content and needs a difference of its own.
        options.colour = OrvelloTest::ColourTag::Bt709;
    }
    MediaLibraryWidget *library = page->mediaLibrary();
    ASSERT_NE(library, nullptr);
    auto *newButton = library->findChild<QPushButton *>(QStringLiteral("newButton"));
    ASSERT_NE(newButton, nullptr);
    ASSERT_TRUE(waitFor([newButton] { return newButton->isVisible() && newButton->isEnabled(); }));
    {
        ModalDriver driver;
        driver.then([this](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            // The names typed next are relative, so the folder has to be set first. Each name
            // stands in quotes, the form in which Qt's file dialog takes several files at once.
            dialog->setDirectory(temp.path());
            ModalDriver::type(dialog, QStringLiteral("\"harbour.mp4\" \"lighthouse.mp4\""));
            ModalDriver::accept(dialog);
        });
        QTest::mouseClick(newButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return Archive::getArrayObjectCount(Forvane::MediaClip::locationArrayId) == 2; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    // The records exist by now, but the list follows them through its own model, so its rows are
    // waited for as well.
    ASSERT_TRUE(waitFor([library] { return library->itemView()->model()->rowCount() == 2; }));

    // Double-clicking the first clip plays it on the canvas.
    PresetListView *clips = library->itemView();
    QModelIndex first;
    // Found by name, because the list's order need not be the order of the import.
    for (int r = 0; r < clips->model()->rowCount(); ++r) {
        if (clips->model()->index(r, 0).data().toString().startsWith(QStringLiteral("harbour")))
            first = clips->model()->index(r, 0);
    }
    ASSERT_TRUE(first.isValid());
    clips->scrollTo(first);
    QTest::mouseDClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(first).center());
    PanoramaPreviewControls &preview = *page->previewControls();
    // quint32(-1) stands for no clip, so any other value shows that the double click has reached
    // the controls.
    ASSERT_TRUE(waitFor([&] { return preview.currentClip() != quint32(-1); }));
    const auto *clip =
        Archive::getObject(Forvane::MediaClip::locationArrayId, preview.currentClip()).as<Forvane::MediaClip>();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getSourcePath(), clipPaths.first());
    // An index of 0 or more means that at least one decoded frame has arrived. Decoding starts in
    // the background, which explains the longer deadline.
    ASSERT_TRUE(waitFor([] { return plan().previewRenderer()->newestIndex() >= 0; }, 30000))
        << "a frame of the clip reaches the canvas";
    EXPECT_NE(plan().previewMode(), int(PreviewOff));
    screenshot(window(), QStringLiteral("panorama-preview"));
    // Stopped so that the preview does not keep playing through the steps that follow; the mode
    // must be off at once, without a wait.
    QTest::mouseClick(preview.transportControls()->stopButton(), Qt::LeftButton);
    EXPECT_EQ(plan().previewMode(), int(PreviewOff));
}

// 5. The Schedule page: the Calendar Locale set to a city; a new playlist
// that plays the clip, waits and loops; an event half an hour before sunset
// every Friday until a month ahead but one; the month view leaves that
// Friday out.
void Session::scheduleAnEveningPlaylist()
{
    ASSERT_NO_FATAL_FAILURE(showPage(scheduleViewKind));
    ScheduleViewWidget *page = schedulePage();
    ASSERT_NE(page, nullptr);

    // Edit > Set Calendar Locale...: a city.
    {
        ModalDriver driver;
        driver.then([](QWidget *modal) {
            auto *location = modal->findChild<LocationWidget *>();
            ASSERT_NE(location, nullptr) << modal->metaObject()->className();
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Calendar Locale"));
            QComboBox *city = location->form().cityNameEdit;
            // findText gives -1 when the list lacks the city. The ASSERT stops there, since index
            // -1 would empty the choice instead of setting it.
            const int paris = city->findText(QStringLiteral("Paris, France"));
            ASSERT_GE(paris, 0);
            city->setCurrentIndex(paris);
            screenshot(modal, QStringLiteral("calendar-locale"));
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ASSERT_TRUE(gui().calendarLocaleAction()->isEnabled());
        gui().calendarLocaleAction()->trigger();
        // The action runs the dialog to its end before it returns, so the queue must be empty here
        // without a wait.
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    const LocationData site =
        Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)->getPreviewLocation();
    // Paris lies a little under 49 degrees north, so its whole degrees are 48. The value is read
    // from the stored view state, which shows that OK wrote it.
    EXPECT_EQ(site.latitude.degrees, 48);

    // The playlists panel's New: the clip dragged in from the library, a
    // delay from the action types, and the loop.
    MediaLibraryWidget *library = page->mediaLibrary();
    ASSERT_TRUE(waitFor([library] { return library->itemView()->model()->rowCount() == 2; }));
    QModelIndex clipRow;
    for (int r = 0; r < library->itemView()->model()->rowCount(); ++r) {
        const QModelIndex index = library->itemView()->model()->index(r, 0);
        if (index.data().toString().startsWith(QStringLiteral("harbour")))
            clipRow = index;
    }
    ASSERT_TRUE(clipRow.isValid());
    // Kept to be compared with the clip id in the playlist's stored action, which proves that the
    // right file was chosen and not only one with a similar name.
    const quint32 clipId = clipRow.data(ObjectFolderModel::ObjectIdRole).toUInt();
    {
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            const auto closer = closeOnFailure(modal);
            auto *dialog = qobject_cast<UndoDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto *editor = qobject_cast<PlaylistEditorWidget *>(dialog->contentWidget());
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            Talvik::ShrinkWrappedListView *types = editor->actionTypeList();
            // Row 1 of the types is the delay, as the stored kinds confirm below. Its rectangle
            // must lie inside the viewport before it can be double-clicked, and the dialog's first
            // layout may come after its exposure.
            ASSERT_TRUE(waitFor([types] {
                const QRect delay = types->visualRect(types->model()->index(1, 0));
                return types->isVisible() && types->viewport()->rect().contains(delay.center());
            }));
            // The new playlist may come with a suggested name; selecting it makes the typing
            // replace it.
            editor->nameEdit()->selectAll();
            QTest::keyClicks(editor->nameEdit(), QStringLiteral("Evening"));
            // A new playlist starts with an empty "Play media" row: its clip
            // is picked from the row's list.
            PlaylistEditor *actions = editor->actionList();
            ASSERT_EQ(actions->count(), 1);
            QList<QComboBox *> combos = actions->widgetAt(0)->findChildren<QComboBox *>();
            QComboBox *clipBox = nullptr;
            // A row can hold several boxes, so the one for the clip is recognised by offering
            // harbour.mp4.
            for (QComboBox *combo : combos) {
                if (combo->findText(QStringLiteral("harbour.mp4")) >= 0)
                    clipBox = combo;
            }
            ASSERT_NE(clipBox, nullptr) << "the row offers no clip";
            // With the keyboard, as the list's arrows choose.
            clipBox->setFocus();
            // Goes down one entry per key until the clip is current: from entry 0 to a clip at
            // entry 2 takes two keys. The count bounds the loop, so a box that does not react ends
            // in the ASSERT below instead of in an endless loop.
            for (int step = 0; step < clipBox->count() && clipBox->currentText() != QStringLiteral("harbour.mp4");
                 ++step)
                QTest::keyClick(clipBox, Qt::Key_Down);
            ASSERT_EQ(clipBox->currentText(), QStringLiteral("harbour.mp4"));
            // The double click appends the delay after the media row, giving the order that the
            // stored kinds are checked for.
            QTest::mouseDClick(types->viewport(), Qt::LeftButton, {},
                               types->visualRect(types->model()->index(1, 0)).center());
            QTest::mouseClick(editor->loopButton(), Qt::LeftButton);
            EXPECT_TRUE(editor->loopButton()->isChecked())
                << "the loop button at " << editor->loopButton()->mapTo(dialog, QPoint()).x() << ","
                << editor->loopButton()->mapTo(dialog, QPoint()).y() << " of " << dialog->width() << "x"
                << dialog->height();
            screenshot(dialog, QStringLiteral("playlist-editor"));
            // Save closes the dialog, which lets the click that opened it return.
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        QToolButton *button = Walkthrough::buttonFor(page, page->playlistPanel()->newAction());
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            page->playlistPanel()->newAction()->trigger();
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Playlist::arrayId), 1u);
    {
        Archive::ArrayHandle playlists = Archive::getArray(Kiv::Playlist::arrayId);
        ASSERT_TRUE(playlists.next());
        const auto *playlist = playlists.current().as<Kiv::Playlist>();
        playlistId = playlist->getObjectId();
        EXPECT_EQ(playlist->getUserName(), QStringLiteral("Evening"));
        EXPECT_TRUE(playlist->isLoopEnabled());
        std::vector<int> kinds;
        quint32 playedClip = 0;
        // Only the main list of the playlist is read, in playing order. The dynamic_cast picks out
        // the media action, the one kind that has a clip id.
        for (const quint32 id : playlist->getPlayActionIds(Kiv::Playlist::Main)) {
            const Kiv::PlayAction *action = playlist->getPlayAction(id);
            kinds.push_back(action->playActionKind());
            if (const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(action))
                playedClip = media->getMediaClipId();
        }
        ASSERT_GE(kinds.size(), 2u);
        EXPECT_EQ(kinds[0], int(Kiv::PlayAction::Media));
        EXPECT_EQ(kinds[1], int(Kiv::PlayAction::Delay));
        EXPECT_EQ(playedClip, clipId);
    }

    // The month view, and a click on the first Friday from today opens the
    // new event.
    ScheduleCalendar *calendar = page->calendar();
    // The page's own view picker, above the calendar.
    Talvik::SegmentedControl *picker = page->viewPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->segments().at(ScheduleCalendar::MonthViewIndex).text, QStringLiteral("Month"));
    OrvelloTest::clickSegment(picker, ScheduleCalendar::MonthViewIndex);
    ASSERT_EQ(calendar->viewIndex(), int(ScheduleCalendar::MonthViewIndex));
    ScheduleMonthView *month = calendar->monthView();
    // Cell sizes come from the layout; before it they are too small for a point computed from them
    // to hit a day.
    ASSERT_TRUE(waitFor([month] { return month->isVisible() && month->cellWidth() > 20; }));
    // Taken from the view and not from the machine's clock, so the test and the calendar agree on
    // which day is today.
    const QDate today = AbstractScheduleView::siteToday();
    // Qt counts Monday as 1 and Friday as 5. On a Wednesday (5 - 3 + 7) % 7 gives 2 days, on a
    // Saturday (5 - 6 + 7) % 7 gives 6, and on a Friday 0, which is today itself. Adding 7 keeps
    // the remainder from going negative.
    firstFriday = today.addDays((Qt::Friday - today.dayOfWeek() + 7) % 7);
    const QDate until = today.addMonths(1);
    // At most 13 days from today, so it is always before the end a month ahead and really removes
    // an occurrence.
    exceptionDate = firstFriday.addDays(7);
    // The grid shows six weeks, days 0 to 41 from its first date. A Friday at 42 or more is on a
    // later page, so the view goes forward until it is inside.
    while (month->firstDate().daysTo(firstFriday) >= 42)
        OrvelloTest::clickSegment(page->navigationStrip(), ScheduleViewWidget::PageForwardSegment);
    // Cells are counted from the grid's first date: where the weeks start on Monday, the Friday of
    // the first week is cell 4. The ASSERT on timeAt below confirms that the point really belongs
    // to the day.
    const int day = int(month->firstDate().daysTo(firstFriday));
    const QPoint cell = month->cellOrigin(day) + QPoint(month->cellWidth() / 2, month->cellHeight() * 3 / 4);
    ASSERT_EQ(month->timeAt(cell).date(), firstFriday);
    {
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            const auto closer = closeOnFailure(modal);
            auto *dialog = qobject_cast<UndoDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto *item = qobject_cast<ScheduleItemEditor *>(dialog->contentWidget());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(page->playlistPicker()->currentPlaylist(), qint32(playlistId)) << "the only playlist is picked";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            // At its first size (800 by 500) the schedule side runs below
            // the dialog's edge: the user makes the dialog taller.
            dialog->resize(dialog->width(), 900);
            ScheduleEditWidget *edit = item->editWidget();
            const Ui::ScheduleEditWidget &form = edit->form();
            // Entry 1 is the start by the sun; the editor for it appears only after the choice,
            // hence the wait. The stored extent is checked for it below.
            form.startTypeEdit->setCurrentIndex(1);
            AstroTimeEdit *astro = edit->startAstroEdit();
            ASSERT_TRUE(waitFor([astro] { return astro->isVisible(); }));
            astro->kindBox()->setCurrentIndex(int(Scheduling::AstroEventKind::Sunset));
            astro->offsetBox()->selectAll();
            QTest::keyClicks(astro->offsetBox(), QStringLiteral("-30"));
            // Return commits the typed offset. It is entered in minutes and stored in seconds: -30
            // becomes -1800, half an hour before sunset.
            QTest::keyClick(astro->offsetBox(), Qt::Key_Return);
            RecurrenceWidget *recurrence = form.recurrenceWidget;
            // Entry 2 is the weekly rule, which brings up the boxes for the days.
            recurrence->kindBox()->setCurrentIndex(2);
            ASSERT_TRUE(waitFor([recurrence] { return recurrence->weeklyPicker()->isVisible(); }));
            // The schedule's side scrolls to what is clicked.
            const auto reveal = [](QWidget *target) {
                QScrollArea *scroll = nullptr;
                for (QWidget *parent = target->parentWidget(); parent && !scroll; parent = parent->parentWidget())
                    scroll = qobject_cast<QScrollArea *>(parent);
                ASSERT_NE(scroll, nullptr);
                EXPECT_TRUE(waitFor([&] {
                    scroll->ensureWidgetVisible(target);
                    const QRect shown(target->mapTo(scroll->viewport(), QPoint()), target->size());
                    return scroll->viewport()->rect().contains(shown);
                })) << "the schedule side cannot scroll to "
                    << target->metaObject()->className();
            };
            // Friday on first: the last day on cannot be taken off.
            QCheckBox *friday = recurrence->weeklyPicker()->boxes()[4].first;
            reveal(friday);
            clickCheckBox(friday);
            EXPECT_TRUE(friday->isChecked()) << "Friday at " << friday->mapTo(dialog, QPoint()).y() << " visible "
                                             << friday->isVisible() << " enabled " << friday->isEnabled();
            // Takes off whatever day the form had chosen beforehand, so that Friday alone remains
            // in the rule.
            for (const auto &[box, flag] : recurrence->weeklyPicker()->boxes()) {
                if (box != friday && box->isChecked()) {
                    reveal(box);
                    clickCheckBox(box);
                }
            }
            reveal(form.recurrenceEndEdit);
            form.recurrenceEndEdit->setDate(until);
            DateListWidget *exceptions = edit->exceptionList();
            ASSERT_NE(exceptions, nullptr);
            ASSERT_NE(exceptions->addButton(), nullptr);
            reveal(exceptions->addButton());
            QTest::mouseClick(exceptions->addButton(), Qt::LeftButton);
            ASSERT_NE(exceptions->dateBox(), nullptr);
            ASSERT_NE(exceptions->confirmButton(), nullptr);
            // The date counts only once it is confirmed; the list's length is checked afterwards
            // to see that it was taken.
            exceptions->dateBox()->setDate(exceptionDate);
            QTest::mouseClick(exceptions->confirmButton(), Qt::LeftButton);
            EXPECT_EQ(exceptions->list()->count(), 1);
            screenshot(dialog, QStringLiteral("event-editor"));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        QTest::mouseClick(month, Qt::LeftButton, {}, cell);
        // The queue alone is not enough to go by: the dialog must be gone as well before its
        // records are read.
        ASSERT_TRUE(waitFor([&driver] { return driver.pending() == 0 && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    ASSERT_EQ(Archive::getArrayObjectCount(Scheduling::Event::arrayId), 1u);
    Archive::ArrayHandle events = Archive::getArray(Scheduling::Event::arrayId);
    ASSERT_TRUE(events.next());
    const auto *event = events.current().as<Scheduling::Event>();
    eventId = event->getObjectId();
    EXPECT_EQ(event->getDataObjectId(), qint32(playlistId));
    EXPECT_EQ(event->getStartDate(), firstFriday);
    EXPECT_TRUE(event->getExtent().isStartAstro());
    // The offset in seconds, from the -30 minutes typed in the dialog.
    EXPECT_EQ(event->getExtent().getStartAstro(), (Scheduling::AstroTime{Scheduling::AstroEventKind::Sunset, -1800}));
    EXPECT_EQ(event->getRecurrenceRule(), Scheduling::RecurrenceRule::makeWeekly(0x10));
    EXPECT_EQ(event->getRecurrenceEndDate(), until);
    EXPECT_EQ(event->getExceptionDates(), QList<QDate>{exceptionDate});

    // The month shows every Friday of the event in its six weeks but the
    // exception.
    const QDate gridEnd = month->firstDate().addDays(42);
    QList<QDate> expected;
    // Computed independently of the model. If today is a Wednesday and the end is 31 days off, the
    // Fridays are 2, 9, 16, 23 and 30 days ahead; the one at 9 is the exception, so four remain.
    // Those beyond the grid are left out, since the month does not show them.
    for (QDate friday = firstFriday; friday <= until && friday < gridEnd; friday = friday.addDays(7)) {
        if (friday != exceptionDate)
            expected.append(friday);
    }
    ASSERT_TRUE(waitFor([&] {
        QList<QDate> shown;
        for (const ScheduleModelItem &item : calendar->model()->items()) {
            if (item.getEventId() == eventId)
                shown.append(item.instance->getOccurrenceDate());
        }
        // The comparison includes order and number, so an occurrence that is listed twice or out
        // of turn fails as well as a missing one.
        return shown == expected;
    })) << "the month view shows the event's Fridays but the exception";
    screenshot(window(), QStringLiteral("schedule-month"));
}

// 6. The Override page: the playlist's button gets a colour in edit mode;
// pressed in run mode, both replications receive the playlist command and
// report the playlist running, and the button shows it.
void Session::pressTheOverrideButton()
{
    ASSERT_NO_FATAL_FAILURE(showPage(overrideViewKind));
    auto *view = dynamic_cast<OverrideViewWidget *>(gui().overrideView()->widget());
    ASSERT_NE(view, nullptr);
    PlaylistOverrideWidget *page = view->page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    QQuickItem *root = page->rootObject();
    ASSERT_NE(root, nullptr);
    // The first button's middle, from the page's grid.
    QQuickItem *grid = nullptr;
    // Walks the tree of items with a stack until it meets the grid view. The type is compared by
    // its class name, because Qt keeps this class in its private headers.
    std::vector<QQuickItem *> pending{root};
    while (!pending.empty() && !grid) {
        QQuickItem *item = pending.back();
        pending.pop_back();
        if (item->inherits("QQuickGridView"))
            grid = item;
        for (QQuickItem *child : item->childItems())
            pending.push_back(child);
    }
    ASSERT_NE(grid, nullptr);
    // The grid exists before its model and sizes are filled in. Exactly one entry is expected, for
    // the one playlist made so far.
    ASSERT_TRUE(waitFor([grid] {
        return grid->property("count").toInt() == 1 && grid->property("cellWidth").toReal() > 20;
    })) << "the playlist has its button";
    // Computed at each use and not once, because the page can change its size when the edit mode
    // opens the properties beside it. The scene's coordinates serve as the page widget's own in
    // the clicks.
    const auto firstButton = [grid] {
        return grid
            ->mapToScene(QPointF(grid->property("cellWidth").toReal() / 2, grid->property("cellHeight").toReal() / 2))
            .toPoint();
    };

    // Edit mode: the button selected, its colour picked.
    QToolButton *edit = Walkthrough::buttonFor(window(), view->editAction());
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(view->editAction()->isChecked());
    // In edit mode a click selects the button for its properties; the press that starts the
    // playlist comes later, in run mode.
    QTest::mouseClick(page, Qt::LeftButton, {}, firstButton());
    ASSERT_TRUE(waitFor([view] { return view->buttonProperties()->isVisible(); })) << "the button's properties show";
    // Remembered so that the change can be seen without knowing which colour the click will hit.
    const quint32 before = Archive::getConstObject<Kiv::Playlist>(playlistId)->getBackgroundColour();
    auto *colour =
        view->buttonProperties()->findChild<Talvik::ColourButton *>(QStringLiteral("backgroundColourButton"));
    ASSERT_NE(colour, nullptr);
    QTest::mouseClick(colour, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return ColourPickerWidget::instance() && ColourPickerWidget::instance()->isVisible(); }));
    auto *hues = ColourPickerWidget::instance()->findChild<Talvik::HSPicker *>();
    ASSERT_NE(hues, nullptr);
    ASSERT_TRUE(waitFor([hues] { return hues->isVisible() && hues->width() > 20; }));
    // The place is arbitrary; it only has to give a colour other than the one the playlist has.
    QTest::mouseClick(hues, Qt::LeftButton, {}, QPoint(hues->width() / 3, hues->height() / 3));
    ASSERT_TRUE(waitFor([&] {
        return Archive::getConstObject<Kiv::Playlist>(playlistId)->getBackgroundColour() != before;
    })) << "the picked colour reaches the playlist";
    screenshot(window(), QStringLiteral("override-style"));
    QTest::keyClick(ColourPickerWidget::instance(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([] { return !ColourPickerWidget::instance()->isVisible(); }, 5000))
        << "Escape closes the colour picker";
    // A popup still open would take the next click for itself, and the edit button would stay
    // pressed.
    QWidget *popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr) << (popup ? popup->metaObject()->className() : "");

    // Run mode: the press goes to both replications, which report the
    // playlist running.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_FALSE(view->editAction()->isChecked());
    // Connected by name, because the signal is declared in the page's QML and has no C++ member to
    // point to. The spy has to exist before the press, as it counts only what comes after it.
    QSignalSpy clicked(root, SIGNAL(buttonClicked(int)));
    QTest::mouseClick(page, Qt::LeftButton, {}, firstButton());
    EXPECT_TRUE(waitFor([&clicked] { return clicked.count() == 1; })) << "the press reaches the page";

    ASSERT_TRUE(waitFor([this] {
        for (const auto &sim : sims) {
            // Exactly one command is asked for: a controller that got none keeps the wait going,
            // and so does one that got two.
            if (sim->countOf(OrvelloTest::SimFrames::PlaylistCommand) != 1)
                return false;
        }
        return true;
    })) << "the controllers receive the playlist command";
    for (const auto &sim : sims) {
        // lastOf may be dereferenced here, because the wait above has shown that the frame is
        // there.
        const auto command =
            OrvelloTest::SimFrames::playlistCommandOf(*sim->lastOf(OrvelloTest::SimFrames::PlaylistCommand));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->playlist, playlistId);
        EXPECT_FALSE(command->on) << "not running: the controllers start it";
    }
    // This follows the report's way back: the simulators announce the running playlist, the
    // feedback manager takes it over, and then the button on the page changes.
    ASSERT_TRUE(waitFor([this] { return PlaylistFeedbackManager::instance()->playlistState(playlistId).state == 1u; }))
        << "the controllers' report reaches the application";
    ASSERT_TRUE(waitFor([page, this] {
        return page->item()->commandState(playlistId) == PlaylistOverrideItem::CommandAnswered;
    })) << "the button shows the answer";
    screenshot(window(), QStringLiteral("override-running"));
}

// 7. Sync from the Controllers page: both replications fetch their manifest
// and files from our server with the real zsync client, report their
// counts, and the dialog ends with both synced; Start new programming.
void Session::syncAndStartTheNewProgramming()
{
    ASSERT_NO_FATAL_FAILURE(showPage(controllersViewKind));
    QAction *sync = app().syncAction();
    ASSERT_NE(sync, nullptr);
    ASSERT_TRUE(sync->isEnabled());
    QToolButton *button = Walkthrough::buttonFor(window(), sync);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The dialog may be deleted by the application while the test still waits, so it is held by a
    // guarded pointer and tested before use.
    QPointer<ControllerSyncWidget> dialog;
    ASSERT_TRUE(waitFor([&dialog] {
        // The sync dialog is found among the top-level windows, as no modal step is queued for it.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<ControllerSyncWidget *>(top); found && found->isVisible())
                dialog = found;
        }
        return !dialog.isNull();
    })) << "the sync dialog opens";
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Controller Sync"));
    // The close button appears when the sync is over, whether it worked or not, so the status and
    // the rows are checked after it. Two real fetches run in this time, hence the two minutes.
    ASSERT_TRUE(waitFor([&dialog] { return dialog && dialog->form().closeButton->isVisible(); }, 120000))
        << "the sync ends";
    EXPECT_EQ(dialog->form().statusLabel->text(), QStringLiteral("2 of 2 controllers synced"));
    for (const auto &sim : sims) {
        const Forvane::NodeKey key(Forvane::HardwareType(4), sim->options().serial);
        const ControllerSyncModel::Row *row = dialog->controllerModel()->rowOf(key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->status, int(SyncStatus::Complete)) << sim->options().serial.toStdString();
        EXPECT_FALSE(sim->fetchedFiles().isEmpty()) << "the controller fetched its manifest's files";
        EXPECT_FALSE(sim->isFetching());
        const auto report = sim->lastOf(OrvelloTest::SimFrames::SyncControl);
        ASSERT_TRUE(report);
    }
    // Every file the manifest named arrived whole in the controller's folder.
    for (std::size_t n = 0; n < sims.size(); ++n) {
        // The fetched names are those of the control files. The loop takes a copy of each, since
        // chop shortens it in place: "clips/a.mp4.zsync" loses its last six characters and becomes
        // "clips/a.mp4", the file that must have been put together. sims[n] belongs to
        // fetchFolders[n].
        for (QString path : sims[n]->fetchedFiles()) {
            path.chop(int(qstrlen(".zsync")));
            EXPECT_TRUE(QFileInfo(QDir(fetchFolders[n]->path()).filePath(path)).isFile()) << path.toStdString();
        }
    }
    screenshot(dialog, QStringLiteral("sync-complete"));
    ASSERT_TRUE(dialog->form().activateButton->isEnabled());
    QTest::mouseClick(dialog->form().activateButton, Qt::LeftButton);
    for (const auto &sim : sims) {
        // The last command counts, because the same list also holds the commands of the sync that
        // has just ended.
        EXPECT_TRUE(waitFor([&sim] {
            const std::vector<int> commands = sim->syncCommands();
            return !commands.empty() && commands.back() == OrvelloTest::SimFrames::SyncStart;
        })) << "Start new programming reaches "
            << sim->options().serial.toStdString();
    }
    EXPECT_TRUE(waitFor([&dialog] {
        // Waiting by processing events does not carry out deleteLater, so the deferred deletions
        // are sent explicitly. Otherwise a dialog that deletes itself on closing would stay alive
        // through the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !dialog || !dialog->isVisible();
    }));
}

// Needs a location that is saved and has no open changes; a question about unsaved ones would come
// before the launch dialog and upset the order of the steps. Its ASSERTs end only this helper, so
// the caller checks for a fatal failure.
void Session::reopen()
{
    ModalDriver driver;
    driver.then([](QWidget *modal) {
        ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
        QTest::keyClick(modal, Qt::Key_O, Qt::ControlModifier);
    });
    driver.then(ModalDriver::choose(locationPath));
    driver.then(loginAs(userName));
    driver.then([](QWidget *modal) {
        auto *dialog = qobject_cast<PasswordDialog *>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
        QTest::keyClicks(widget->form().passwordEdit, userPassword);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    // Starts the chain of dialogs, so it comes after all four steps are queued.
    app().action(TalvikApp::CloseAction)->trigger();
    ASSERT_TRUE(waitFor([&driver] { return driver.pending() == 0 && app().hasOpenProject(); }, 30000))
        << driver.seen().join(", ").toStdString();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    ASSERT_TRUE(waitFor([] { return window() && window()->isVisible(); }));
    window()->move(0, 0);
    window()->resize(1280, 800);
}

// 8. Edit > Undo back to where the location's history starts, step by
// step, Redo to the end; saved, closed and opened again, the location holds
// what was saved.
void Session::undoRedoSaveAndReopen()
{
    QUndoStack &stack = *UndoController::instance()->stack();
    // The full state before any undo, to be compared once everything has been redone.
    const Snapshot done = snapshot();
    // The index is the number of steps now in effect, and so the number of undos that lead back to
    // the start.
    const int steps = stack.index();
    EXPECT_GE(steps, 12) << "every edit since the reopening is a step";
    QAction *undo = editCommand(QStringLiteral("Undo"));
    QAction *redo = editCommand(QStringLiteral("Redo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    QStringList undone;
    for (int step = 0; step < steps; ++step) {
        ASSERT_TRUE(undo->isEnabled()) << "undo stops after " << step << " of " << steps;
        // Read before the undo, while it still names the step about to be taken back; the names
        // are printed if the state then differs.
        undone.append(stack.undoText());
        undo->trigger();
        // One trigger must take back exactly one step: with 14 steps the index is 13 after the
        // first undo and 0 after the last.
        ASSERT_EQ(stack.index(), steps - step - 1);
    }
    EXPECT_FALSE(undo->isEnabled());
    // Besides missing or extra records this finds a field that an undo did not put back, since
    // whole record texts are compared.
    EXPECT_EQ(differences(reopened, snapshot()), QStringList()) << "undone: " << undone.join(", ").toStdString();
    // All four kinds were first created after the reopening, so none may be left over at the start
    // of the history.
    EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Playlist::arrayId), 0u);
    EXPECT_EQ(Archive::getArrayObjectCount(Scheduling::Event::arrayId), 0u);
    EXPECT_EQ(Archive::getArrayObjectCount(Kiv::PanoramaContentInstance::arrayId), 0u);
    EXPECT_EQ(Archive::getArrayObjectCount(Forvane::MediaClip::locationArrayId), 0u);
    screenshot(window(), QStringLiteral("undone"));
    for (int step = 0; step < steps; ++step) {
        ASSERT_TRUE(redo->isEnabled()) << "redo stops after " << step << " of " << steps;
        redo->trigger();
    }
    EXPECT_FALSE(redo->isEnabled());
    // Ids are part of the comparison, so redo has to bring each record back under its old id; a
    // new one would be listed as both gone and added. References such as the event's playlist
    // depend on this.
    EXPECT_EQ(differences(done, snapshot()), QStringList());

    app().action(TalvikApp::SaveAction)->trigger();
    // The location already has its file, so no dialog is expected. The window's mark goes when the
    // save is done, and only then can the location be closed without a question.
    ASSERT_TRUE(waitFor([] { return !window()->isWindowModified(); }));
    // Taken before the closing, because the records are read from the open location.
    const Snapshot saved = snapshot();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(differences(saved, snapshot()), QStringList()) << "the reopened location is the saved one";
    EXPECT_EQ(controllers().rowCount(), 2);
    screenshot(window(), QStringLiteral("reopened-after-save"));
}

} // namespace

// One test and not eight, because each step works on what the one before it left behind. An ASSERT
// ends only the function it stands in, so each call is wrapped; the first fatal failure then ends
// the whole session, where later steps could only fail in confusing ways.
TEST_F(Session, AUsersWholeSessionFromANewLocationToSyncedAndRunningControllers)
{
    ASSERT_NO_FATAL_FAILURE(newLocation());
    ASSERT_NO_FATAL_FAILURE(importShowAndBringControllersOnline());
    ASSERT_NO_FATAL_FAILURE(securityThenReopenWithLogin());
    ASSERT_NO_FATAL_FAILURE(arrangeThePanoramaAndPreviewAClip());
    ASSERT_NO_FATAL_FAILURE(scheduleAnEveningPlaylist());
    ASSERT_NO_FATAL_FAILURE(pressTheOverrideButton());
    ASSERT_NO_FATAL_FAILURE(syncAndStartTheNewProgramming());
    ASSERT_NO_FATAL_FAILURE(undoRedoSaveAndReopen());
}
