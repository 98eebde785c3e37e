// The windows of the program under a window manager, on the smallest screen
// it serves: each one comes up with its whole frame, title bar included,
// inside the screen. Run by tests/support/with-window-manager under
// xvfb-run; without a window manager (the other runs of this program) there
// is no frame to look at and the tests skip.
#include "shell_application.h"
#include "playlist_views/playlist_list_view.h"
#include "kiv/playlist.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "shell/gui/view_kinds.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/application_events.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "kiv/user.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_widgets/launch_dialog.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "application_framework/settings/versioned_settings.h"
#include "schedule/schedule_model.h"
#include "schedule_views/calendar.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include "talvik_widgets/input/segmented_control.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

std::string describe(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    const QRect screen = window->screen()->availableGeometry();
    return QStringLiteral("frame %1x%2 at %3,%4, inside at %5,%6, on %7x%8 at %9,%10")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(inside.x())
        .arg(inside.y())
        .arg(screen.width())
        .arg(screen.height())
        .arg(screen.x())
        .arg(screen.y())
        .toStdString();
}

// Framed by the window manager, and the frame on the screen.
bool framedInsideTheScreen(const QWidget *window)
{
    return window->frameGeometry() != window->geometry() &&
           window->screen()->availableGeometry().contains(window->frameGeometry());
}

// The whole screen, frames and all, as the user sees it.
void keepScreen(const QString &name)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_FALSE(screen.isNull());
    const QString folder = OrvelloTest::screenshotDirectory();
    QDir().mkpath(folder);
    EXPECT_TRUE(screen.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// Opens one modal window through `open` and hands it to `look` once the
// window manager has framed it inside the screen; the window is closed
// after, whatever `look` found, and no other modal window may come.
void lookAtTheModalOpenedBy(const std::function<void()> &open, const std::function<void(QWidget *)> &look)
{
    OrvelloTest::ModalDriver driver;
    bool seen = false;
    driver.then([&](QWidget *modal) {
        const auto closeIt = qScopeGuard([box = QPointer<QWidget>(modal)] {
            if (box && box->isVisible())
                OrvelloTest::ModalDriver::reject()(box);
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(modal); }, 10000)) << describe(modal);
        look(modal);
        seen = true;
    });
    open();
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0u && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(QLatin1Char('\n')).toStdString();
}

// The controls of the window that a user reaches with the pointer: whole on
// the screen, none cut by the window or the screen's edge. What lies off it
// is described.
QStringList controlsOffTheScreen(const QWidget *window)
{
    QStringList off;
    const QRect screen = window->screen()->availableGeometry();
    const QRect inside = window->geometry();
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisible() ||
            !(qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QComboBox *>(control) ||
              qobject_cast<const QAbstractSpinBox *>(control) || qobject_cast<const QLineEdit *>(control)))
            continue;
        if (qobject_cast<const QLineEdit *>(control) && control->parentWidget() &&
            (qobject_cast<const QAbstractSpinBox *>(control->parentWidget()) ||
             qobject_cast<const QComboBox *>(control->parentWidget())))
            continue;
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (!screen.contains(global) || !inside.contains(global))
            off << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                       .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())
                       .arg(global.x())
                       .arg(global.y())
                       .arg(global.width())
                       .arg(global.height());
    }
    return off;
}

// A weekly event with an end to its series and exceptions, playing a new
// playlist: the editor shows every one of its controls for it.
quint32 addWeeklyEvent(const QDate &date)
{
    return addEventPlayingANewPlaylist(date, QTime(12, 0), [&date](Scheduling::Event &event) {
        event.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x15));
        event.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeDate(date.addMonths(3)));
        event.addException(Scheduling::DateRange(date.addDays(7), date.addDays(7)));
        event.addException(Scheduling::DateRange(date.addDays(14), date.addDays(14)));
    });
}

