/*
 * Drives the running application in process through its main windows and checks what a user would
 * see: titles, tab locks, window places, menus, dialogs, access levels, undo, and the order in
 * which changes reach the views. Most tests use one fixture that opens a new location, which
 * brings up the primary window, and closes it again afterwards. Routing tests clear a shared call
 * log, deliver a change or event to the application, and compare the whole log with the expected
 * lines. Prompts, modal dialogs and popup menus need their answer or handler set up before the
 * action that opens them. The application object outlives a single test, so a test that alters
 * process-wide state such as the access level, translators, saved geometry or recent files has to
 * reset it.
 */
#include "shell_application.h"

#include "panorama_views/panorama_actions.h"
#include "orvello_test/menus.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "application_framework/settings/versioned_settings.h"
#include "edit_commands_widgets/undo_dialog.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/settings/recent_files.h"
#include "edit_commands/media_file_probe.h"
#include "edit_commands/object_created_event.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/operations/media_command_event.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/projects_view_widget.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/project_revision.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_payload.h"
#include "media_library_views/media_library_widget.h"
#include "panorama_views/panorama_view_widget.h"
#include "schedule_views/schedule_view_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "media_sync/media/ffmpeg_media_probe.h"
#include "playlist_views/override_page_widget.h"
#include "playlist_views/override_view_widget.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/undo_controller.h"
#include "shell/application_events.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "shell_views_kit/orvello_view_base.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace ShellTest;
using OrvelloTest::actionNamed;
using OrvelloTest::whenMenuOpens;

namespace {

// Dereferences the instance without a check, so ensureLaunched() must have run first. The start
// test, which has to look before anything is launched, asks OrvelloGui::instance() itself.
OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

// windowTitle() hands back the raw title with Qt's "[*]" placeholder, the spot where the modified
// mark is drawn. Taking it out lets a test compare a whole title whether or not the location is
// modified.
QString plainTitle(const QWidget *window)
{
    // A copy, because QString::remove edits in place.
    QString title = window->windowTitle();
    return title.remove(QStringLiteral("[*]"));
}

// Calls its function at each change of a watched window's title.
class TitleWatch : public QObject
{
public:
    // The watcher does not install itself: the caller passes it to installEventFilter() on the
    // window and takes it off again when done.
    explicit TitleWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends this event after it has stored the new title, so the function already reads the
        // new one from windowTitle().
        if (event->type() == QEvent::WindowTitleChange)
            m_changed();
        // The base class returns false, which lets the event go on to the window; returning true
        // here would swallow title changes.
        return QObject::eventFilter(watched, event);
    }

private:
    // May hold references to a test's locals, so those must live as long as the filter is
    // installed.
    std::function<void()> m_changed;
};

