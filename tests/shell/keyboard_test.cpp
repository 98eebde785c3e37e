// Keys through the real main window: the panorama page steps its tabs with
// the keys every tabbed view uses and nothing else in the window takes them,
// the link buttons of the pages act on Return and Enter, and the launch
// dialog comes back fitted to the screen from a stored place that is not.
#include "shell_application.h"

#include "application_framework/settings/versioned_settings.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/view_states.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_view_widget.h"
#include "playlist_views/playlist_list_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/view_kinds.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_widgets/launch_dialog.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include "controllers_views/controller_model.h"
#include "controllers_views/projects_view_widget.h"
#include "controller_network/messages/session_messages.h"
#include "shell_views_kit/node_login_widget.h"
#include "application_framework/gui/password/password_widget.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/tab_stops.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"
#include "edit_commands/project_commands.h"
#include "forvane/output/controller.h"
#include "media_sync/media/media_metadata_provider.h"
#include "talvik_core/archive/undo_controller.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHostAddress>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <optional>
#include <vector>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

std::string focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                 : std::string("nothing");
}

class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
        window = gui().primaryWindow();
        ASSERT_NE(window, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        Talvik::Popover::closeAll();
        closeLocation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Shows the page as the user does, with its key.
    void showPage(Qt::Key key, int kind)
    {
        QTest::keyClick(window, key);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return gui().currentView() == kind; }));
    }

    static quint32 addPanorama(int number)
    {
        Kiv::Panorama panorama(number, QString());
        panorama.setSize(QSize(1920, 1080));
        return OrvelloTest::commitRecord(Kiv::Panorama::arrayId, panorama);
    }
    static qint32 currentTab()
    {
        return Archive::ConstObjectPtr<Kiv::PanoramaViewState>(
                   Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId))
            ->getCurrentTabId();
    }

    QToolButton *buttonFor(const QAction *action) const
    {
        for (QToolButton *button : window->findChildren<QToolButton *>())
            if (button->defaultAction() == action && button->isVisible())
                return button;
        return nullptr;
    }

    KivWindow *window = nullptr;
};

// Ctrl+Tab and Ctrl+Shift+Tab step the panorama tabs wherever the focus is
// on the page, the main window's page keys stay F1 to F4, and no other
// shortcut of the window is bound to the same keys (an ambiguous shortcut
// would do nothing at all).
TEST_F(Keyboard, CtrlTabAndCtrlShiftTabStepThePanoramaTabsInTheMainWindow)
{
    const quint32 a = addPanorama(1);
    const quint32 b = addPanorama(2);
    const quint32 c = addPanorama(3);
    {
        Archive::EditTransaction transaction(0);
        auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                           .as<Kiv::PanoramaViewState>();
        state.setTabIds({qint32(a), qint32(b), qint32(c)});
        state.setCurrentTabId(qint32(a));
        transaction.commit();
    }
    showPage(Qt::Key_F2, panoramaViewKind);
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);

    int sameKeys = 0;
    for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        const QKeySequence keys = shortcut->key();
        if (keys == Talvik::nextTabKeySequence() || keys == Talvik::previousTabKeySequence()) {
            ++sameKeys;
            EXPECT_TRUE(panorama->isAncestorOf(qobject_cast<QWidget *>(shortcut->parent())))
                << "a shortcut outside the panorama page on the tab keys";
        }
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously,
                         [keys] { ADD_FAILURE() << "ambiguous " << keys.toString().toStdString(); });
    }
    EXPECT_EQ(sameKeys, 2);
    for (const QAction *action : window->findChildren<QAction *>()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            EXPECT_NE(keys, Talvik::nextTabKeySequence()) << action->text().toStdString();
            EXPECT_NE(keys, Talvik::previousTabKeySequence()) << action->text().toStdString();
        }
    }

    PanoramaPlanView *plan = panorama->canvas()->planView();
    QAbstractItemView *library = panorama->findChild<QAbstractItemView *>(QStringLiteral("folderContentsView"));
    ASSERT_NE(library, nullptr);
    for (QWidget *focus : {static_cast<QWidget *>(plan), static_cast<QWidget *>(library)}) {
        SCOPED_TRACE(focus->metaObject()->className());
        focus->setFocus();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return focus->hasFocus(); })) << focusName();
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(currentTab(), qint32(b));
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(currentTab(), qint32(c));
        // What the keyboard sends for Ctrl+Shift+Tab.
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(currentTab(), qint32(b));
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(currentTab(), qint32(a));
        EXPECT_EQ(gui().currentView(), int(panoramaViewKind)) << "the window's page stays";
    }
    OrvelloTest::keepScreenshot(*window, QStringLiteral("keyboard_panorama_tabs"), window->size());

    // The page keys still switch pages from the panorama page.
    showPage(Qt::Key_F1, controllersViewKind);
    showPage(Qt::Key_F2, panoramaViewKind);
    EXPECT_EQ(currentTab(), qint32(a));
}