// What of the event editor's panel a user cannot read or reach: a control
// whose text is cut, or that runs past the panel's edges (the panel scrolls
// up and down, never sideways). Each is described.
QStringList cutInThePanel(const ScheduleItemEditor *editor)
{
    QStringList cut;
    const ScheduleEditWidget *panel = editor->editWidget();
    const auto *scroll = editor->findChild<const QScrollArea *>();
    if (!scroll || scroll->widget() != panel)
        return {QStringLiteral("no panel in its scroll area")};
    const QWidget *viewport = scroll->viewport();
    const auto describeControl = [](const QWidget *control, const QString &why) {
        return QStringLiteral("%1 %2: %3")
            .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(), why);
    };
    // The exception list's buttons, which its header would otherwise hide
    // when they find no room.
    for (const char *name : {"addExceptionButton", "removeExceptionButton"}) {
        const auto *button = panel->findChild<const QWidget *>(QString::fromLatin1(name));
        if (!button || !button->isVisibleTo(panel))
            cut << QStringLiteral("%1 is not shown").arg(QString::fromLatin1(name));
    }
    for (const QWidget *control : panel->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(panel))
            continue;
        const bool inField =
            control->parentWidget() && (qobject_cast<const QAbstractSpinBox *>(control->parentWidget()) ||
                                        qobject_cast<const QComboBox *>(control->parentWidget()));
        if (inField)
            continue;
        int needs = 0;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            text = label->text();
            needs = label->sizeHint().width();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
            text = button->text();
            needs = button->sizeHint().width();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
            // Any of its items may be the one shown: room for the widest,
            // as a field of the same font measures it afresh (the field
            // keeps the measure of its first texts).
            QComboBox probe;
            probe.setFont(combo->font());
            for (int i = 0; i < combo->count(); ++i) {
                probe.addItem(combo->itemText(i));
                if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) >
                    combo->fontMetrics().horizontalAdvance(text))
                    text = combo->itemText(i);
            }
            needs = probe.sizeHint().width();
        } else if (const auto *segments = qobject_cast<const Talvik::SegmentedControl *>(control)) {
            const QFontMetricsF metrics(segments->font());
            for (const Talvik::SegmentedControl::Segment &segment : segments->segments()) {
                if (segment.width < metrics.horizontalAdvance(segment.text) + 8)
                    cut << describeControl(
                        control,
                        QStringLiteral("\"%1\" in a segment of %2 pixels").arg(segment.text).arg(segment.width));
                if (segment.x + segment.width > segments->width() + 0.5)
                    cut << describeControl(control, QStringLiteral("\"%1\" past the control").arg(segment.text));
            }
        } else if (const auto *field = qobject_cast<const QAbstractSpinBox *>(control)) {
            text = field->text();
            needs = field->minimumSizeHint().width();
        } else {
            continue;
        }
        if (control->width() < needs)
            cut << describeControl(
                control,
                QStringLiteral("\"%1\" in %2 of the %3 pixels it needs").arg(text).arg(control->width()).arg(needs));
        // Inside every widget on its way up to the panel, and the panel's
        // shown width.
        const QRect inPanel(control->mapTo(panel, QPoint(0, 0)), control->size());
        for (const QWidget *parent = control->parentWidget(); parent && parent != panel;
             parent = parent->parentWidget()) {
            const QRect parentInPanel(parent->mapTo(panel, QPoint(0, 0)), parent->size());
            if (inPanel.left() < parentInPanel.left() || inPanel.right() > parentInPanel.right()) {
                cut << describeControl(
                    control, QStringLiteral("runs past %1 %2")
                                 .arg(QString::fromLatin1(parent->metaObject()->className()), parent->objectName()));
                break;
            }
        }
        const QRect inViewport(control->mapTo(viewport, QPoint(0, 0)), control->size());
        if (inViewport.left() < 0 || inViewport.right() >= viewport->width())
            cut << describeControl(control, QStringLiteral("%1 to %2 beside the panel's %3 pixels")
                                                .arg(inViewport.left())
                                                .arg(inViewport.right())
                                                .arg(viewport->width()));
    }
    if (panel->width() > viewport->width())
        cut << QStringLiteral("the panel is %1 pixels wide in a view of %2").arg(panel->width()).arg(viewport->width());
    return cut;
}

class UnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("ORVELLO_WINDOW_MANAGER").isEmpty())
            GTEST_SKIP() << "needs a window manager: run through tests/support/with-window-manager";
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
        window = OrvelloGui::instance()->primaryWindow();
        ASSERT_NE(window, nullptr);
        window->showMaximized();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        if (!window)
            return;
        closeLocation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    KivWindow *window = nullptr;

    // The Schedule page showing the week of a weekly event added on the day
    // (see addWeeklyEvent); null members where it could not be shown.
    struct ShownEvent
    {
        ScheduleViewWidget *schedule = nullptr;
        ScheduleColumnView *view = nullptr;
        quint32 eventId = Archive::noObjectId;

        // Where a double click opens the event, while it is drawn.
        std::optional<QPoint> centre() const
        {
            for (const ScheduleModelItem &item : schedule->calendar()->model()->items())
                if (item.getEventId() == eventId && item.rect.isValid())
                    return item.rect.center();
            return std::nullopt;
        }
    };
    ShownEvent showWeeklyEvent(const QDate &day)
    {
        ShownEvent shown;
        OrvelloGui &gui = *OrvelloGui::instance();
        gui.tabBar(window)->selectTab(scheduleViewKind);
        shown.schedule = dynamic_cast<ScheduleViewWidget *>(gui.scheduleView());
        if (!shown.schedule)
            return {};
        shown.eventId = addWeeklyEvent(day);
        if (shown.eventId == Archive::noObjectId)
            return {};
        shown.schedule->setDate(day);
        shown.view = shown.schedule->calendar()->columnView();
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return shown.view->isVisible(); }));
        return shown;
    }
};

// The help window (the page shown by the program itself, as on a desktop
// without a browser) opened from a maximised main window.
TEST_F(UnderAWindowManager, TheHelpWindowOpensWithItsTitleBarOnTheScreen)
{
    QAction *help = app().action(TalvikApp::HelpAction);
    ASSERT_NE(help, nullptr);
    help->trigger();
    QPointer<QWidget> shown;
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("HelpWindow") && widget->isVisible())
                shown = widget;
        return !shown.isNull();
    }));
    const auto closeIt = qScopeGuard([&] {
        if (shown)
            shown->close();
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(shown); }, 10000)) << describe(shown);
    keepScreen(QStringLiteral("help_window_under_a_window_manager"));
}

// The about box, modal over the same window.
TEST_F(UnderAWindowManager, TheAboutBoxOpensWithItsTitleBarOnTheScreen)
{
    QAction *about = app().action(TalvikApp::AboutAction);
    ASSERT_NE(about, nullptr);
    lookAtTheModalOpenedBy([about] { about->trigger(); },
                           [](QWidget *) { keepScreen(QStringLiteral("about_box_under_a_window_manager")); });
}