// Gives each test a fresh unsaved location with just its primary window. View kinds and tab
// indexes share one numbering throughout: 0 Controllers, 1 Panorama, 2 Schedule, 3 Override.
class MainWindows : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown(), so
    // TearDown() has to cope with a location that never opened.
    void SetUp() override
    {
        ensureLaunched();
        // Set before the location opens, so the setting is already in place when newProject()
        // runs.
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
        ASSERT_NE(gui().primaryWindow(), nullptr);
    }
    // Closing comes first and settling second, so that whatever the close posted or marked for
    // deletion is gone before the next test starts.
    void TearDown() override
    {
        closeLocation();
        settle();
    }

    // Brings the application to rest without entering an event loop. It can delete windows, so a
    // window pointer taken before a close must not be used after this call.
    static void settle()
    {
        // processEvents() does not by itself carry out a deleteLater() made outside a running
        // event loop, so deferred deletes are sent explicitly. They go first so that the events
        // handled next no longer meet the dying objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Pops a view out the way the primary window's tab bar asks for it, and returns the new
    // window, or nullptr when the number of windows did not grow by exactly one. It needs a
    // primary window, since the request goes through that window's tab bar.
    static KivWindow *popOut(int kind)
    {
        const int before = int(gui().windows().size());
        // The window list is read straight after the emit, so this relies on the connected code
        // making the window during the signal and not from a queued call.
        emit gui().tabBar(gui().primaryWindow())->popOutRequested(kind);
        if (int(gui().windows().size()) != before + 1)
            return nullptr;
        // New windows are expected at the end of the list; inserting them elsewhere would make
        // this return the wrong one.
        return gui().windows().back();
    }

    // As a fixture member it exists before SetUp() and until after TearDown(), so prompts raised
    // while a location opens or closes meet the script too. Answers are queued before the call
    // that raises the prompt.
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

// Window places are remembered by name across a close: the second primary window is a new object
// that must land where the first one stood.
TEST_F(MainWindows, ThePrimaryWindowIsNamedOneAndComesBackWithItsGeometry)
{
    KivWindow *primary = gui().primaryWindow();
    EXPECT_EQ(gui().windowName(primary), QStringLiteral("1"));
    EXPECT_EQ(gui().windowViewKind(primary), 0);
    // Against the left edge: the test screen is narrower than the window,
    // and a place over the screen's edge comes back inside it.
    primary->move(0, 10);
    primary->resize(900, 700);
    // Read back instead of assumed: the window may have adjusted the requested place or size, for
    // example to its minimum, and what counts is that the new one repeats the result.
    const QRect placed = primary->geometry();
    closeLocation();
    // From here on the old primary pointer may dangle, which is why the checks below ask gui()
    // again.
    settle();
    EXPECT_TRUE(gui().windows().isEmpty());
    EXPECT_EQ(gui().primaryWindow(), nullptr);
    EXPECT_FALSE(gui().calendarLocaleAction()->isEnabled()) << "no location, no locale to set";

    ASSERT_TRUE(app().newProject());
    EXPECT_TRUE(gui().calendarLocaleAction()->isEnabled());
    ASSERT_NE(gui().primaryWindow(), nullptr);
    EXPECT_EQ(gui().windowName(gui().primaryWindow()), QStringLiteral("1"));
    EXPECT_EQ(gui().primaryWindow()->geometry(), placed);
}

// Locks work both ways. With Controllers in the primary and Panorama popped out, tab 1 is locked
// in the primary and tab 0 in the pop-out.
TEST_F(MainWindows, APopOutLocksItsTabInThePrimaryAndTheLockedTabRaisesIt)
{
    KivWindow *primary = gui().primaryWindow();
    OrvelloViewTabBar *primaryTabs = gui().tabBar(primary);
    KivWindow *panorama = popOut(1);
    ASSERT_NE(panorama, nullptr);
    panorama->show();
    EXPECT_TRUE(plainTitle(panorama).startsWith(QStringLiteral("Panorama - ")));
    EXPECT_EQ(gui().windowViewKind(panorama), 1);
    // There is one widget per view kind, and it lives in whichever window shows it; this is the
    // reason two windows cannot show the same kind at once.
    EXPECT_EQ(gui().view(1)->window(), panorama);
    EXPECT_FALSE(primaryTabs->tab(1)->unlocked);
    EXPECT_FALSE(gui().tabBar(panorama)->tab(0)->unlocked);

    // Choosing the locked tab in the primary window brings the pop-out
    // forward instead of taking the view back.
    primary->activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all. This call
    // sets Qt's own active window at once, so the check below starts from a known state.
    QApplication::setActiveWindow(primary);
    primaryTabs->selectTab(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(gui().windowViewKind(primary), 0);
    EXPECT_EQ(QApplication::activeWindow(), panorama);

    // F3 in the primary window switches it to the schedule view.
    QApplication::setActiveWindow(primary);
    QTest::keyClick(primary, Qt::Key_F3);
    // Moving the primary from Controllers to Schedule moves the lock in the pop-out as well: tab 2
    // becomes locked and tab 0, now shown nowhere, becomes free.
    EXPECT_EQ(gui().windowViewKind(primary), 2);
    EXPECT_FALSE(gui().tabBar(panorama)->tab(2)->unlocked);
    EXPECT_TRUE(gui().tabBar(panorama)->tab(0)->unlocked);
}

// A closed secondary window gives back its tab and its name. The next pop-out takes the freed name
// and with it the remembered place.
TEST_F(MainWindows, ClosingASecondaryWindowUnlocksItsTabAndFreesItsName)
{
    KivWindow *schedule = popOut(2);
    ASSERT_NE(schedule, nullptr);
    const QString name = gui().windowName(schedule);
    // The exact name is left open; it only has to differ from the primary window's "1".
    EXPECT_NE(name, QStringLiteral("1"));
    schedule->show();
    schedule->move(0, 20);
    schedule->resize(880, 690);
    const QRect placed = schedule->geometry();
    EXPECT_TRUE(schedule->close());
    settle();
    EXPECT_EQ(gui().windows().size(), 1);
    EXPECT_TRUE(gui().tabBar(gui().primaryWindow())->tab(2)->unlocked);

    // A different view kind on purpose: the place belongs to the window name and not to the view,
    // so Override has to appear where Schedule stood.
    KivWindow *again = popOut(3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(gui().windowName(again), name);
    // The place is taken over; a view that needs more room than the one
    // before keeps its own minimum width.
    EXPECT_EQ(again->geometry().topLeft(), placed.topLeft());
    EXPECT_EQ(again->height(), placed.height());
}

// Cancel at the save question must stop the close as a whole, before a single window is gone.
TEST_F(MainWindows, ClosingThePrimaryWindowWithCancelKeepsEveryWindow)
{
    KivWindow *primary = gui().primaryWindow();
    KivWindow *override = popOut(3);
    ASSERT_NE(override, nullptr);
    // Without this the close would go ahead unasked, since an untouched new location raises no
    // save question, and the Cancel below would stay unused.
    app().setProjectModified(true);
    m_prompter.answer(Talvik::PromptButton::Cancel);
    // QWidget::close() returns false when the window refused to close.
    EXPECT_FALSE(primary->close());
    settle();
    EXPECT_EQ(gui().primaryWindow(), primary);
    EXPECT_EQ(gui().windows().size(), 2);
    EXPECT_TRUE(app().hasOpenProject());
    // Cleared so that TearDown() does not close a location that still counts as modified.
    app().setProjectModified(false);
}

// Pop-outs belong to one opened location: closing it removes them, and the next location starts
// with the primary window alone.
TEST_F(MainWindows, CloseLocationClosesEveryWindowAndReopeningMakesOnlyThePrimary)
{
    ASSERT_NE(popOut(1), nullptr);
    ASSERT_NE(popOut(2), nullptr);
    // The primary plus the two pop-outs.
    EXPECT_EQ(gui().windows().size(), 3);
    app().setProjectModified(false);
    ASSERT_TRUE(app().action(TalvikApp::CloseAction)->isEnabled());
    // The trigger closes the location before it returns. The launch dialog's event is only posted,
    // so it has to be removed before settle(), whose processEvents() would deliver it.
    app().action(TalvikApp::CloseAction)->trigger();
    // No launch dialog in between.
    QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());
    settle();
    EXPECT_FALSE(app().hasOpenProject());
    EXPECT_TRUE(gui().windows().isEmpty());
    EXPECT_EQ(gui().primaryWindow(), nullptr);

    ASSERT_TRUE(app().newProject());
    EXPECT_EQ(gui().windows().size(), 1);
    EXPECT_EQ(gui().windowViewKind(gui().primaryWindow()), 0);
    // The tab of the view the window itself shows counts as unlocked too, so tab 0 is part of the
    // check. Any tab still locked would mean that a lock outlived its pop-out.
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(gui().tabBar(gui().primaryWindow())->tab(tab)->unlocked) << tab;
}

// A title is made of the view's name, the location's file name without its folder (or "Unsaved")
// and the product name; only the primary window adds its own marker.
TEST_F(MainWindows, TitlesNameTheViewTheLocationAndThePrimaryWindow)
{
    EXPECT_EQ(plainTitle(gui().primaryWindow()), QStringLiteral("Controllers - Unsaved - Orvello [Primary Window]"));
    KivWindow *schedule = popOut(2);
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(plainTitle(schedule), QStringLiteral("Schedule - Unsaved - Orvello"));

    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/Hall.ovl");
    // The location has no file yet, so saving asks for one. The answer must be waiting before
    // saveProject() runs.
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    // Saving must refresh both windows, not just the primary one or the active one.
    EXPECT_EQ(plainTitle(gui().primaryWindow()), QStringLiteral("Controllers - Hall.ovl - Orvello [Primary Window]"));
    EXPECT_EQ(plainTitle(schedule), QStringLiteral("Schedule - Hall.ovl - Orvello"));
}

// Opening another location over the one shown: the windows' titles name
// the new one only once its open has ended (the overlay gone, its pages
// built), never while the old one is being closed under the overlay. The
// title is what tells anyone watching the window that the open is over.
TEST_F(MainWindows, TheTitleNamesAnOpenedLocationOnlyOnceItsOpenHasEnded)
{
    OrvelloTest::TempDir folder;
    const QString hall = folder.path() + QStringLiteral("/Hall.ovl");
    const QString pier = folder.path() + QStringLiteral("/Pier.ovl");
    // Pier is saved first so that Hall is the location left open, and Pier then exists on disk to
    // be opened over it.
    ASSERT_TRUE(saveNewLocation(m_prompter, pier));
    ASSERT_TRUE(saveNewLocation(m_prompter, hall));
    KivWindow *primary = gui().primaryWindow();
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(plainTitle(primary), QStringLiteral("Controllers - Hall.ovl - Orvello [Primary Window]"));

    // One title change, with the overlay's state at that very moment. Checking only after the open
    // has returned could not tell whether the name came too early.
    struct Seen
    {
        QString title;
        bool underTheOverlay;
    };
    // Declared before the watcher, which writes into it, so it is destroyed after it.
    std::vector<Seen> seen;
    TitleWatch watch([&] { seen.push_back({plainTitle(primary), primary->progressOverlay()->isVisible()}); });
    primary->installEventFilter(&watch);
    // Drops what the two saves left behind, so that a failure message lists only the prompts of
    // this open.
    m_prompter.clear();
    ASSERT_TRUE(app().openProjectFile(pier)) << m_prompter.summaries().join('\n').toStdString();
    // The open has to reuse the window: the watcher's function reads through this pointer while
    // the open runs.
    ASSERT_EQ(gui().primaryWindow(), primary);
    EXPECT_EQ(plainTitle(primary), QStringLiteral("Controllers - Pier.ovl - Orvello [Primary Window]"));
    // With no recorded change the loop below would pass without having checked anything.
    ASSERT_FALSE(seen.empty());
    primary->removeEventFilter(&watch);
    for (const Seen &change : seen)
        EXPECT_FALSE(change.underTheOverlay && change.title.contains(QStringLiteral("Pier.ovl")))
            << "the title named Pier while its open still ran: " << change.title.toStdString();
}

// A new location nobody touched: no "*" in the title, Save still offered to
// name it, and New, Close and Quit go ahead without the save question.
TEST_F(MainWindows, AnUntouchedNewLocationIsNotModified)
{
    // The location that SetUp() made is still untouched here, which is the state this test is
    // about.
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_FALSE(gui().primaryWindow()->isWindowModified());
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->isEnabled());
    // Starts the prompt count at zero, so the count at the end covers exactly New and Close.
    m_prompter.clear();
    // New replaces the untouched location, so it passes through the same save check as Close.
    app().action(TalvikApp::NewAction)->trigger();
    settle();
    ASSERT_TRUE(app().hasOpenProject());
    EXPECT_FALSE(app().project()->isModified());
    app().action(TalvikApp::CloseAction)->trigger();
    // No launch dialog in between.
    QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());
    settle();
    EXPECT_FALSE(app().hasOpenProject());
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QStringLiteral("; ")).toStdString();
}

// Calls a static function on plain rectangles, so it needs neither the fixture nor a launched
// application.
TEST(MainWindowPlace, AWindowWithoutARememberedPlaceIsCentredAtMost1024By768)
{
    struct Case
    {
        QRect available;
        QRect expected;
    };
    // The size is capped at 1024 x 768 and the rest is split evenly. On 1280 x 800 that gives
    // (1280 - 1024) / 2 = 128 and (800 - 768) / 2 = 16. On the 1920 x 1160 area it gives 448 and
    // 196, with the area's own origin of 1920, 40 left out. An area no larger than the cap is
    // filled whole.
    const Case cases[] = {
        {QRect(0, 0, 1280, 800), QRect(128, 16, 1024, 768)},
        {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)},
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
        // The origin of the area is not added.
        {QRect(1920, 40, 1920, 1160), QRect(448, 196, 1024, 768)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrvelloGui::defaultWindowGeometry(c.available), c.expected) << c.available.width();
}