// Return and the keypad's Enter act on the pages' link buttons as Space
// does: a panel's action opens its dialog, a tool bar's popover action opens
// its popover.
TEST_F(Keyboard, ReturnAndEnterActOnThePagesLinkButtons)
{
    showPage(Qt::Key_F3, scheduleViewKind);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);

    QToolButton *newPlaylist = buttonFor(schedule->playlistPanel()->newAction());
    ASSERT_NE(newPlaylist, nullptr);
    EXPECT_EQ(newPlaylist->text(), QStringLiteral("New unscheduled playlist..."));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        QString opened;
        OrvelloTest::ModalDriver driver;
        // The editor is closed as its Cancel does: a key sent to it could
        // land in a field of its own that is still taking the focus.
        driver.then(
            OrvelloTest::ModalDriver::inspect([&opened](QWidget *modal) { opened = modal->metaObject()->className(); },
                                              OrvelloTest::ModalDriver::reject()));
        // The closed editor gives the activation back to the window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        newPlaylist->setFocus();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return newPlaylist->hasFocus(); })) << focusName();
        QTest::keyClick(newPlaylist, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(driver.pending(), 0u) << "the playlist editor opened";
        EXPECT_FALSE(opened.isEmpty());
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }

    Talvik::PopoverWidgetAction *range = schedule->rangeAction();
    QToolButton *rangeButton = buttonFor(range);
    ASSERT_NE(rangeButton, nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        Talvik::Popover::closeAll();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !range->contentWidget()->isVisible(); }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        rangeButton->setFocus();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return rangeButton->hasFocus(); })) << focusName();
        QTest::keyClick(rangeButton, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return range->contentWidget()->isVisible(); }))
            << "Remove events in range... opened its popover";
    }
    OrvelloTest::keepScreenshot(*window, QStringLiteral("keyboard_range_popover"), window->size());
}

// F1 to F4 show their pages wherever the focus is on a page: no control
// takes a page key for a meaning of its own (the Controllers table once took
// F2 to edit a cell).
TEST_F(Keyboard, ThePageKeysShowTheirPagesFromEveryControlOfEveryPage)
{
    const Qt::Key keys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4};
    for (int kind = 0; kind < 4; ++kind) {
        showPage(keys[kind], kind);
        QWidget *page = gui().view(kind);
        ASSERT_NE(page, nullptr);
        QList<QPointer<QWidget>> controls;
        for (QWidget *child : page->findChildren<QWidget *>())
            if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) &&
                !child->focusProxy())
                controls.append(child);
        ASSERT_FALSE(controls.isEmpty()) << "page " << kind;
        const int next = (kind + 1) % 4;
        int tried = 0;
        for (const QPointer<QWidget> &control : controls) {
            if (!control || !control->isVisible())
                continue;
            SCOPED_TRACE(testing::Message() << "page " << kind << ", " << control->metaObject()->className() << " "
                                            << control->objectName().toStdString() << ", F" << next + 1);
            control->setFocus(Qt::TabFocusReason);
            if (!OrvelloTest::waitUntil([&] { return control && control->hasFocus(); }, 2000))
                continue;
            ++tried;
            QTest::keyClick(control, keys[next]);
            EXPECT_TRUE(OrvelloTest::waitUntil([&] { return gui().currentView() == next; }, 5000))
                << "the key stayed with " << focusName();
            showPage(keys[kind], kind);
        }
        EXPECT_GT(tried, 0) << "no control of page " << kind << " took the focus";
    }
}