// The Calendar Locale dialog, asked for from the menu in each language the
// program ships: its frame on the screen and every one of its controls
// within reach.
TEST_F(UnderAWindowManager, TheCalendarLocaleDialogFitsTheScreenInEveryLanguage)
{
    const auto english = qScopeGuard([] {
        app().setLanguage(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    });
    for (const char *language : {"en", "fr-FR", "ja-JP", "zh-CN"}) {
        SCOPED_TRACE(language);
        app().setLanguage(qstrcmp(language, "en") == 0 ? QString() : QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QAction *action = OrvelloGui::instance()->calendarLocaleAction();
        ASSERT_TRUE(action->isEnabled());
        lookAtTheModalOpenedBy(
            [action] { action->trigger(); },
            [&](QWidget *modal) {
                const QSize frame = modal->frameGeometry().size() - modal->size();
                EXPECT_LE(modal->minimumSizeHint().width() + frame.width(),
                          modal->screen()->availableGeometry().width());
                const QStringList off = controlsOffTheScreen(modal);
                EXPECT_TRUE(off.isEmpty()) << off.join(QLatin1Char('\n')).toStdString();
                keepScreen(QStringLiteral("calendar_locale_dialog_%1").arg(QString::fromLatin1(language)));
                // The zone's list, opened by its arrow, shows the longest names
                // whole, on the screen.
                auto *zones = modal->findChild<QComboBox *>(QStringLiteral("timeZoneEdit"));
                ASSERT_NE(zones, nullptr);
                QTest::mouseClick(zones, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(zones->width() - 8, zones->height() / 2));
                QAbstractItemView *list = zones->view();
                EXPECT_TRUE(OrvelloTest::waitUntil([&] { return list->isVisible(); }));
                EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
                EXPECT_TRUE(modal->screen()->availableGeometry().contains(
                    QRect(list->window()->mapToGlobal(QPoint(0, 0)), list->window()->size())));
                keepScreen(QStringLiteral("calendar_locale_zones_%1").arg(QString::fromLatin1(language)));
                zones->hidePopup();
            });
    }
}

// The event editor opened by a double click on its event, twice, and the
// playlist editor after it: each comes up over the main window (here
// maximised: the middle of the screen), framed on the screen, never at its
// corner, and no taller than the screen leaves room for.
TEST_F(UnderAWindowManager, TheEventAndPlaylistEditorsOpenOverTheirWindowFramedOnTheScreen)
{
    VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName());
    const auto forget = qScopeGuard(
        [] { VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName()); });
    const QDate day(2026, 6, 15);
    const ShownEvent shown = showWeeklyEvent(day);
    ASSERT_NE(shown.view, nullptr);
    ScheduleViewWidget *schedule = shown.schedule;
    ScheduleColumnView *view = shown.view;
    const auto centreOfEvent = [&shown] { return shown.centre(); };
    const QRect screen = window->screen()->availableGeometry();
    // Framed on the screen (once it has grown, for the event editor).
    const auto checkPlaced = [&](QWidget *modal, const QString &name) {
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(modal); }, 10000)) << describe(modal);
        const QRect frame = modal->frameGeometry();
        EXPECT_NE(frame.topLeft(), screen.topLeft()) << "at the screen's corner: " << describe(modal);
        const QPoint offset = frame.center() - window->frameGeometry().center();
        EXPECT_LE(std::abs(offset.x()), 40) << describe(modal);
        EXPECT_LE(std::abs(offset.y()), 40) << describe(modal);
        keepScreen(name);
    };
    const auto english = qScopeGuard([] {
        app().setLanguage(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    });
    for (const char *language : {"en", "fr-FR", "ja-JP", "zh-CN"}) {
        SCOPED_TRACE(language);
        app().setLanguage(qstrcmp(language, "en") == 0 ? QString() : QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        schedule->setDate(day);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first" : "second");
            const std::optional<QPoint> at = centreOfEvent();
            ASSERT_TRUE(at) << "the event is not shown";
            lookAtTheModalOpenedBy(
                [&] { QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, *at); },
                [&](QWidget *modal) {
                    // A weekly event's panel asks for more than the default
                    // height: the editor takes what the screen has rather than
                    // scroll beside empty screen, and its whole frame stays on
                    // the screen.
                    EXPECT_TRUE(OrvelloTest::waitUntil(
                        [&] { return modal->height() > UndoDialog::defaultGeometry().height() + 150; }, 10000))
                        << describe(modal);
                    // Reopened at the size the last one left, in another
                    // language too: its panel still shows each control whole.
                    auto *editor = modal->findChild<ScheduleItemEditor *>();
                    ASSERT_NE(editor, nullptr);
                    OrvelloTest::waitUntil([&] { return cutInThePanel(editor).isEmpty(); }, 3000);
                    const QStringList cut = cutInThePanel(editor);
                    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
                    modal->repaint();
                    checkPlaced(modal, QStringLiteral("event_editor_under_a_window_manager_%1_%2")
                                           .arg(QString::fromLatin1(language))
                                           .arg(round + 1));
                });
        }
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first playlist editor" : "second playlist editor");
            const auto event = Archive::getConstObject<Scheduling::Event>(shown.eventId);
            ASSERT_TRUE(event);
            lookAtTheModalOpenedBy([&] { schedule->editPlaylist(quint32(event->getDataObjectId())); },
                                   [&](QWidget *modal) {
                                       checkPlaced(modal, QStringLiteral("playlist_editor_under_a_window_manager_%1_%2")
                                                              .arg(QString::fromLatin1(language))
                                                              .arg(round + 1));
                                   });
        }
    }
}