// Routing: each listened array or record, delivered to its slot as the
// transponders deliver it, reaches the views in a fixed order.
namespace {

// The expected routing of one listener: the array and object it listens to, and the log lines its
// slot must produce, in order. An empty list means that no view is told.
struct RouteCase
{
    quint32 arrayId;
    quint32 objectId;
    QStringList calls;
};

// Calls one listener's slot on the application by name, with a change that carries no content, and
// returns what the views logged. The direct connection makes the call finish before the log is
// read.
QStringList routed(const ArchiveListener &listener)
{
    ViewCallLog::entries().clear();
    // Qt's SLOT() macro puts a one-character code in front of the signature, and the + 1 steps
    // over it. A stored "1onChanged(Type)" thus becomes "onChanged(Type)", and the cut at the
    // bracket leaves "onChanged", the bare name invokeMethod() wants.
    QByteArray signature(listener.slotSignature + 1);
    const QByteArray name = signature.left(signature.indexOf('('));
    bool invoked = false;
    // An object id with all bits set marks a listener on a whole array, whose slot takes an array
    // change. With any other id the slot takes the change of that one object.
    if (listener.objectId == 0xFFFFFFFFu) {
        // The change set is empty but present, which is why the views that log counts report "(+0
        // ~0 -0)".
        const Archive::ArrayChangeSignal change(0, listener.arrayId, std::make_shared<Archive::ArrayChangeSet>());
        invoked = QMetaObject::invokeMethod(&app(), name.constData(), Qt::DirectConnection,
                                            Q_ARG(Archive::ArrayChangeSignal, change));
    } else {
        const Archive::ObjectChangeSignal change(0, listener.arrayId, listener.objectId, {}, {});
        invoked = QMetaObject::invokeMethod(&app(), name.constData(), Qt::DirectConnection,
                                            Q_ARG(Archive::ObjectChangeSignal, change));
    }
    // invokeMethod() returns false when no slot matches both name and argument type, so a renamed
    // slot fails here and is not mistaken for one that tells no view.
    EXPECT_TRUE(invoked) << signature.constData();
    return ViewCallLog::entries();
}

} // namespace

// Fixes both the list of listeners and the order of the views for each. A listener added, removed
// or moved needs the same change in the table.
TEST_F(MainWindows, EachListenedChangeReachesTheViewsInOrder)
{
    // The counts of added, changed and removed objects. Some views log the bare call without them,
    // so those lines are written without this suffix.
    const QString none = QStringLiteral("(+0 ~0 -0)");
    // Rows stand in the order of locationArchiveListeners(), because the two are compared index by
    // index. The order of views varies between rows: project changes reach Controllers first, clip
    // and folder changes reach Schedule before Panorama.
    const RouteCase cases[] = {
        {0, 0, {}},
        {0, 2, {"schedule.onOverridePropertiesChanged(0,2)", "override.onOverridePropertiesChanged(0,2)"}},
        {0, 3, {}},
        {7, 0, {"panorama.onUiStateChanged(7,0)"}},
        {7, 1, {"controllers.onUiStateChanged(7,1)"}},
        {7, 2, {"schedule.onUiStateChanged(7,2)"}},
        {1,
         0xFFFFFFFFu,
         {"controllers.onProjectsArrayChanged" + none, "panorama.onProjectsArrayChanged" + none,
          "schedule.onProjectsArrayChanged" + none}},
        {2, 0xFFFFFFFFu, {"panorama.onPanoramaArrayChanged" + none, "schedule.onPanoramaArrayChanged" + none}},
        {3, 0xFFFFFFFFu, {"schedule.onMediaClipArrayChanged", "panorama.onMediaClipArrayChanged" + none}},
        {4, 0xFFFFFFFFu, {"schedule.onObjectFolderArrayChanged" + none, "panorama.onObjectFolderArrayChanged" + none}},
        {5, 0xFFFFFFFFu, {"schedule.onPlaylistArrayChanged" + none, "override.onPlaylistArrayChanged"}},
        {6, 0xFFFFFFFFu, {"schedule.onScheduleArrayChanged" + none}},
        {8, 0xFFFFFFFFu, {"panorama.onPanoramaContentsArrayChanged" + none}},
        {9, 0xFFFFFFFFu, {}},
        {11, 0xFFFFFFFFu, {}},
    };
    const QList<ArchiveListener> listeners = OrvelloApp::locationArchiveListeners();
    // Fatal on purpose: the loop runs over the listeners and indexes the table, so a longer
    // listener list would read past its end.
    ASSERT_EQ(listeners.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < listeners.size(); ++i) {
        const RouteCase &c = cases[i];
        EXPECT_EQ(listeners[i].arrayId, c.arrayId) << i;
        EXPECT_EQ(listeners[i].objectId, c.objectId) << i;
        EXPECT_EQ(routed(listeners[i]), c.calls) << listeners[i].slotSignature;
    }
}

// Follows a folder from its creation to a row in the clip model, and from there into the data that
// a drag of that row carries.
TEST_F(MainWindows, MediaClipAndFolderChangesReachTheMediaClipModel)
{
    MediaClipModel *model = app().mediaClipModel();
    ASSERT_NE(model, nullptr);
    const int rowsBefore = model->rowCount();
    // A folder made the way the library's New Folder button makes it.
    KivMediaLibrary::ObjectFolderStrategy().createFolder(0);
    // The new row arrives through change notifications and not during createFolder(), hence the
    // wait.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model->rowCount() == rowsBefore + 1; }));
    // Taken as the last row, so the test expects the model to list the new folder at its end.
    const QModelIndex folder = model->index(model->rowCount() - 1, 0);
    EXPECT_EQ(folder.data(ObjectFolderModel::ItemTypeRole).toUInt(), ObjectFolderModel::FolderItem);
    EXPECT_EQ(folder.data(ObjectFolderModel::ParentFolderRole).toInt(), 0);
    // The clipboard id of the open location travels in the library's drags.
    QMimeData *data = model->mimeData({folder});
    ASSERT_NE(data, nullptr);
    const auto payload = MediaClipPayload::read(data->data(QString::fromLatin1(MediaClipPayload::mimeType)));
    // The caller owns what mimeData() returns. It is freed as soon as the payload has been read
    // and before the next ASSERT, which could leave the function early.
    delete data;
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->clipboardId, app().getClipboard().identity);
    // Needed beside the comparison above, which two null ids would also satisfy.
    EXPECT_FALSE(payload->clipboardId.isNull());
}

// Both pages have a library widget of their own over the same clip model. The access level
// restricts the library separately from the page around it.
TEST_F(MainWindows, BothPagesShowTheLibraryAndThePanoramaLocksItForTheOverrideLevel)
{
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(panorama, nullptr);
    ASSERT_NE(schedule, nullptr);
    // The location's activation gave each page's library its media tab.
    EXPECT_EQ(panorama->mediaLibrary()->currentFolderId(), 0);
    EXPECT_EQ(schedule->mediaLibrary()->currentFolderId(), 0);
    EXPECT_EQ(panorama->mediaLibrary()->currentFilterModel()->sourceModel(), app().mediaClipModel());
    // Remembered and put back at the end, because the gui object and its level outlive this test.
    const int level = panorama->accessLevel();
    // The Schedule level keeps the library editable; the Override level
    // gets it restricted.
    gui().setAccessLevel(1);
    EXPECT_TRUE(panorama->isReadOnly());
    EXPECT_FALSE(panorama->mediaLibrary()->isReadOnly());
    EXPECT_FALSE(panorama->mediaLibrary()->isLocked());
    gui().setAccessLevel(2);
    EXPECT_TRUE(panorama->mediaLibrary()->isReadOnly());
    EXPECT_TRUE(panorama->mediaLibrary()->isLocked());
    // Going back to level 0 shows that the restriction is lifted again and does not stick once it
    // has been set.
    gui().setAccessLevel(0);
    EXPECT_FALSE(panorama->mediaLibrary()->isReadOnly());
    EXPECT_FALSE(panorama->mediaLibrary()->isLocked());
    gui().setAccessLevel(level);
}

TEST_F(MainWindows, TheMediaImportAsksTheDecoder)
{
    // Casting the address gives nullptr for a different probe, which is a plain test failure;
    // casting the reference would throw.
    EXPECT_NE(dynamic_cast<FfmpegMediaProbe *>(&mediaFileProbe()), nullptr);
}

// The routing test calls the slots itself. This one makes a real commit, so it also covers the
// path from the archive through the transponders to the application.
TEST_F(MainWindows, ACommitReachesTheViewsThroughTheLocationsTransponders)
{
    ViewCallLog::entries().clear();
    {
        // The transaction has its own scope so that it is committed and ended before events are
        // processed.
        Archive::EditTransaction transaction(0);
        quint32 id = Archive::noObjectId;
        auto project = std::make_shared<Kiv::Project>();
        project->setName(QStringLiteral("Stage"));
        project->setProjectUuid(QUuid::createUuid());
        Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr(project), 0);
        transaction.commit();
    }
    // The commit only queues the notification; the views hear of it when events are handled.
    QCoreApplication::processEvents();
    const QString one = QStringLiteral("(+1 ~0 -0)");
    const QStringList expected{"controllers.onProjectsArrayChanged" + one, "panorama.onProjectsArrayChanged" + one,
                               "schedule.onProjectsArrayChanged" + one};
    // Other calls may be logged along the way, so only the project lines are kept, in their logged
    // order. One added project shows as "+1".
    QStringList projects;
    for (const QString &call : ViewCallLog::entries())
        if (call.contains(QStringLiteral("onProjectsArrayChanged")))
            projects.append(call);
    EXPECT_EQ(projects, expected);
}