// Return (or the keypad's Enter) in the playlist editor's Name field ends the
// dialog as its default button would: a new or renamed playlist is saved
// under the typed name, an editor with nothing changed closes.
TEST_F(Keyboard, ReturnInThePlaylistEditorsNameSavesAndClosesTheDialog)
{
    showPage(Qt::Key_F3, scheduleViewKind);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    QToolButton *newPlaylist = buttonFor(schedule->playlistPanel()->newAction());
    ASSERT_NE(newPlaylist, nullptr);
    const auto namesStored = [] {
        QStringList names;
        for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getArray(Kiv::Playlist::arrayId)); it.advance();)
            names.append(it->getUserName());
        names.sort();
        return names;
    };
    // The editor of the playlist (a new one when none is given), its name
    // typed (replacing the old one when text is given) and the key pressed.
    const auto editAndPress = [&](std::optional<quint32> playlist, const QString &text, Qt::Key key) {
        bool closed = false;
        OrvelloTest::ModalDriver driver;
        driver.then([&](QWidget *modal) {
            // Whatever a check below found, the dialog ends, or its loop
            // would hold the test to its timeout. Past the question about
            // the edits, which Cancel would ask.
            const auto endIt = qScopeGuard([dialog = QPointer<QWidget>(modal)] {
                if (dialog && dialog->isVisible())
                    static_cast<QDialog *>(dialog.data())->done(QDialog::Rejected);
            });
            auto *name = modal->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
            ASSERT_NE(name, nullptr) << "no Name field";
            name->setFocus();
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return name->hasFocus(); })) << focusName();
            if (!text.isEmpty()) {
                name->selectAll();
                QTest::keyClicks(name, text);
            }
            QPointer<QWidget> dialog(modal);
            QTest::keyClick(name, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            closed = OrvelloTest::waitUntil([&] { return !dialog || !dialog->isVisible(); });
            if (!closed && dialog)
                OrvelloTest::keepScreenshot(*dialog, QStringLiteral("playlist_name_return_left_open"), dialog->size());
        });
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (playlist)
            schedule->editPlaylist(*playlist);
        else
            QTest::mouseClick(newPlaylist, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0u) << "no playlist editor opened";
        EXPECT_TRUE(closed) << "the key left the dialog open";
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    };

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        const QString name = key == Qt::Key_Return ? QStringLiteral("Evening") : QStringLiteral("Night");
        editAndPress(std::nullopt, name, key);
        EXPECT_TRUE(namesStored().contains(name)) << namesStored().join(", ").toStdString();
    }
    std::optional<quint32> evening;
    for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getArray(Kiv::Playlist::arrayId)); it.advance();)
        if (it->getUserName() == QStringLiteral("Evening"))
            evening = it->getObjectId();
    ASSERT_TRUE(evening.has_value());
    // Renamed, then opened and left as it is.
    editAndPress(*evening, QStringLiteral("Dusk"), Qt::Key_Return);
    EXPECT_EQ(namesStored(), (QStringList{"Dusk", "Night"}));
    editAndPress(*evening, QString(), Qt::Key_Return);
    EXPECT_EQ(namesStored(), (QStringList{"Dusk", "Night"}));
}