// From the launch dialog, as a user opens a location with users: Open,
// the file, the user and Login... The password dialog comes in front with
// the keyboard focus in its field, so the password typed goes there.
TEST_F(UnderAWindowManager, ThePasswordFieldHasTheFocusWhenTheLoginComesFromTheLaunchDialog)
{
    OrvelloTest::TempDir temp;
    OrvelloTest::ScriptedPrompter prompter;
    const QString path = temp.filePath(QStringLiteral("guarded.ovl"));
    Kiv::User user;
    user.setName(QStringLiteral("Ana"));
    user.setAccessLevel(Kiv::User::Admin);
    user.setNumber(1);
    user.setPasswordHash(hashControllerPassword(QStringLiteral("ana")));
    const quint32 ana = OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    closeLocation();
    window = nullptr;

    OrvelloTest::ModalDriver driver;
    QString focused;
    bool active = false;
    driver
        .then([&](QWidget *modal) {
            ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            prompter.answerFiles({path});
            QTest::keyClick(modal, Qt::Key_O, Qt::ControlModifier);
        })
        .then([ana](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            login->usersTable()->setCurrentIndex(
                ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), ana));
            QTest::mouseClick(login->form().loginButton, Qt::LeftButton);
        })
        .then([&](QWidget *modal) {
            ASSERT_NE(qobject_cast<PasswordDialog *>(modal), nullptr) << modal->metaObject()->className();
            active = OrvelloTest::waitUntil([modal] { return QApplication::activeWindow() == modal; }, 10000);
            QWidget *focus = QApplication::focusWidget();
            focused = focus ? focus->objectName() : QString();
            keepScreen(QStringLiteral("password_from_the_launch_dialog_under_a_window_manager"));
            if (focus && active) {
                QTest::keyClicks(focus, QStringLiteral("ana"));
                QTest::keyClick(focus, Qt::Key_Return);
            } else {
                modal->close();
            }
        });
    QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0 && !app().isBusy(); }, 60000));
    EXPECT_TRUE(active) << "the password dialog is not the active window";
    EXPECT_EQ(focused, QStringLiteral("passwordEdit"));
    EXPECT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 20000));
    EXPECT_EQ(app().currentUserId(), qint32(ana));
    if (app().launchDialog())
        app().launchDialog()->reject();
    window = OrvelloGui::instance()->primaryWindow();
}

// A playlist editor opened from the Schedule page's list, as the user opens
// it (the row chosen, Return), comes up over its main window with its frame
// on the screen; the second one too, after the first was closed, and one
// asked for from another page, while the Schedule page is in no window.
TEST_F(UnderAWindowManager, EachPlaylistEditorOpensOverItsWindowWithItsTitleBarOnTheScreen)
{
    OrvelloGui &gui = *OrvelloGui::instance();
    gui.tabBar(window)->selectTab(scheduleViewKind);
    QCoreApplication::processEvents();
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui.scheduleView());
    ASSERT_NE(schedule, nullptr);
    PlaylistView *list = schedule->playlistPanel()->view();
    ASSERT_NE(list, nullptr);
    list->newPlaylist();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return list->model() && list->model()->rowCount() == 1; }));
    const QModelIndex row = list->model()->index(0, 0);
    const quint32 playlistId = row.data(257).toUInt();

    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        const auto lookAtTheEditor = [&](QWidget *modal) {
            // Over the window it belongs to: centred on it, where it fits.
            const QPoint offset = modal->frameGeometry().center() - window->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 40) << describe(modal) << "; its window " << describe(window);
            keepScreen(QStringLiteral("playlist_editor_%1_under_a_window_manager").arg(opening));
        };
        if (opening == 1) {
            gui.tabBar(window)->selectTab(controllersViewKind);
            QCoreApplication::processEvents();
            ASSERT_FALSE(schedule->isVisible());
            lookAtTheModalOpenedBy(
                [&] {
                    QCoreApplication::postEvent(QCoreApplication::instance(),
                                                new ObjectEditRequestEvent(Kiv::Playlist::arrayId, playlistId));
                },
                lookAtTheEditor);
        } else {
            gui.tabBar(window)->selectTab(scheduleViewKind);
            QCoreApplication::processEvents();
            const QModelIndex shown = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shown).center());
            ASSERT_TRUE(list->selectionModel()->isSelected(shown));
            lookAtTheModalOpenedBy([&] { QTest::keyClick(list, Qt::Key_Return); }, lookAtTheEditor);
        }
    }
}