// Commits a playlist and then its override position separately, and expects the one model the gui
// shares to follow both.
TEST_F(MainWindows, PlaylistCommitsReachTheSharedPlaylistModel)
{
    PlaylistArchiveModel *model = gui().playlistModel();
    ASSERT_NE(model, nullptr);
    // Starts as noObjectId and is filled in by addObject() with the id the new playlist received;
    // the lookups below depend on that.
    quint32 id = Archive::noObjectId;
    {
        Archive::EditTransaction transaction(0);
        Archive::addObject(Kiv::Playlist::arrayId, id,
                           Archive::ObjectPtr(std::make_shared<Kiv::Playlist>(41, QStringLiteral("Encore"))), 0);
        transaction.commit();
    }
    QCoreApplication::processEvents();
    const int row = model->rowForObjectId(id);
    // The row is negative when the model does not know the object.
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->index(row, 0).data().toString(), QStringLiteral("Encore"));
    // A playlist without an entry in the playlist directory has an infinite override position.
    // Code that reads this role has to expect that value.
    EXPECT_TRUE(std::isinf(model->index(row, 0).data(PlaylistArchiveModel::OverridePositionRole).toDouble()));

    {
        Archive::EditTransaction transaction(0);
        // Objects are edited inside an open transaction, and the change takes effect for others
        // with the commit.
        Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
            .as<Kiv::PlaylistDirectory>()
            ->insert(id, 7.0);
        transaction.commit();
    }
    QCoreApplication::processEvents();
    // The row is looked up afresh, since the one found earlier need not hold after the model has
    // changed.
    EXPECT_DOUBLE_EQ(
        model->index(model->rowForObjectId(id), 0).data(PlaylistArchiveModel::OverridePositionRole).toDouble(), 7.0);
}

// The schedule's event editor, opened from the Schedule page of a main
// window that stands away from the screen's corner, opens centred over that
// window on both axes, at the size it is shown with: the editor's contents
// make it taller than its default place.
TEST_F(MainWindows, TheEventEditorOpensCentredOverItsWindow)
{
    // A remembered place from an earlier run would be used instead of the default one, so it is
    // dropped first, and again at the end so that this test leaves none behind.
    VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName());
    KivWindow *primary = gui().primaryWindow();
    // The page has to sit in the primary window, because the editor is centred over the window
    // that holds it.
    gui().tabBar(primary)->selectTab(2);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const quint32 eventId = addEventPlayingANewPlaylist();
    ASSERT_NE(eventId, Archive::noObjectId);

    const QRect available = primary->screen()->availableGeometry();
    primary->showNormal();
    // Puts the window up and left of the middle. On an 800 x 600 screen it would ask for 500 x 450
    // at 100, 60, whose centre 349, 284 differs from the screen's 399, 299, so an editor centred
    // on the screen cannot pass as centred on the window.
    primary->setGeometry(QRect(available.topLeft() + QPoint(available.width() / 8, available.height() / 10),
                               QSize(available.width() * 5 / 8, available.height() * 3 / 4)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(primary));
    // Read after the window is exposed, as the window system or the minimum size may have changed
    // what was asked for.
    const QRect window = primary->geometry();
    ASSERT_NE(window.center(), available.center()) << "the test needs a window off the screen's middle";

    // Stays an invalid rectangle unless the step below runs, which is how the test notices that no
    // editor opened.
    QRect placed;
    QSize defaultSize;
    OrvelloTest::ModalDriver driver;
    // The step runs while the dialog is open, inside the editScheduledEvent() call below. It has
    // to be registered before that call, because the test cannot continue until the dialog is
    // closed.
    driver.then([&](QWidget *modal) {
        // Once the window system has it, at the size it keeps.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        QCoreApplication::processEvents();
        placed = modal->geometry();
        defaultSize = UndoDialog::defaultGeometry().size();
        // On a real X server, the screen as the user sees it.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Window id 0 makes grabWindow() take the whole screen, so the picture shows the
            // editor together with the window behind it.
            const QImage screen = primary->screen()->grabWindow(0).toImage();
            EXPECT_FALSE(OrvelloTest::isFlatColour(screen));
            QDir().mkpath(OrvelloTest::screenshotDirectory());
            EXPECT_TRUE(screen.save(
                QDir(OrvelloTest::screenshotDirectory()).filePath(QStringLiteral("event_editor_over_its_window.png"))));
        }
        // Ends the dialog without accepting it, which lets editScheduledEvent() return. The cast
        // expects the modal widget to be a QDialog.
        static_cast<QDialog *>(modal)->reject();
    });
    schedule->editScheduledEvent(int(eventId));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(placed.isValid()) << "the editor did not open";
    if (!available.contains(placed)) {
        // The offscreen platform's screen is smaller than the editor; the
        // test runs again on a real X server (shell_dialog_placement_test).
        GTEST_SKIP() << "a screen of " << available.width() << "x" << available.height()
                     << " cannot hold the editor of " << placed.width() << "x" << placed.height();
    }
    // QRect::center() rounds down, so matching centres can differ by one pixel. From x = 100 a
    // width of 500 has its centre at 349 and a width of 501 at 350, hence the tolerance of 1.
    const QPoint offset = placed.center() - window.center();
    EXPECT_LE(std::abs(offset.x()), 1) << placed.x() << "," << placed.width() << " over " << window.x() << ","
                                       << window.width();
    EXPECT_LE(std::abs(offset.y()), 1) << placed.y() << "," << placed.height() << " over " << window.y() << ","
                                       << window.height() << " (default height " << defaultSize.height() << ")";
    VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName());
}

// Sends each kind of view event for the arrays 1 to 7 and checks which views take it. Both created
// and edit events carry object id 4, which shows up again in the log lines.
TEST_F(MainWindows, ViewEventsGoOnlyToTheViewsThatTakeThem)
{
    struct EventCase
    {
        quint32 arrayId;
        QStringList created;
        QStringList editRequested;
    };
    // For arrays 3 and 4 Panorama hears of a created object before Schedule, the reverse of the
    // order in which array changes are routed. Edit requests are taken for arrays 5 and 6 only,
    // and only by Schedule.
    const EventCase cases[] = {
        {1, {}, {}},
        {2, {"panorama.onObjectCreated(2,4)"}, {}},
        {3, {"panorama.onObjectCreated(3,4)", "schedule.onObjectCreated(3,4)"}, {}},
        {4, {"panorama.onObjectCreated(4,4)", "schedule.onObjectCreated(4,4)"}, {}},
        {5, {"schedule.onObjectCreated(5,4)"}, {"schedule.onObjectEditRequest(5,4)"}},
        {6, {"schedule.onObjectCreated(6,4)"}, {"schedule.onObjectEditRequest(6,4)"}},
        {7, {}, {}},
    };
    for (const EventCase &c : cases) {
        ViewCallLog::entries().clear();
        ObjectCreatedEvent created(c.arrayId, 4);
        // sendEvent() delivers before it returns, so the log can be compared without processing
        // events.
        QCoreApplication::sendEvent(&app(), &created);
        EXPECT_EQ(ViewCallLog::entries(), c.created) << c.arrayId;
        // Cleared between the two events, or the lines of the created event would count against
        // the edit request.
        ViewCallLog::entries().clear();
        ObjectEditRequestEvent edit(c.arrayId, 4);
        QCoreApplication::sendEvent(&app(), &edit);
        EXPECT_EQ(ViewCallLog::entries(), c.editRequested) << c.arrayId;
    }
    ViewCallLog::entries().clear();
    KivOperations::MediaCommandEvent media;
    QCoreApplication::sendEvent(&app(), &media);
    EXPECT_EQ(ViewCallLog::entries(), QStringList{"schedule.onMediaCommand"});
}

// Access levels: what each user may open, and the tab icons a window made for
// them shows.
namespace {

// One access level and whether it may see the Preferences and Security commands. The name becomes
// part of the test's name, so it may hold only characters GoogleTest accepts there.
struct LevelCase
{
    const char *name;
    int level;
    bool preferences;
    bool security;
};

// Adds the parameter to the fixture, so each level runs with a location of its own and the
// fixture's helpers.
class Levels : public MainWindows, public ::testing::WithParamInterface<LevelCase>
{};

// QIcon has no comparison, so both icons are drawn at the same size and their pixels compared.
bool sameIcon(const QIcon &icon, const QString &path)
{
    return icon.pixmap(32, 32).toImage() == QIcon(path).pixmap(32, 32).toImage();
}

} // namespace