// The playlist editor of the real window, with a row of each kind: Tab and
// Shift+Tab step through its controls once each and every one of them shows
// the focus in the application's look; one screenshot per kind of control.
TEST_F(Keyboard, EveryTabStopOfThePlaylistEditorShowsTheFocusOnce)
{
    showPage(Qt::Key_F3, scheduleViewKind);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    Kiv::Playlist made(1, QStringLiteral("Evening"));
    Kiv::DelayPlayAction delay;
    delay.setDelay(1500);
    Kiv::IntensityPlayAction intensity;
    intensity.setLevel(40);
    Kiv::TimelinePlayAction timeline;
    timeline.setMode(Kiv::TimelinePlayAction::Start);
    timeline.setTimelineId(2);
    Kiv::TriggerPlayAction trigger;
    trigger.setTriggerId(quint32(-1));
    trigger.setName(QStringLiteral("Blackout"));
    for (const Kiv::PlayAction *action :
         std::initializer_list<const Kiv::PlayAction *>{&delay, &intensity, &timeline, &trigger, &intensity, &delay,
                                                        &timeline, &intensity, &delay, &delay, &intensity, &delay})
        made.insertPlayAction(*action, Kiv::Playlist::Main, Kiv::Playlist::notFound);
    const quint32 id = OrvelloTest::commitRecord(Kiv::Playlist::arrayId, made);

    std::vector<std::string> forward;
    std::vector<std::string> backward;
    std::vector<OrvelloTest::TabStop> stops;
    OrvelloTest::ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        ASSERT_NE(name, nullptr);
        stops = OrvelloTest::tabStops(name);
        std::set<std::string> kinds;
        for (const OrvelloTest::TabStop &stop : stops) {
            if (!stop.widget)
                continue;
            forward.push_back(stop.name);
            const std::string kind = stop.widget->metaObject()->className();
            if (!kinds.insert(kind).second)
                continue;
            stop.widget->setFocus(Qt::TabFocusReason);
            std::string file = "playlist_editor_focus_" + kind;
            std::replace(file.begin(), file.end(), ':', '_');
            OrvelloTest::keepScreenshot(*modal, QString::fromStdString(file), modal->size());
        }
        name->setFocus(Qt::TabFocusReason);
        for (std::size_t n = 0; n < stops.size(); ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (QWidget *focus = QApplication::focusWidget()) {
                std::string entry =
                    std::string(focus->metaObject()->className()) + " \"" + focus->objectName().toStdString() + "\"";
                if (auto *button = qobject_cast<QAbstractButton *>(focus))
                    entry += " \"" + button->text().toStdString() + "\"";
                backward.insert(backward.begin(), entry);
            }
        }
        static_cast<QDialog *>(modal)->done(QDialog::Rejected);
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    schedule->editPlaylist(id);
    ASSERT_EQ(driver.pending(), 0u) << "no playlist editor opened";
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();

    // The name, panorama, loop and properties, two fields or more per row,
    // then the action types.
    EXPECT_GE(stops.size(), 4u + 12u * 2u + 1u);
    for (const OrvelloTest::TabStop &stop : stops)
        EXPECT_TRUE(stop.showsFocus) << stop.name;
    EXPECT_EQ(backward, forward);
}

struct LaunchPlace
{
    const char *name;
    // The stored place and size, in parts of the available area.
    double x, y, width, height;
};

class LaunchDialogPlace : public ::testing::TestWithParam<LaunchPlace>
{
protected:
    void TearDown() override { closeLocation(); }
};