// An event editor asked for from another page (the issues list's link does
// so) while the Schedule page is in no window: it comes up over the window
// the user works in, not at the screen's corner, twice in a row.
TEST_F(UnderAWindowManager, AnEventEditorAskedForFromAnotherPageOpensOverTheWindow)
{
    VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName());
    const auto forget = qScopeGuard(
        [] { VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName()); });
    const quint32 eventId = addWeeklyEvent(QDate(2026, 6, 15));
    ASSERT_NE(eventId, Archive::noObjectId);
    OrvelloGui &gui = *OrvelloGui::instance();
    gui.tabBar(window)->selectTab(controllersViewKind);
    QCoreApplication::processEvents();
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui.scheduleView());
    ASSERT_NE(schedule, nullptr);
    ASSERT_FALSE(schedule->isVisible());
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        lookAtTheModalOpenedBy(
            [eventId] {
                QCoreApplication::postEvent(QCoreApplication::instance(),
                                            new ObjectEditRequestEvent(Scheduling::Event::arrayId, eventId));
            },
            [&](QWidget *modal) {
                const QPoint offset = modal->frameGeometry().center() - window->frameGeometry().center();
                EXPECT_LE(offset.manhattanLength(), 40) << describe(modal) << "; its window " << describe(window);
                keepScreen(QStringLiteral("event_editor_from_another_page_%1").arg(opening));
            });
    }
}

// The event editor as it first opens (no size remembered) over the main
// window, in each language the program ships: each of its panel's controls
// shows its whole text inside the panel, the recurrence field room for each
// of its kinds. Run on a 1024 and a 1366 pixel wide screen.
TEST_F(UnderAWindowManager, EveryEventEditorControlShowsWholeInsideItsPanelInEveryLanguage)
{
    const auto forget = [] {
        VersionedSettings::instance().removeGroup(QStringLiteral("Geometry/") + UndoDialog::geometryName());
    };
    const auto forgetAtEnd = qScopeGuard(forget);
    const QDate day(2026, 6, 15);
    const ShownEvent shown = showWeeklyEvent(day);
    ASSERT_NE(shown.view, nullptr);
    ScheduleViewWidget *schedule = shown.schedule;
    ScheduleColumnView *view = shown.view;
    const auto centreOfEvent = [&shown] { return shown.centre(); };
    const int screenWidth = window->screen()->geometry().width();
    const auto english = qScopeGuard([] {
        app().setLanguage(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    });
    for (const char *language : {"en", "fr-FR", "ja-JP", "zh-CN"}) {
        SCOPED_TRACE(language);
        app().setLanguage(qstrcmp(language, "en") == 0 ? QString() : QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        forget();
        schedule->setDate(day);
        const std::optional<QPoint> at = centreOfEvent();
        ASSERT_TRUE(at) << "the event is not shown";
        lookAtTheModalOpenedBy(
            [&] { QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, *at); },
            [&](QWidget *modal) {
                auto *editor = modal->findChild<ScheduleItemEditor *>();
                ASSERT_NE(editor, nullptr);
                ASSERT_NE(editor->findChild<QComboBox *>(QStringLiteral("recurrenceTypeEdit")), nullptr);
                OrvelloTest::waitUntil([&] { return cutInThePanel(editor).isEmpty(); }, 3000);
                const QStringList cut = cutInThePanel(editor);
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
                // What the checks saw, painted before the screen is read.
                modal->repaint();
                keepScreen(
                    QStringLiteral("event_editor_fit_%1_%2").arg(QString::fromLatin1(language)).arg(screenWidth));
            });
    }
}

} // namespace