TEST_P(Levels, CommandsAndTabIconsFollowTheAccessLevel)
{
    const LevelCase &c = GetParam();
    // The account comes first and the gui is then given the same level, so that both agree before
    // anything is checked.
    logInWithNewAccount(c.level);
    gui().setAccessLevel(c.level);
    EXPECT_EQ(app().action(TalvikApp::PreferencesAction)->isVisible(), c.preferences);
    EXPECT_EQ(gui().securityAction()->isVisible(), c.security);
    // Casting to a reference throws when the view is of another class, which fails the test at
    // this line.
    EXPECT_EQ(dynamic_cast<ProjectsViewWidget &>(*gui().controllersView()).accessLevel(), c.level);
    EXPECT_EQ(dynamic_cast<OrvelloViewBase &>(*gui().scheduleView()).accessLevel(), c.level);
    const auto &overrideView = dynamic_cast<OverrideViewWidget &>(*gui().overrideView());
    // The Override page stays editable at each of the tested levels, including the ones that
    // restrict other pages.
    EXPECT_FALSE(gui().overrideView()->isReadOnly());
    EXPECT_TRUE(overrideView.editAction()->isVisible());
    EXPECT_TRUE(overrideView.editAction()->isEnabled());

    // Popped out after the level was set, because the icons checked here are those of a window
    // made for that level.
    KivWindow *window = popOut(1);
    ASSERT_NE(window, nullptr);
    OrvelloViewTabBar *tabs = gui().tabBar(window);
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(sameIcon(tabs->tab(tab)->icon, OrvelloViewTabBar::iconPath(tab, c.level))) << tab;
    // A locked icon does not lock the tab.
    tabs->selectTab(3);
    EXPECT_EQ(gui().windowViewKind(window), 3);
}