// The launch dialog stored on a screen that is gone, hanging over an edge
// or larger than the screen opens whole on the screen, in its middle, title
// bar included; its stored size is kept where it fits.
TEST_P(LaunchDialogPlace, TheLaunchDialogOpensFittedAndCentredOnTheScreen)
{
    const LaunchPlace &c = GetParam();
    ensureLaunched();
    VersionedSettings &settings = VersionedSettings::instance();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize stored(int(c.width * available.width()), int(c.height * available.height()));
    settings.setValue(
        QStringLiteral("Geometry/LaunchDialog/Position"),
        QPoint(available.x() + int(c.x * available.width()), available.y() + int(c.y * available.height())));
    settings.setValue(QStringLiteral("Geometry/LaunchDialog/Size"), stored);
    settings.setValue(QStringLiteral("Geometry/LaunchDialog/Maximised"), false);

    QRect whole;
    QSize size;
    QSize minimum;
    OrvelloTest::ModalDriver driver;
    driver.then([&](QWidget *modal) {
        ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr);
        const int titleBar = modal->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, modal);
        size = modal->size();
        minimum = modal->minimumSize();
        whole = QRect(modal->pos(), modal->size() + QSize(0, titleBar));
        // Where it opened is what changed: the whole screen, on a server
        // that has one.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!screen.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            screen.save(QDir(OrvelloTest::screenshotDirectory())
                            .filePath(QStringLiteral("keyboard_launch_dialog_%1.png").arg(QLatin1String(c.name))));
        }
        static_cast<QDialog *>(modal)->reject();
    });
    app().showLaunchDialog();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_TRUE(takeExitRequest());
    EXPECT_TRUE(available.contains(whole))
        << whole.x() << "," << whole.y() << " " << whole.width() << "x" << whole.height();
    EXPECT_LE(std::abs(whole.center().x() - available.center().x()), 1) << whole.center().x();
    EXPECT_LE(std::abs(whole.center().y() - available.center().y()), 1) << whole.center().y();
    if (c.width < 0.9 && c.height < 0.9) {
        EXPECT_EQ(size, stored.expandedTo(minimum));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LaunchDialogPlace,
                         ::testing::Values(LaunchPlace{"OnAScreenThatIsGone", -8.0, 7.0, 0.5, 0.5},
                                           LaunchPlace{"OverTheBottomRight", 0.7, 0.8, 0.5, 0.5},
                                           LaunchPlace{"LargerThanTheScreen", 0.1, 0.2, 1.6, 1.4},
                                           LaunchPlace{"WiderThanTheScreen", 0.0, 0.05, 1.3, 0.5}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A show of two controllers (records 1 and 2), as its own writer saves it:
// blank ones, or of kind 1 with the serials 0301 and 0302.
bool writeTwoControllerShow(const QString &path, bool withSerials)
{
    OrvelloTest::ProjectFileSpec spec;
    spec.header.revision = 3;
    spec.fill = [withSerials](uint32_t databaseId) {
        for (const quint32 id : {1u, 2u}) {
            Forvane::Controller controller;
            if (withSerials) {
                controller.setKind(1);
                controller.setSerialNumber(0, QStringLiteral("03%1").arg(id, 2, 10, QLatin1Char('0')));
            }
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, id, databaseId);
        }
    };
    return OrvelloTest::writeProjectFile(path, spec);
}

} // namespace

// Every Tab stop of the Controllers page, with a location that imports a
// show of two controllers, draws where the focus is.
TEST_F(Keyboard, EveryTabStopOfTheControllersPageShowsTheFocus)
{
    OrvelloTest::TempDir temp;
    const QString projectFile = temp.path() + QStringLiteral("/show.fvp");
    ASSERT_TRUE(writeTwoControllerShow(projectFile, false));
    auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
    ASSERT_TRUE(command->precheck());
    UndoController::instance()->push(command);
    showPage(Qt::Key_F1, controllersViewKind);
    auto *page = dynamic_cast<QWidget *>(gui().controllersView());
    ASSERT_NE(page, nullptr);
    const std::vector<OrvelloTest::TabStop> stops = OrvelloTest::tabStops(page->nextInFocusChain());
    EXPECT_GE(stops.size(), 4u);
    for (const OrvelloTest::TabStop &stop : stops)
        EXPECT_TRUE(stop.showsFocus) << stop.name;
}

// The same through the real window in each language, whose texts change
// the widths: the page without controllers, with two offline and with one
// of them online and asking for a login (a row selected or none), with the
// login overlay open, and logged in.
TEST_F(Keyboard, EveryTabStopOfTheControllersPageShowsTheFocusInEachLanguageAndState)
{
    OrvelloTest::TempDir temp;
    const QString projectFile = temp.path() + QStringLiteral("/show.fvp");
    ASSERT_TRUE(writeTwoControllerShow(projectFile, true));
    showPage(Qt::Key_F1, controllersViewKind);
    auto *page = dynamic_cast<ProjectsViewWidget *>(gui().controllersView());
    ASSERT_NE(page, nullptr);
    const auto check = [&](const char *state, QWidget *first) {
        SCOPED_TRACE(state);
        const std::vector<OrvelloTest::TabStop> stops = OrvelloTest::tabStops(first);
        EXPECT_GE(stops.size(), 2u);
        for (const OrvelloTest::TabStop &stop : stops)
            EXPECT_TRUE(stop.showsFocus) << stop.name;
    };
    const auto eachLanguage = [&](const char *state, const std::function<QWidget *()> &first) {
        for (const char *language : {"", "fr-FR", "ja-JP", "zh-CN"}) {
            SCOPED_TRACE(language);
            app().setLanguage(QString::fromLatin1(language));
            QCoreApplication::processEvents();
            check(state, first());
        }
        app().setLanguage(QString());
        QCoreApplication::processEvents();
    };
    QTableView *table = page->tableView();
    eachLanguage("no controllers", [&] { return page->nextInFocusChain(); });

    auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
    ASSERT_TRUE(command->precheck());
    UndoController::instance()->push(command);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return table->model()->rowCount() == 2; }));
    eachLanguage("offline", [&] { return static_cast<QWidget *>(table); });
    const auto selectFirst = [&] {
        table->selectionModel()->select(table->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return static_cast<QWidget *>(table);
    };
    eachLanguage("offline, a row selected", selectFirst);

    OrvelloTest::SimOptions options;
    options.serial = QStringLiteral("0301");
    options.sessionGroups = 0;
    options.grantedGroups = NetMessage::authenticatedGroup;
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.231"))));
    ControllerModel *model = page->controllerModel();
    ASSERT_TRUE(model->setData(model->index(0, ControllerModel::AddressColumn),
                               sim.address().toString() + ":" + QString::number(sim.port())));
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            return !model->index(0, ControllerModel::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool() &&
                   page->loginAction()->isEnabled();
        },
        10000));
    eachLanguage("online, asking for a login", [&] { return page->nextInFocusChain(); });
    eachLanguage("online, its row selected", selectFirst);
    eachLanguage("the login overlay open", [&] {
        selectFirst();
        page->loginAction()->trigger();
        return static_cast<QWidget *>(page->loginWidget()->userEdit());
    });

    // What the user sees of each kind of stop the page has: the overlay's
    // buttons, a tool button of the page's bar, the table's current cell in
    // a selected row.
    NodeLoginWidget *login = page->loginWidget();
    ASSERT_TRUE(login->isVisible());
    QTest::keyClick(login->userEdit(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), login->cancelButton()) << focusName();
    OrvelloTest::keepScreenshot(*window, QStringLiteral("controllers_focus_login_cancel"), window->size());
    // Past the panel's last field Tab goes round to its first, never to the
    // page under the veil.
    QTest::keyClick(login->cancelButton(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), login->userEdit()) << focusName();
    QTest::mouseClick(login->cancelButton(), Qt::LeftButton);
    for (int step = 0; step < 20 && !qobject_cast<QToolButton *>(QApplication::focusWidget()); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(qobject_cast<QToolButton *>(QApplication::focusWidget())) << focusName();
    OrvelloTest::keepScreenshot(*window, QStringLiteral("controllers_focus_tool_button"), window->size());
    selectFirst();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    for (int step = 0; step < 20 && !table->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus()) << focusName();
    OrvelloTest::keepScreenshot(*window, QStringLiteral("controllers_focus_selected_row"), window->size());

    selectFirst();
    page->loginAction()->trigger();
    ASSERT_TRUE(login->isVisible());
    QTest::keyClicks(login->userEdit(), QStringLiteral("admin"));
    QTest::keyClicks(login->passwordEdit()->lineEdit(), QStringLiteral("sesame"));
    QTest::keyClick(login->passwordEdit()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            return model->index(0, ControllerModel::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool();
        },
        10000));
    eachLanguage("logged in, its row selected", selectFirst);
}