// Only level 2 loses Preferences, and Security is visible at all four. The last argument names
// each case after its level, so a failure reads "Nobody" and not an index.
INSTANTIATE_TEST_SUITE_P(Users, Levels,
                         ::testing::Values(LevelCase{"Admin", 0, true, true}, LevelCase{"Schedule", 1, true, true},
                                           LevelCase{"Override", 2, false, true}, LevelCase{"Nobody", 255, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MainWindowIcons, EveryIconResolves)
{
    ensureLaunched();
    // The undo and redo icons are listed with and without a slash after the "talvik:" prefix, as
    // both spellings have to resolve.
    QStringList paths{QStringLiteral("qnta:/icons/menu.svg"),
                      QStringLiteral("qnta:/icons/preferences.svg"),
                      QStringLiteral("qnta:/icons/help_questionmark.svg"),
                      QStringLiteral("qnta:/icons/view_more.svg"),
                      QStringLiteral("qnta:/icons/popout.svg"),
                      QStringLiteral("talvik:/talvik_widgets/icons/undo.svg"),
                      QStringLiteral("talvik:talvik_widgets/icons/undo.svg"),
                      QStringLiteral("talvik:/talvik_widgets/icons/redo.svg"),
                      QStringLiteral("talvik:talvik_widgets/icons/redo.svg")};
    for (int level : {255, 1, 2})
        for (int tab = 0; tab < 4; ++tab)
            paths.append(OrvelloViewTabBar::iconPath(tab, level));
    for (const QString &path : paths) {
        // Both checks are needed: an icon made from a file name need not be null when the file is
        // missing, and a file that exists need not give an icon.
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_FALSE(QIcon(path).isNull()) << path.toStdString();
    }
}

// Issues: an empty list shows nothing, a list that is open does not change
// size, and a double-click asks the views to open the object.
namespace {

// Gives each checked object the same problems, so a test decides what the list shows simply by
// reporting changes.
class FixedIssues : public AbstractIssueTracker
{
public:
    QStringList problems{QStringLiteral("The playlist is empty.")};

protected:
    void checkObject(const Archive::ObjectTag &tag) override
    {
        IssueEntry entry;
        entry.problems = problems;
        setIssue(tag.arrayId, tag.objectId, entry);
    }
    // Puts the object id into the title, so that the rows of two objects can be told apart.
    QString objectTitle(const Archive::ObjectTag &tag, const IssueEntry &) const override
    {
        return QStringLiteral("Playlist %1").arg(tag.objectId);
    }
};

// Reports one changed object as an array change does, then has the tracker check at once, so the
// list is up to date when this returns.
void reportChange(AbstractIssueTracker &tracker, quint32 arrayId, quint32 objectId)
{
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    Archive::ArrayObjectChange change;
    change.objectId = objectId;
    changes->insert(change);
    tracker.onArrayChanged(Archive::ArrayChangeSignal(0, arrayId, changes));
    tracker.updateNow();
}

} // namespace

TEST_F(MainWindows, TheIssuesListShowsIssuesOnlyKeepsItsSizeWhileOpenAndOpensTheObject)
{
    // Declared before the widget that points to it, so it is destroyed after it.
    FixedIssues tracker;
    IssuesWidgetBase widget(&tracker);
    widget.show();
    EXPECT_FALSE(widget.content()->isVisible());

    // Array 5 with object 7. The same two numbers have to come back in the edit request at the
    // end.
    reportChange(tracker, 5, 7);
    EXPECT_TRUE(widget.content()->isVisible());
    widget.adjustSize();
    // The size with one issue, measured while the list is open; the second issue must not change
    // it until the list is hidden.
    const QSize open = widget.listView()->sizeHint();
    reportChange(tracker, 5, 8);
    EXPECT_EQ(widget.listView()->sizeHint(), open);
    widget.hide();
    // Once hidden, the list may take its new size: two rows now need more height than one did.
    EXPECT_GT(widget.listView()->sizeHint().height(), open.height());
    widget.show();
    QCoreApplication::processEvents();

    ViewCallLog::entries().clear();
    const QModelIndex first = widget.listView()->model()->index(0, 0);
    const QPoint centre = widget.listView()->visualRect(first).center();
    // Item views receive mouse events on their viewport, so the click is sent there, in the
    // viewport's own coordinates.
    QTest::mouseDClick(widget.listView()->viewport(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    // The first row is object 7, reported first. Requests for array 5 go to Schedule alone, so
    // this is the only line in the log.
    EXPECT_EQ(ViewCallLog::entries(), QStringList{"schedule.onObjectEditRequest(5,7)"});
}

// One action object serves the toolbars of all windows, so they all open the same list widget.
TEST_F(MainWindows, TheIssuesActionIsInEveryWindowsToolbarAndOpensTheList)
{
    ASSERT_NE(gui().issuesAction(), nullptr);
    EXPECT_EQ(gui().issuesAction()->contentWidget(), gui().issuesWidget());
    EXPECT_EQ(gui().issuesAction()->text(), QStringLiteral("Show Issues..."));
    KivWindow *second = popOut(2);
    ASSERT_NE(second, nullptr);
    for (KivWindow *window : gui().windows()) {
        auto *toolbar = window->findChild<MainToolbar *>();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(toolbar->actions().contains(static_cast<QAction *>(gui().issuesAction())));
    }
}

// The menus: every command on the menu bar of each window, the toolbar menu in
// its own order, and every dialog reachable.
TEST_F(MainWindows, EveryWindowHasFileEditAndHelpMenusWithTheirCommands)
{
    ASSERT_NE(popOut(1), nullptr);
    // Writes a menu out as a list with "-" for each separator, so that order and grouping are
    // compared together.
    const auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    for (KivWindow *window : gui().windows()) {
        auto *bar = window->findChild<QMenuBar *>();
        ASSERT_NE(bar, nullptr);
        QStringList titles;
        for (QAction *menu : bar->actions())
            titles.append(menu->text());
        // Alt and the underlined letter open each menu.
        EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Help"}));
        EXPECT_EQ(texts(window->findChild<QMenu *>(QStringLiteral("FileMenu"))),
                  (QStringList{"New Location...", "Open Location...", "Save Location", "Save Location As New...",
                               "Close Location", "-", "&Recent Locations", "-", "Exit"}));
        const QStringList edit = texts(window->findChild<QMenu *>(QStringLiteral("EditMenu")));
        // Only the last three entries are compared; what stands above them in the Edit menu is
        // left open here.
        EXPECT_EQ(edit.mid(edit.size() - 3), (QStringList{"Preferences...", "Security...", "Set Calendar Locale..."}));
        EXPECT_EQ(texts(window->findChild<QMenu *>(QStringLiteral("HelpMenu"))),
                  (QStringList{"Help", "Send Feedback", "About Orvello"}));
    }
    EXPECT_EQ(texts(gui().toolbarMenu()),
              (QStringList{"New Location...", "Open Location...", "Save Location", "Save Location As New...",
                           "Close Location", "-", "&Recent Locations", "-", "Set Calendar Locale...", "-",
                           "Preferences...", "Security...", "About Orvello", "Help", "Send Feedback", "-", "Exit"}));
    // Shortcuts are the platform's: Ctrl, never Command.
    EXPECT_EQ(app().action(TalvikApp::SaveAction)->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->shortcut().toString().startsWith(QStringLiteral("Ctrl")));
    EXPECT_EQ(app().action(TalvikApp::SaveAsAction)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

// Every command of the menus is written in one style, each word capitalised
// but for the small ones (the menus' own words and the panorama's
// commands, which the page's menus and tool bar show), the recent
// locations' placeholder among them.
TEST_F(MainWindows, EveryMenuCommandIsWrittenInTitleCase)
{
    // Emptied so that the recent menu shows its placeholder, whose wording is checked as well.
    app().getRecentFiles()->clear();
    static const QStringList smallWords{"a",  "an", "and", "as", "at",  "by", "for", "from",
                                        "in", "of", "on",  "or", "the", "to", "with"};
    // Returns the words that break the style, with "&" and "..." removed first. "Send to front"
    // would give "front", while "to" passes as a small word. A small word in first place is still
    // reported, because a command must begin with a capital.
    const auto lowerCaseWords = [](const QString &text) {
        QString plain = text;
        plain.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
        QStringList found;
        const QStringList words = plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &word = words[i];
            if (word[0].isLower() && (i == 0 || !smallWords.contains(word)))
                found.append(word);
        }
        return found;
    };
    QList<QMenu *> menus;
    KivWindow *window = gui().primaryWindow();
    for (const char *name : {"FileMenu", "EditMenu", "HelpMenu", "RecentMenu"})
        menus.append(window->findChild<QMenu *>(QLatin1String(name)));
    menus.append(gui().toolbarMenu());
    QList<QAction *> actions;
    for (QMenu *menu : menus) {
        ASSERT_NE(menu, nullptr);
        // Emitted by hand because the menus are never shown here, and the recent menu is filled
        // only by this signal.
        emit menu->aboutToShow(); // the recent locations fill theirs now
        actions += menu->actions();
    }
    actions += {PanoramaActions::snapToContent(),       PanoramaActions::snapToGrid(),
                PanoramaActions::indicateLockedItems(), PanoramaActions::cropToContents(),
                PanoramaActions::removeFromPanorama(),  PanoramaActions::sendToFront(),
                PanoramaActions::sendToBack()};
    QStringList seen;
    for (QAction *action : std::as_const(actions)) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        seen.append(action->text());
        EXPECT_TRUE(lowerCaseWords(action->text()).isEmpty()) << action->text().toStdString();
    }
    // Makes sure the placeholder really was among the texts; otherwise the loop could have passed
    // without it.
    EXPECT_TRUE(seen.contains(QStringLiteral("No Recent Locations"))) << seen.join(", ").toStdString();
}

// The recent locations, newest first, numbered; choosing one opens it.
TEST_F(MainWindows, TheRecentLocationsSubmenuOpensTheChosenLocation)
{
    // The list belongs to the process: the locations that the tests before
    // this one saved are still on it.
    app().getRecentFiles()->clear();
    OrvelloTest::TempDir folder;
    const QString first = folder.filePath(QStringLiteral("First & Last.ovl"));
    const QString second = folder.filePath(QStringLiteral("Second.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, first));
    ASSERT_TRUE(saveNewLocation(m_prompter, second));
    auto *recent = gui().primaryWindow()->findChild<QMenu *>(QStringLiteral("RecentMenu"));
    ASSERT_NE(recent, nullptr);
    // The submenu builds its entries when it is about to open, so without this signal it could
    // still hold an older list.
    emit recent->aboutToShow();
    QStringList texts;
    for (QAction *action : recent->actions())
        texts.append(action->text());
    // Second was saved last and so comes first. The "&" in the file name is doubled, or the menu
    // would take it for an access key and not show it.
    EXPECT_EQ(texts, (QStringList{"&1 Second.ovl", "&2 First && Last.ovl"}));
    recent->actions().at(1)->trigger();
    settle();
    // The canonical path is compared, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(app().getProjectPath(), QFileInfo(first).canonicalFilePath());
}

// The menu button's menu lists the recent locations as the File menu does:
// the user opens it, goes to Recent Locations and picks one.
TEST_F(MainWindows, TheMenuButtonsRecentLocationsOpenTheChosenLocation)
{
    app().getRecentFiles()->clear();
    OrvelloTest::TempDir folder;
    const QString first = folder.filePath(QStringLiteral("Pier.ovl"));
    const QString second = folder.filePath(QStringLiteral("Quay.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, first));
    ASSERT_TRUE(saveNewLocation(m_prompter, second));
    KivWindow *window = gui().primaryWindow();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *button = window->findChild<QToolButton *>(QStringLiteral("MenuButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    QStringList listed;
    bool picked = false;
    // The handlers are registered before the clicks that need them, because a click that opens a
    // menu does not return until the menu is closed. The outer one therefore sets up the inner one
    // before it clicks the submenu's entry.
    whenMenuOpens(QStringLiteral("ToolbarMenu"), [&](QMenu *menu) {
        QAction *recent = actionNamed(menu, QStringLiteral("&Recent Locations"));
        if (!recent || !recent->menu()) {
            ADD_FAILURE() << "the menu button's menu has no Recent Locations";
            // A failed step has to close the menus it leaves open, or the click that opened them
            // would never return.
            menu->close();
            return;
        }
        whenMenuOpens(QStringLiteral("RecentMenu"), [&](QMenu *submenu) {
            for (QAction *action : submenu->actions())
                listed.append(action->text());
            OrvelloTest::keepScreenshot(*window, QStringLiteral("menu_button_recent_locations"), window->size());
            // Pier was saved before Quay, so it is second in the list.
            QAction *pier = actionNamed(submenu, QStringLiteral("&2 Pier.ovl"));
            if (!pier) {
                submenu->close();
                menu->close();
                return;
            }
            // Tells a missing entry apart from a location that did not open: the assertion after
            // the click checks this flag first.
            picked = true;
            QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(pier).center());
        });
        menu->setActiveAction(recent);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(recent).center());
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(listed, (QStringList{"&1 Quay.ovl", "&2 Pier.ovl"}));
    ASSERT_TRUE(picked);
    // The open may still be running when the click returns, so the path is awaited and not read
    // once.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return app().getProjectPath() == QFileInfo(first).canonicalFilePath(); }))
        << app().getProjectPath().toStdString();
}

// The about box, opened from the menu button as a user opens it, lies inside
// the screen whatever its size (1024 x 768 too, where 700 x 800 does not fit)
// and closes from its own Close button.
TEST_F(MainWindows, TheAboutBoxFitsTheScreenAndItsCloseButtonClosesIt)
{
    KivWindow *window = gui().primaryWindow();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *button = window->findChild<QToolButton *>(QStringLiteral("MenuButton"));
    ASSERT_NE(button, nullptr);

    OrvelloTest::ModalDriver driver;
    bool closedByButton = false;
    // A failed ASSERT in here leaves only this function. The test goes on, and closedByButton,
    // still false, reports the failure below.
    driver.then([&closedByButton](QWidget *modal) {
        // Whatever fails below, the box does not stay open over the next tests.
        const auto closeLeftOpen = qScopeGuard([box = QPointer<QWidget>(modal)] {
            if (box && box->isVisible())
                box->close();
        });
        ASSERT_EQ(modal->windowTitle(), QStringLiteral("About Orvello"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        const QRect screen = modal->screen()->availableGeometry();
        // The frame with title bar and borders must fit, not just the contents.
        EXPECT_TRUE(screen.contains(modal->frameGeometry()))
            << "the box " << modal->frameGeometry().width() << "x" << modal->frameGeometry().height() << " at "
            << modal->frameGeometry().x() << "," << modal->frameGeometry().y() << " on a screen of " << screen.width()
            << "x" << screen.height();
        QPushButton *close = nullptr;
        // The dialog may hold several button boxes, so the search goes through all of them and
        // accepts only a Close button that is visible.
        for (QDialogButtonBox *buttons : modal->findChildren<QDialogButtonBox *>())
            if (QPushButton *candidate = buttons->button(QDialogButtonBox::Close); candidate && candidate->isVisible())
                close = candidate;
        ASSERT_NE(close, nullptr) << "no Close button";
        EXPECT_EQ(QString(close->text()).remove(QLatin1Char('&')), QStringLiteral("Close"));
        const QRect onScreen(close->mapToGlobal(QPoint(0, 0)), close->size());
        EXPECT_TRUE(screen.contains(onScreen));
        // A button can be on the screen and still be cut off by the dialog's own edge, so its
        // place inside the dialog is checked separately.
        EXPECT_TRUE(modal->rect().contains(QRect(close->mapTo(modal, QPoint(0, 0)), close->size())));
        OrvelloTest::keepScreenshot(*modal, QStringLiteral("about_box_on_its_screen"), modal->size());
        // Set before the click, which closes the dialog while this function is still running.
        closedByButton = true;
        QTest::mouseClick(close, Qt::LeftButton);
    });
    whenMenuOpens(QStringLiteral("ToolbarMenu"), [](QMenu *menu) {
        // While the menu is open its entries carry their access keys.
        QAction *about = app().action(TalvikApp::AboutAction);
        if (!menu->actions().contains(about)) {
            ADD_FAILURE() << "no About in the menu button's menu";
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits until the step has been used and no dialog is open any more; a step still pending
    // would mean the about box never appeared.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0u && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(closedByButton);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
}

// The override page is loaded neither while the program starts nor at the
// user's first switch to it: once the first window is on screen, while the
// user still looks at the Controllers page. The switches then show the
// loaded page in the window as it was, the same native window.
TEST(MainWindowsStart, TheOverridePageIsLoadedOnceTheWindowShowsAndBeforeTheFirstSwitch)
{
    // Asks the instance directly, because gui() needs a launched application. The fixture is not
    // used for the same reason: it would launch and open a location before the first check.
    if (OrvelloGui::instance())
        GTEST_SKIP() << "needs a process of its own, whose views were never shown";
    OrvelloTest::ScriptedPrompter prompter;
    ensureLaunched();
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    auto *overrideView = qobject_cast<OverrideViewWidget *>(gui().view(overrideViewKind));
    ASSERT_NE(overrideView, nullptr);
    QQuickWidget *page = overrideView->page();
    EXPECT_EQ(page->rootObject(), nullptr) << "the start waited for the page";
    // Counts status changes of the page, so a reload can be noticed even if it ends with the page
    // looking the same.
    QSignalSpy loads(page, &QQuickWidget::statusChanged);

    ASSERT_TRUE(app().newProject());
    // Takes the place of the fixture's TearDown(), also when an ASSERT leaves the test early.
    auto cleanUp = qScopeGuard([] { closeLocation(); });
    KivWindow *window = gui().primaryWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return page->rootObject() != nullptr; }))
        << "the page was not loaded ahead";
    EXPECT_EQ(gui().windowViewKind(window), int(controllersViewKind));
    EXPECT_FALSE(overrideView->isVisible());
    EXPECT_EQ(overrideView->parentWidget(), nullptr) << "a window holds the page it does not show";
    // Kept to compare identity: a page loaded a second time would have a different root object.
    const QQuickItem *loaded = page->rootObject();
    // Drops the changes of the load ahead, so that whatever is counted from here on comes from a
    // switch.
    loads.clear();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Qt gives a window a new native id when it has to recreate it, for instance for another
    // surface type. An unchanged id and a raster surface show that taking in the page did not
    // cause that.
    const WId native = window->winId();
    // Two rounds, because the first switch to a page and a return to it can behave differently.
    for (const char *shot : {"override_first_switch", "override_second_switch"}) {
        SCOPED_TRACE(shot);
        QTest::keyClick(window, Qt::Key_F4);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return gui().windowViewKind(window) == int(overrideViewKind); }));
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->rootObject(), loaded);
        EXPECT_TRUE(loads.isEmpty()) << "the switch loaded the page";
        EXPECT_EQ(window->winId(), native) << "the window was made anew";
        EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
        OrvelloTest::keepScreenshot(*window, QString::fromLatin1(shot), window->size());
        // F4 shows Override and F1 goes back to Controllers, so that the second round starts from
        // the same page as the first.
        QTest::keyClick(window, Qt::Key_F1);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return gui().windowViewKind(window) == int(controllersViewKind); }));
    }
    EXPECT_EQ(window->winId(), native);
}

TEST_F(MainWindows, TheMenusReachEveryDialog)
{
    // A command, how to trigger it, and the class of the dialog it should open. "QDialog" stands
    // for any modal widget, as the check below accepts whatever was seen for it.
    struct DialogCase
    {
        const char *name;
        std::function<void()> trigger;
        const char *className;
    };
    const DialogCase cases[] = {
        {"Security", [] { gui().securityAction()->trigger(); }, "EditUsersDialog"},
        {"Feedback", [] { gui().feedbackAction()->trigger(); }, "FeedbackWidget"},
        {"About", [] { app().action(TalvikApp::AboutAction)->trigger(); }, "QDialog"},
        {"CalendarLocale", [] { gui().calendarLocaleAction()->trigger(); }, "QDialog"},
    };
    // A location is open: its calendar locale can be set.
    EXPECT_TRUE(gui().calendarLocaleAction()->isEnabled());
    for (const DialogCase &c : cases) {
        QString seen;
        OrvelloTest::ModalDriver driver;
        // Notes the class and closes the dialog at once; the trigger returns only after that, so
        // the name is there when it is checked.
        driver.then([&seen](QWidget *modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        c.trigger();
        EXPECT_TRUE(seen.contains(QLatin1String(c.className)) || (seen.size() && !strcmp(c.className, "QDialog")))
            << c.name << " " << seen.toStdString();
    }

    int preferencesLevel = -1;
    // Replaces the function that shows the preferences, so the test learns which level it would
    // get without opening the dialog.
    OrvelloGui::setPreferencesDialogRunner([&preferencesLevel](int level, QWidget *) { preferencesLevel = level; });
    app().action(TalvikApp::PreferencesAction)->trigger();
    // 255 is the level that the access level cases call "Nobody".
    EXPECT_EQ(preferencesLevel, 255);
    // The runner is set for the whole process, so the real one has to be put back for later tests.
    OrvelloGui::setPreferencesDialogRunner(&OrvelloApp::runPreferencesDialog);
}

// A language switch renames the tabs, the titles and the menus of every
// window at once.
namespace {

class BracketTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const QByteArray owner(context);
        // Only these contexts are translated; for others the null string makes Qt go on to the
        // source text. The marked texts show which names really passed through translation again:
        // "&Help" turns into "<&Help>".
        if (owner == "QObject" || owner == "OrvelloGui" || owner == "OrvelloApp" || owner == "QUndoStack")
            return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
        return {};
    }
    // A QTranslator without a loaded file counts as empty, and Qt does not announce a language
    // change for an empty one. Without this override nothing would be renamed.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(MainWindows, ALanguageSwitchRenamesTabsTitlesAndMenusEverywhere)
{
    ASSERT_NE(popOut(2), nullptr);
    BracketTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Qt passes the language change on to the top-level windows as posted events, so they have to
    // be processed before the names are read.
    QCoreApplication::processEvents();
    for (KivWindow *window : gui().windows()) {
        OrvelloViewTabBar *tabs = gui().tabBar(window);
        EXPECT_EQ(tabs->tab(0)->text, QStringLiteral("<Controllers>"));
        EXPECT_EQ(tabs->tab(3)->text, QStringLiteral("<Override>"));
        // The view's name stands first in a title, so a translated title begins with the bracket.
        EXPECT_TRUE(plainTitle(window).startsWith(QLatin1Char('<'))) << plainTitle(window).toStdString();
        EXPECT_EQ(window->findChild<QMenu *>(QStringLiteral("HelpMenu"))->title(), QStringLiteral("<&Help>"));
    }
    EXPECT_TRUE(plainTitle(gui().primaryWindow()).endsWith(QStringLiteral("<[Primary Window]>")));
    EXPECT_EQ(gui().securityAction()->text(), QStringLiteral("<Security...>"));
    // The shared actions too, at once.
    EXPECT_TRUE(app().action(TalvikApp::AboutAction)->text().startsWith(QLatin1Char('<')))
        << app().action(TalvikApp::AboutAction)->text().toStdString();
    // Only the beginning is compared, because an undo text may go on with the name of the step.
    EXPECT_TRUE(UndoController::instance()->createUndoAction()->text().startsWith(QStringLiteral("<Undo")))
        << UndoController::instance()->createUndoAction()->text().toStdString();
    // Taken out before the object goes out of scope. The check after it shows that the plain names
    // return, so the switch works in both directions.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(gui().tabBar(gui().primaryWindow())->tab(0)->text, QStringLiteral("Controllers"));
}

TEST_F(MainWindows, TheDialogOverlayDimsTheOpenWindowsOnlyAndProgressReachesEveryWindow)
{
    KivWindow *first = popOut(1);
    ASSERT_NE(first, nullptr);
    gui().setDialogOverlayVisible(true);
    // isHidden() reads the overlay's own state. isVisible() would be false whenever the window
    // around it is not shown, and would say nothing about the overlay.
    for (KivWindow *window : gui().windows())
        EXPECT_FALSE(window->dialogOverlay()->isHidden());
    // Opened while the overlay is up: the setting applies to the windows that exist at the call
    // and is not handed on to a later one.
    KivWindow *later = popOut(2);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->dialogOverlay()->isHidden());
    gui().setDialogOverlayVisible(false);
    for (KivWindow *window : gui().windows())
        EXPECT_TRUE(window->dialogOverlay()->isHidden());

    ProgressHandler progress;
    initWindowProgressHandler(progress);
    // Stages are used in pairs: a position is set between pushStage() and popStage(), and the
    // stage is popped before the handler goes out of scope.
    progress.pushStage(4);
    progress.setPosition(2);
    progress.popStage();
}

// Each page fits the smallest screen the window is made for, in the primary
// window with its menus, view tabs and tool bar row.
TEST_F(MainWindows, EveryPageFitsA1024By768Screen)
{
    KivWindow *window = gui().primaryWindow();
    for (int kind = 0; kind < viewKindCount; ++kind) {
        gui().selectView(kind, window);
        // Lets the layout take in the page just selected, so that the minimum size read next
        // belongs to this page and not to the one before.
        settle();
        // Takes the larger value for each axis, as either one keeps the window from shrinking. A
        // hint of 900 x 500 with a set minimum of 800 x 600 gives 900 x 600.
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(least.width(), 1024) << "view " << kind;
        EXPECT_LE(least.height(), 768) << "view " << kind;
    }
    gui().selectView(controllersViewKind, window);
}

// Every icon the sources name under the look's search path is in a resource
// of the running application, once its windows and views are built.
TEST_F(MainWindows, EveryLookIconTheSourcesNameResolves)
{
    // Matches a complete quoted path such as "qnta:/icons/menu.svg" and captures it without the
    // quotes. A path put together from pieces in the code is not found this way.
    const QRegularExpression named(QStringLiteral("\"(qnta:/[A-Za-z0-9_/.]+\\.(?:svg|png))\""));
    // A set, so an icon named in several sources is checked once.
    std::set<QString> paths;
    QDirIterator sources(QStringLiteral(ORVELLO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = named.globalMatch(text); match.hasNext();)
            paths.insert(match.next().captured(1));
    }
    // Guards against a wrong source folder or a pattern that no longer matches: with no paths the
    // loop below would pass without checking anything.
    ASSERT_GT(paths.size(), 20u) << "the source scan found too little to be right";
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// Everything undone brings the location back to what was saved: no "*" in
// the title, nothing to ask at Close; a redo marks it again. A change the
// history does not hold keeps the mark through any undo until the save, and
// so does a change whose history was dropped.
TEST_F(MainWindows, UndoingEverythingLeavesTheLocationUnmodified)
{
    UndoController &undo = *UndoController::instance();
    QUndoStack &stack = *undo.stack();
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    ASSERT_NE(metaData, nullptr);
    KivWindow *window = gui().primaryWindow();
    // Each reading also checks that the window's mark and the project's state agree, so a title
    // that lags behind fails at the step where it happens.
    const auto modified = [&] {
        EXPECT_EQ(window->isWindowModified(), app().project()->isModified());
        return app().project()->isModified();
    };
    ASSERT_FALSE(modified());

    // Pushing a command also carries it out. With two of them, one undo still leaves a difference
    // to the opened location and only the second brings it back.
    undo.push(new CreatePlaylistCommand(*metaData));
    undo.push(new CreatePlaylistCommand(*metaData));
    EXPECT_TRUE(modified());
    stack.undo();
    EXPECT_TRUE(modified()) << "one edit is still done";
    stack.undo();
    EXPECT_FALSE(modified()) << "back at the opened location";
    stack.redo();
    EXPECT_TRUE(modified());

    // Saved with one edit done: undoing it changes the saved location,
    // redoing it comes back to it.
    OrvelloTest::TempDir folder;
    // Saving moves the clean point to where the history stands, here with one edit done. From now
    // on an undo leads away from the saved state and a redo back to it.
    m_prompter.answerSaveFile(folder.path() + QStringLiteral("/Hall.ovl"));
    ASSERT_TRUE(app().saveProject());
    EXPECT_FALSE(modified());
    stack.undo();
    EXPECT_TRUE(modified());
    stack.redo();
    EXPECT_FALSE(modified());

    // A change outside the history stays until the save.
    stack.undo();
    // Marked while the edit is undone, so that the redo below reaches the saved point of the
    // history again. The location must still count as modified, because the history knows nothing
    // of this change.
    OrvelloApp::markLocationModified();
    stack.redo();
    EXPECT_TRUE(modified());
    m_prompter.answerSaveFile(folder.path() + QStringLiteral("/Hall.ovl"));
    ASSERT_TRUE(app().saveProject());
    EXPECT_FALSE(modified());

    // An edit whose history is dropped afterwards stays unsaved.
    undo.push(new CreatePlaylistCommand(*metaData));
    // Clears the history by its event. Sending only this event type right away empties the stack
    // without handling whatever else is waiting.
    QCoreApplication::postEvent(&undo, new ClearUndoStackEvent);
    QCoreApplication::sendPostedEvents(&undo, ClearUndoStackEvent::type());
    EXPECT_EQ(stack.count(), 0);
    // An emptied undo stack counts as clean, so the location has to remember by itself that an
    // edit was made and not saved.
    EXPECT_TRUE(modified());
}

// A step undone or redone from another page shows the page it was made on
// first, so that the user sees what changes; from that page itself nothing
// moves. A step whose page is popped out raises that window instead.
TEST_F(MainWindows, UndoFromAnotherPageShowsThePageOfTheStepFirst)
{
    UndoController &undo = *UndoController::instance();
    QAction *undoAction = undo.createUndoAction();
    QAction *redoAction = undo.createRedoAction();
    ASSERT_TRUE(undoAction && redoAction);
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    ASSERT_NE(metaData, nullptr);
    KivWindow *primary = gui().primaryWindow();
    auto *tabs = gui().tabBar(primary);
    constexpr int schedule = 2;
    constexpr int controllers = 0;
    constexpr int panorama = 1;
    // Counts by walking the archive itself, so it shows whether the step really ran and not only
    // whether the page changed.
    const auto playlists = [] {
        int count = 0;
        for (Archive::ArrayHandle array = Archive::getArray(Kiv::Playlist::arrayId); array.next();)
            ++count;
        return count;
    };

    tabs->selectTab(schedule);
    ASSERT_EQ(gui().windowViewKind(primary), schedule);
    // The location may already hold playlists, so the later counts are compared with this one.
    const auto before = playlists();
    // Made while Schedule is the shown page, which is the page that undo and redo must bring back.
    undo.push(new CreatePlaylistCommand(*metaData));
    ASSERT_EQ(playlists(), before + 1);

    tabs->selectTab(controllers);
    undoAction->trigger();
    EXPECT_EQ(gui().windowViewKind(primary), schedule);
    EXPECT_EQ(playlists(), before);
    // Panorama this time, so that redo starts from a different page than undo did and the return
    // to Schedule cannot be a leftover.
    tabs->selectTab(panorama);
    redoAction->trigger();
    EXPECT_EQ(gui().windowViewKind(primary), schedule);
    EXPECT_EQ(playlists(), before + 1);
    // Undone where it was made: the page stays.
    undoAction->trigger();
    EXPECT_EQ(gui().windowViewKind(primary), schedule);
    // Leaves the step done, so that there is something to undo once the page has its own window.
    redoAction->trigger();

    // The page in a window of its own: that window comes forward, the
    // primary keeps its page.
    tabs->selectTab(controllers);
    // The primary has to leave Schedule first, as a view sits in one window at a time.
    KivWindow *popped = popOut(schedule);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(gui().windowViewKind(primary), controllers);
    undoAction->trigger();
    EXPECT_EQ(playlists(), before);
    // Switching the primary to Schedule would take the view out of its own window, so here the
    // step must leave both windows on their pages.
    EXPECT_EQ(gui().windowViewKind(primary), controllers);
    EXPECT_EQ(gui().windowViewKind(popped), schedule);
}
