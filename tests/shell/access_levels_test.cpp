#include "shell_application.h"

#include "application_framework/gui/single_instance/single_instance.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/controller_sync_widget.h"
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/projects_view_widget.h"
#include "controllers_views/user_session.h"
#include "edit_commands/object_folder_commands.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "edit_commands/project_commands.h"
#include "media_sync/media/media_metadata_provider.h"
#include "forvane/object_folder.h"
#include "forvane/output/controller.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/user.h"
#include "media_library_views/media_library_widget.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_properties_widget.h"
#include "panorama_views/panorama_view_widget.h"
#include "panorama_views/project_contents_widget.h"
#include "playlist_views/override_view_widget.h"
#include "playlist_views/play_action_row.h"
#include "playlist_views/playlist_editor_widget.h"
#include "project_loading/forvane_project_watcher.h"
#include "schedule/event_instance.h"
#include "schedule/schedule_model.h"
#include "schedule_views/abstract_schedule_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/application_events.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/kiv_preferences.h"
#include "shell_dialogs/preferences_dialog.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_widgets/launch_dialog.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include "orvello_test/harbour_show.h"
#include "orvello_test/menus.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/wait_until.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDrag>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace ShellTest;
using OrvelloTest::ModalDriver;

namespace {

constexpr int admin = Kiv::User::Admin, scheduleLevel = Kiv::User::Schedule, overrideLevel = Kiv::User::Override,
              nobody = 255;

const char *levelName(int level)
{
    switch (level) {
    case admin: return "Admin";
    case scheduleLevel: return "Schedule";
    case overrideLevel: return "Override";
    default: return "no users";
    }
}

// Each control a user reaches, tried as the user tries it: whether it acted
// (made its edit, opened its dialog, is offered).
struct Control
{
    const char *name;
    // The levels the control serves.
    std::set<int> allowed;
    std::function<bool()> tryIt;
};

// A location as a user meets it, with one of each thing the pages edit: an
// imported project with a controller that has a serial number (so that its
// address can be edited), a panorama, a playlist with its event, and, but
// for the location without users, an account at each level. It is opened
// with the login of the level's user, typed as the user types it.
class AccessLevelsBase : public ::testing::Test
{
protected:
    using Users = std::map<int, quint32>;

    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    }
    void TearDown() override { closeLocation(); }

    std::vector<Control> controls();

    // The location saved as path, closed again; the ids of its users by level.
    Users makeLocation(const QString &path, bool withUsers)
    {
        Users users;
        const QString projectFile = m_temp.filePath(QStringLiteral("show.fv2"));
        if (!QFileInfo::exists(projectFile)) {
            EXPECT_TRUE(writeOneControllerProject(projectFile));
        }
        EXPECT_TRUE(app().newProject());
        auto *import = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
        EXPECT_TRUE(import->precheck());
        UndoController::instance()->push(import);
        EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
        // A new location has a panorama of its own; this one is open in a tab.
        const auto panoramas = Archive::getArrayObjectCount(Kiv::Panorama::arrayId);
        UndoController::instance()->push(new CreatePanoramaCommand(QSize(1920, 1080)));
        EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), panoramas + 1);
        EXPECT_NE(addEventPlayingANewPlaylist(), Archive::noObjectId);
        if (withUsers) {
            users[admin] = addUser("Ana", admin, 1);
            users[scheduleLevel] = addUser("Ben", scheduleLevel, 2);
            users[overrideLevel] = addUser("Cy", overrideLevel, 3);
        }
        m_prompter.answerSaveFile(path);
        EXPECT_TRUE(app().saveProject());
        closeLocation();
        return users;
    }

    static quint32 addUser(const char *name, int level, quint8 number)
    {
        Kiv::User user;
        user.setName(QString::fromLatin1(name));
        user.setAccessLevel(quint8(level));
        user.setNumber(number);
        user.setPasswordHash(hashControllerPassword(QString::fromLatin1(name).toLower()));
        return OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    }

    // The login of the level's user, queued on the driver as the user does
    // it: the user picked, Login, the password typed and Return. Nothing for
    // a location without users. The password is typed where the keyboard's
    // focus is, as the user types it, once the window system has made the
    // dialog the active window: a focus anywhere but in its field fails the
    // test there, and the dialog is cancelled rather than left waiting.
    static void queueLogin(ModalDriver &driver, const Users &users, int level)
    {
        if (level == nobody)
            return;
        const quint32 userId = users.at(level);
        const QString password = QString::fromLatin1(levelUserName(level)).toLower();
        driver
            .then([userId](QWidget *modal) {
                auto *login = qobject_cast<LoginUsersDialog *>(modal);
                ASSERT_NE(login, nullptr) << modal->metaObject()->className();
                const QModelIndex index = ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), userId);
                ASSERT_TRUE(index.isValid());
                login->usersTable()->setCurrentIndex(index);
                QTest::mouseClick(login->form().loginButton, Qt::LeftButton);
            })
            .then([password](QWidget *modal) {
                const QPointer<PasswordDialog> dialog = qobject_cast<PasswordDialog *>(modal);
                ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                const auto cancel = qScopeGuard([dialog] {
                    if (dialog && dialog->isVisible())
                        dialog->reject();
                });
                QLineEdit *field = static_cast<EnterPasswordWidget *>(dialog->passwordWidget())->form().passwordEdit;
                ASSERT_TRUE(OrvelloTest::waitUntil([dialog] {
                    return !dialog || QApplication::activeWindow() == dialog;
                })) << "the password dialog never became the active window";
                ASSERT_TRUE(dialog);
                QWidget *focus = QApplication::focusWidget();
                ASSERT_EQ(focus, field) << "the password dialog has the focus "
                                        << (focus ? focus->metaObject()->className() : "nowhere") << " "
                                        << (focus ? focus->objectName().toStdString() : std::string())
                                        << ", not in its password field";
                QTest::keyClicks(focus, password);
                QTest::keyClick(focus, Qt::Key_Return);
            });
    }

    void openAs(const QString &path, const Users &users, int level)
    {
        ModalDriver driver;
        queueLogin(driver, users, level);
        ASSERT_TRUE(app().openProjectFile(path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        ASSERT_EQ(app().currentAccessLevel(), level);
        showWindow();
    }

    // The primary window on screen and active, the history empty.
    void showWindow()
    {
        m_window = OrvelloGui::instance()->primaryWindow();
        ASSERT_NE(m_window, nullptr);
        m_window->resize(1280, 800);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        // What the open left queued reaches the pages before the user's
        // first gesture does.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        UndoController::instance()->clear();
    }

    // Each control tried in turn: it acts exactly when it serves the level,
    // and whatever it did is taken back before the next.
    void expectEachControlActsExactlyFor(int level)
    {
        for (const Control &control : controls()) {
            SCOPED_TRACE(testing::Message() << levelName(level) << ": " << control.name);
            const QString addressBefore = storedAddress();
            const auto projects = count(Kiv::Project::arrayId), panoramas = count(Kiv::Panorama::arrayId);
            const bool acted = control.tryIt();
            EXPECT_EQ(acted, control.allowed.count(level) == 1)
                << (acted ? "acted for a level it does not serve" : "refused a level it serves");
            // Whatever the control did, the next one starts from the same place.
            while (UndoController::instance()->stack()->canUndo())
                UndoController::instance()->stack()->undo();
            UndoController::instance()->clear();
            if (QLineEdit *editor = addressEditor())
                QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(storedAddress(), addressBefore);
            EXPECT_EQ(count(Kiv::Project::arrayId), projects);
            EXPECT_EQ(count(Kiv::Panorama::arrayId), panoramas);
        }
    }

    // The padlocks a level's user sees on the view tabs, written out: the
    // Controllers and Panorama pages are an Admin's, the Schedule page a
    // Schedule user's too, and the Override page is everyone's.
    static QString expectedBadge(int tab, int level)
    {
        const bool all = level == admin || level == nobody;
        const bool schedule = all || level == scheduleLevel;
        switch (tab) {
        case 0:
            return all ? QStringLiteral("qnta:/vendor_glyph.svg")
                       : QStringLiteral("qnta:/icons/vendor_glyph_locked.svg");
        case 1:
            return all ? QStringLiteral("qnta:/icons/tab_panorama.svg")
                       : QStringLiteral("qnta:/icons/tab_panorama_locked.svg");
        case 2:
            return schedule ? QStringLiteral("qnta:/icons/tab_schedule.svg")
                            : QStringLiteral("qnta:/icons/tab_schedule_locked.svg");
        default: return QStringLiteral("qnta:/icons/tab_control.svg");
        }
    }

    static bool sameIcon(const QIcon &icon, const QString &path)
    {
        return icon.pixmap(32, 32).toImage() == QIcon(path).pixmap(32, 32).toImage();
    }

    // A window popped out of the primary one, showing the view.
    static KivWindow *popOut(int kind)
    {
        OrvelloGui &gui = *OrvelloGui::instance();
        const auto before = gui.windows().size();
        emit gui.tabBar(gui.primaryWindow())->popOutRequested(kind);
        return gui.windows().size() == before + 1 ? gui.windows().back() : nullptr;
    }

    // Every window's tabs, and those of a window popped out now, show the
    // level's padlocks.
    static void expectBadgesFor(int level)
    {
        OrvelloGui &gui = *OrvelloGui::instance();
        EXPECT_NE(popOut(2), nullptr);
        for (KivWindow *window : gui.windows()) {
            OrvelloViewTabBar *tabs = gui.tabBar(window);
            ASSERT_NE(tabs, nullptr);
            for (int tab = 0; tab < 4; ++tab)
                EXPECT_TRUE(sameIcon(tabs->tab(tab)->icon, expectedBadge(tab, level)))
                    << levelName(level) << ": window " << gui.windowName(window).toStdString() << ", tab " << tab;
        }
    }

    static const char *levelUserName(int level)
    {
        switch (level) {
        case admin: return "Ana";
        case scheduleLevel: return "Ben";
        default: return "Cy";
        }
    }

    // Shows the page as the view tab does, and gives its widget.
    template<class W>
    W *page(int kind)
    {
        OrvelloGui::instance()->selectView(kind, m_window);
        auto *widget = m_window->findChild<W *>();
        if (widget) {
            EXPECT_TRUE(OrvelloTest::waitUntil([&] { return widget->isVisible(); })) << kind;
        }
        return widget;
    }

    ProjectsViewWidget *controllers() { return page<ProjectsViewWidget>(0); }

    QModelIndex addressCell()
    {
        QTableView *table = controllers()->tableView();
        const QModelIndex cell = table->model()->index(0, ControllerModel::AddressColumn);
        table->scrollTo(cell);
        return cell;
    }

    static QString storedAddress()
    {
        Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
        if (!projects.next())
            return QStringLiteral("<no project>");
        return static_cast<const Kiv::Project *>(projects.current().object())->getControllerAddress(3, 0);
    }

    // The editor the table opened on the Address cell, if any.
    QLineEdit *addressEditor()
    {
        QTableView *table = controllers()->tableView();
        for (QLineEdit *edit : table->viewport()->findChildren<QLineEdit *>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    bool typeIntoAddressEditor(const QString &text)
    {
        QLineEdit *editor = addressEditor();
        if (!editor)
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        return storedAddress() == text;
    }

    static std::size_t count(quint32 arrayId) { return Archive::getArrayObjectCount(arrayId); }
    static int overrideRows()
    {
        const auto *properties = Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId)
                                     .as<Kiv::OverrideProperties>();
        return properties ? properties->getRowCount() : -1;
    }

    // Whether Ctrl and the key on the target show its popover; closed again
    // for the next control.
    static bool ctrlKeyShows(QWidget *target, Qt::Key key, const std::function<bool()> &shown)
    {
        target->setFocus();
        QTest::keyClick(target, key, Qt::ControlModifier);
        const bool result = shown();
        Talvik::Popover::closeAll();
        return result;
    }

    // The schedule's list of playlists and the middle of its first row,
    // while it holds one.
    std::optional<std::pair<QAbstractItemView *, QPoint>> firstPlaylist()
    {
        auto *schedule = page<ScheduleViewWidget>(2);
        auto *list = schedule->findChild<QAbstractItemView *>(QStringLiteral("playlistView"));
        if (!list || list->model()->rowCount() == 0)
            return std::nullopt;
        return std::pair{list, list->visualRect(list->model()->index(0, 0)).center()};
    }

    // Whether a record of the array carries the name the user gave.
    template<class Record>
    static bool holdsNamed(const QString &name)
    {
        for (Archive::ArrayHandle records = Archive::getArray(Record::arrayId); records.next();) {
            if (static_cast<const Record *>(records.current().object())->getUserName() == name)
                return true;
        }
        return false;
    }

    // Modal dialogs a control opens are noted and closed.
    bool opensADialog(const std::function<void()> &gesture)
    {
        bool opened = false;
        {
            ModalDriver driver;
            driver.then([&opened](QWidget *modal) {
                opened = true;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            });
            gesture();
            QCoreApplication::processEvents();
        }
        return opened;
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
    KivWindow *m_window = nullptr;
};

// The location opened from the start, at each level.
class AccessLevels : public AccessLevelsBase, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        AccessLevelsBase::SetUp();
        m_path = m_temp.filePath(QStringLiteral("access.ovl"));
        m_users = makeLocation(m_path, GetParam() != nobody);
        ASSERT_FALSE(HasFailure());
        openAs(m_path, m_users, GetParam());
    }

    QString m_path;
    Users m_users;
};

} // namespace

std::vector<Control> AccessLevelsBase::controls()
{
    const std::set<int> everyone{admin, scheduleLevel, overrideLevel, nobody};
    const std::set<int> administrators{admin, nobody};
    const std::set<int> schedulers{admin, scheduleLevel, nobody};
    return {
        {"Controllers: a double-click on an Address, typing and Return", administrators,
         [this] {
             QTableView *table = controllers()->tableView();
             const QModelIndex cell = addressCell();
             QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
             return typeIntoAddressEditor(QStringLiteral("127.0.0.9"));
         }},
        {"Controllers: Return on the current Address", administrators,
         [this] {
             QTableView *table = controllers()->tableView();
             const QModelIndex cell = addressCell();
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
             table->setCurrentIndex(cell);
             table->setFocus();
             QTest::keyClick(table, Qt::Key_Return);
             return typeIntoAddressEditor(QStringLiteral("127.0.0.10"));
         }},
        {"Controllers: a text set on the Address by the table's model (a paste)", administrators,
         [this] {
             QTableView *table = controllers()->tableView();
             table->model()->setData(addressCell(), QStringLiteral("127.0.0.11"));
             return storedAddress() == QStringLiteral("127.0.0.11");
         }},
        {"Controllers: the Delete key on a clicked row", administrators,
         [this] {
             QTableView *table = controllers()->tableView();
             const QModelIndex cell = table->model()->index(0, 0);
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
             table->setFocus();
             QTest::keyClick(table, Qt::Key_Delete);
             return count(Kiv::Project::arrayId) == 0;
         }},
        {"Controllers: Ctrl+G shows Manage Projects", administrators,
         [this] {
             return ctrlKeyShows(controllers()->tableView(), Qt::Key_G,
                                 [this] { return controllers()->manageAction()->contentWidget()->isVisible(); });
         }},
        {"Controllers: Load project offered", administrators,
         [this] { return controllers()->importAction()->isEnabled(); }},
        {"Controllers: Manage Projects offered", administrators,
         [this] { return controllers()->manageAction()->isEnabled(); }},
        {"Sync offered", schedulers, [] { return app().syncAction()->isEnabled(); }},
        {"Panorama: New Panorama offered", administrators,
         [this] { return page<PanoramaViewWidget>(1)->newPanoramaAction()->isEnabled(); }},
        {"Panorama: Ctrl+D on the open panorama", administrators,
         [this] {
             auto *panorama = page<PanoramaViewWidget>(1);
             panorama->setFocus();
             const std::size_t before = count(Kiv::Panorama::arrayId);
             QTest::keyClick(panorama, Qt::Key_D, Qt::ControlModifier);
             return count(Kiv::Panorama::arrayId) > before;
         }},
        {"Panorama: Ctrl+G shows Manage Panoramas", administrators,
         [this] {
             auto *panorama = page<PanoramaViewWidget>(1);
             return ctrlKeyShows(panorama, Qt::Key_G, [panorama] { return panorama->managementWidget()->isVisible(); });
         }},
        {"Panorama: Ctrl+I shows the panorama's properties", administrators,
         [this] {
             auto *panorama = page<PanoramaViewWidget>(1);
             return ctrlKeyShows(panorama, Qt::Key_I,
                                 [panorama] { return panorama->panoramaProperties()->isVisible(); });
         }},
        {"Panorama: a double-click on the open panorama's tab, a name and Return", administrators,
         [this] {
             auto *panorama = page<PanoramaViewWidget>(1);
             Tamsel::TamselTabBar *tabs = panorama->tabBar();
             if (!tabs || !tabs->model() || tabs->model()->count() == 0)
                 return false;
             QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
             QLineEdit *editor = tabs->findChild<QLineEdit *>();
             if (!editor || !editor->isVisible())
                 return false;
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("Foyer"));
             QTest::keyClick(editor, Qt::Key_Return);
             QCoreApplication::processEvents();
             return holdsNamed<Kiv::Panorama>(QStringLiteral("Foyer"));
         }},
        {"Panorama: New Folder in its media library", schedulers,
         [this] {
             auto *panorama = page<PanoramaViewWidget>(1);
             auto *library = panorama->findChild<MediaLibraryWidget *>(QStringLiteral("panoramaMediaLibrary"));
             auto *button = library ? library->findChild<QPushButton *>(QStringLiteral("newFolderButton")) : nullptr;
             if (!button)
                 return false;
             const std::size_t before = count(Forvane::ObjectFolder::locationArrayId);
             QTest::mouseClick(button, Qt::LeftButton);
             return count(Forvane::ObjectFolder::locationArrayId) > before;
         }},
        {"Schedule: New unscheduled playlist...", schedulers,
         [this] {
             auto *schedule = page<ScheduleViewWidget>(2);
             auto *button = schedule->findChild<QToolButton *>(QStringLiteral("newUnscheduledPlaylistButton"));
             return button && opensADialog([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {"Schedule: a double-click on the playlist", schedulers,
         [this] {
             const auto playlist = firstPlaylist();
             if (!playlist)
                 return false;
             QAbstractItemView *list = playlist->first;
             const QPoint at = playlist->second;
             return opensADialog([list, at] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at); });
         }},
        {"Playlist editor: a new name saved", schedulers,
         [this] {
             const auto playlist = firstPlaylist();
             if (!playlist)
                 return false;
             QAbstractItemView *list = playlist->first;
             const QPoint at = playlist->second;
             ModalDriver driver;
             driver.then([](QWidget *modal) {
                 auto *dialog = qobject_cast<UndoDialog *>(modal);
                 auto *editor = modal->findChild<PlaylistEditorWidget *>();
                 ASSERT_TRUE(dialog && editor) << modal->metaObject()->className();
                 QTest::mouseClick(editor->nameEdit(), Qt::LeftButton);
                 editor->nameEdit()->selectAll();
                 QTest::keyClicks(editor->nameEdit(), QStringLiteral("Encore"));
                 QTest::keyClick(editor->nameEdit(), Qt::Key_Return);
                 QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
                 if (dialog->isVisible())
                     dialog->reject();
             });
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
             return holdsNamed<Kiv::Playlist>(QStringLiteral("Encore"));
         }},
        {"Schedule: Remove events in range offered", schedulers,
         [this] { return page<ScheduleViewWidget>(2)->rangeAction()->isEnabled(); }},
        {"Override: Arrange offered", everyone,
         [this] {
             auto *override = page<OverrideViewWidget>(3);
             auto *action = override ? override->findChild<QAction *>(QStringLiteral("overrideEditAction")) : nullptr;
             return action && action->isEnabled();
         }},
        {"Override: one more row in the page's properties", everyone,
         [this] {
             auto *override = page<OverrideViewWidget>(3);
             auto *rows = override ? override->findChild<QSpinBox *>(QStringLiteral("rowEdit")) : nullptr;
             if (!rows)
                 return false;
             const int before = overrideRows();
             rows->setValue(rows->value() == rows->maximum() ? rows->minimum() : rows->value() + 1);
             return OrvelloTest::waitUntil([&] { return overrideRows() != before; });
         }},
        // Below the views: what a key, drop or paste that reached a command
        // would do.
        {"Stack: a Set Controller Address pushed", administrators,
         [] {
             Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
             if (!projects.next())
                 return false;
             UndoController::instance()->push(new SetControllerAddressCommand(qint32(projects.current()->getObjectId()),
                                                                              {3, 0}, QStringLiteral("127.0.0.12")));
             return storedAddress() == QStringLiteral("127.0.0.12");
         }},
        {"Stack: a New Folder pushed", schedulers,
         [] {
             const std::size_t before = count(Forvane::ObjectFolder::locationArrayId);
             UndoController::instance()->push(new CreateObjectFolderCommand(0));
             return count(Forvane::ObjectFolder::locationArrayId) > before;
         }},
        {"Menus: Preferences", schedulers, [] { return app().action(TalvikApp::PreferencesAction)->isVisible(); }},
        {"Menus: Preferences triggered (its shortcut) opens its dialog", schedulers,
         [this] { return opensADialog([] { app().action(TalvikApp::PreferencesAction)->trigger(); }); }},
        {"Menus: Security...", everyone, [] { return OrvelloGui::instance()->securityAction()->isVisible(); }},
    };
}

TEST_P(AccessLevels, EachControlActsExactlyForTheLevelsItServes)
{
    expectEachControlActsExactlyFor(GetParam());
    expectBadgesFor(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, AccessLevels, ::testing::Values(admin, scheduleLevel, overrideLevel, nobody),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == nobody ? "NoUsers" : levelName(info.param));
                         });

// A project file changed on disk is offered for update only to a user who may
// import projects; for the others the update waits, and nobody is asked.
TEST_P(AccessLevels, ChangedProjectFilesAreOfferedOnlyToAUserWhoMayUpdateThem)
{
    const int level = GetParam();
    const bool mayUpdate = level == admin || level == nobody;
    m_prompter.clear();
    m_prompter.answer(Talvik::PromptButton::Cancel);
    ForvaneProjectChangeEvent changed({m_temp.filePath(QStringLiteral("changed.fv2"))});
    QCoreApplication::sendEvent(&app(), &changed);
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(&app(), &activate);
    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), mayUpdate ? 1u : 0u) << levelName(level);
    if (mayUpdate) {
        EXPECT_EQ(questions.front().message.title, QStringLiteral("Project modified"));
    }
}

namespace {

// The ways a user opens a location, while another one may be open.
enum class Route {
    // File > Open's key in the window.
    CtrlO,
    // The location closed, and the launch dialog's Open.
    LaunchDialog,
    // The menu button's Recent Locations.
    RecentLocation,
    // The menu button's Open Location...
    MenuButton,
    // The program started again with another file, handed to this one.
    SecondStart,
    // The open location's file, changed on disk, opened again: its changes
    // are lost and the saved version comes back.
    Revert,
    // The file named at a start, with work that an ended run left.
    ReopenAfterCrash,
};

const char *routeName(Route route)
{
    switch (route) {
    case Route::CtrlO: return "CtrlO";
    case Route::LaunchDialog: return "LaunchDialog";
    case Route::RecentLocation: return "RecentLocation";
    case Route::MenuButton: return "MenuButton";
    case Route::SecondStart: return "SecondStart";
    case Route::Revert: return "Revert";
    case Route::ReopenAfterCrash: return "ReopenAfterCrash";
    }
    return "?";
}

// No location open before the route.
constexpr int noLocation = -100;

struct RouteCase
{
    Route route;
    int previous;
};

// Each route from a location opened at each level (or from none) to a
// location opened with each login: afterwards every control acts exactly for
// the new login's level, and every window's tabs say so. What the location
// before allowed never survives into the new one.
class AnotherLocationBase : public AccessLevelsBase
{
protected:
    void SetUp() override
    {
        AccessLevelsBase::SetUp();
        app().getRecentFiles()->clear();
        m_previous = m_temp.filePath(QStringLiteral("Pier.ovl"));
        m_previousUsers = makeLocation(m_previous, true);
        m_guarded = m_temp.filePath(QStringLiteral("Quay.ovl"));
        m_guardedUsers = makeLocation(m_guarded, true);
        m_open = m_temp.filePath(QStringLiteral("Dock.ovl"));
        makeLocation(m_open, false);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(QFile::copy(m_previous, m_temp.filePath(QStringLiteral("Pier.saved"))));
    }

    // The location as an ended run left it: its working folder holds an
    // autosaved change that the file does not.
    void leaveWorkIn(const QString &path, const Users &users, bool withUsers)
    {
        openAs(path, users, withUsers ? admin : nobody);
        const auto databaseId = uint32_t(app().project()->getDatabaseId());
        {
            Archive::EditTransaction transaction(databaseId);
            auto *properties =
                Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, databaseId)
                    .as<Kiv::OverrideProperties>();
            ASSERT_NE(properties, nullptr);
            properties->setRowCount(properties->getRowCount() + 1);
            transaction.commit();
        }
        Archive::saveDatabase(databaseId, 0);
        const QString folder = app().project()->workingFolder();
        const QString copy = m_temp.filePath(QStringLiteral("left"));
        FileUtils::removePath(copy);
        ASSERT_TRUE(FileUtils::copyPath(folder, copy));
        closeLocation();
        ASSERT_TRUE(FileUtils::removePath(folder));
        ASSERT_TRUE(FileUtils::copyPath(copy, folder));
        QFile::remove(folder + QStringLiteral("/.lock"));
    }

    // Opens the menu button's menu and clicks the item that choose picks,
    // in the menu or in one of its submenus.
    void clickInMenuButton(std::function<QAction *(QMenu *)> choose, const QString &submenu = QString())
    {
        auto *button = m_window->findChild<QToolButton *>(QStringLiteral("MenuButton"));
        ASSERT_NE(button, nullptr);
        const auto click = [choose](QMenu *menu) {
            QAction *action = choose(menu);
            if (!action) {
                ADD_FAILURE() << "nothing to pick in " << menu->objectName().toStdString();
                menu->close();
                return;
            }
            menu->setActiveAction(action);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        };
        OrvelloTest::whenMenuOpens(QStringLiteral("ToolbarMenu"), [=](QMenu *menu) {
            if (submenu.isEmpty()) {
                click(menu);
                return;
            }
            OrvelloTest::whenMenuOpens(submenu, click);
            click(menu);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Recent Locations in the menu, then the file's entry in the submenu.
    static std::function<QAction *(QMenu *)> recentPick(const QString &path)
    {
        return [path](QMenu *menu) -> QAction * {
            if (menu->objectName() != QLatin1String("RecentMenu"))
                return OrvelloTest::actionNamed(menu, QStringLiteral("&Recent Locations"));
            for (QAction *action : menu->actions())
                if (QFileInfo(action->toolTip()) == QFileInfo(path))
                    return action;
            return nullptr;
        };
    }

    // The route's gestures, the login of the level's user answered; returns
    // once the location at path is open.
    void openThrough(Route route, const QString &path, const Users &users, int level)
    {
        ModalDriver driver;
        switch (route) {
        case Route::CtrlO:
            queueLogin(driver, users, level);
            m_prompter.answerFiles({path});
            QTest::keySequence(m_window, app().action(TalvikApp::OpenAction)->shortcut());
            break;
        case Route::LaunchDialog:
            driver.then([this, path](QWidget *modal) {
                ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
                m_prompter.answerFiles({path});
                QTest::keyClick(modal, Qt::Key_O, Qt::ControlModifier);
            });
            queueLogin(driver, users, level);
            if (app().hasOpenProject())
                QTest::keySequence(m_window, app().action(TalvikApp::CloseAction)->shortcut());
            else
                QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
            break;
        case Route::RecentLocation:
            queueLogin(driver, users, level);
            clickInMenuButton(recentPick(path), QStringLiteral("RecentMenu"));
            break;
        case Route::MenuButton:
            queueLogin(driver, users, level);
            m_prompter.answerFiles({path});
            clickInMenuButton([](QMenu *menu) {
                QAction *open = app().action(TalvikApp::OpenAction);
                return menu->actions().contains(open) ? open : nullptr;
            });
            break;
        case Route::SecondStart: {
            queueLogin(driver, users, level);
            const Talvik::SingleInstance later(QString::fromLatin1(OrvelloApp::kSingleInstanceKey));
            ASSERT_FALSE(later.isUnique());
            ASSERT_TRUE(later.sendFile(path));
            break;
        }
        case Route::Revert:
            // The same path: the file now holds the other location.
            queueLogin(driver, users, level);
            m_prompter.answer(Talvik::PromptButton::Yes);
            clickInMenuButton(recentPick(path), QStringLiteral("RecentMenu"));
            break;
        case Route::ReopenAfterCrash:
            queueLogin(driver, users, level);
            m_prompter.answer(Talvik::PromptButton::Yes);
            QCoreApplication::postEvent(&app(), new FileOpenedEvent(path));
            break;
        }
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] {
                return driver.pending() == 0 && !app().isBusy() && app().launchDialog() == nullptr &&
                       app().hasOpenProject() && QFileInfo(app().getProjectPath()) == QFileInfo(path);
            },
            30000))
            << "still waiting for " << driver.pending() << " dialogs; open: " << app().getProjectPath().toStdString();
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        EXPECT_FALSE(m_prompter.hasUnscriptedPrompts()) << m_prompter.summaries().join("\n").toStdString();
    }

    // A second location without users, made once a test asks for it.
    const QString &plainLocation()
    {
        if (m_plain.isEmpty()) {
            m_plain = m_temp.filePath(QStringLiteral("Slip.ovl"));
            makeLocation(m_plain, false);
            EXPECT_TRUE(QFile::copy(m_plain, m_temp.filePath(QStringLiteral("Slip.saved"))));
        }
        return m_plain;
    }

    QString m_previous, m_guarded, m_open, m_plain;
    Users m_previousUsers, m_guardedUsers, m_noUsers;
};

class AccessAfterAnotherLocation : public AnotherLocationBase, public ::testing::WithParamInterface<RouteCase>
{};

} // namespace

TEST_P(AccessAfterAnotherLocation, EachControlActsExactlyForTheNewLoginsLevel)
{
    const RouteCase c = GetParam();
    for (const int level : {admin, scheduleLevel, overrideLevel, nobody}) {
        SCOPED_TRACE(testing::Message() << "from " << (c.previous == noLocation ? "no location" : levelName(c.previous))
                                        << " to " << levelName(level));
        const QString &source = level == nobody ? m_open : m_guarded;
        const Users &users = level == nobody ? m_noUsers : m_guardedUsers;
        if (c.route == Route::ReopenAfterCrash) {
            ASSERT_NO_FATAL_FAILURE(leaveWorkIn(source, users, level != nobody));
        }
        // A location without users open before: one of its own, so that the
        // route never opens the file already open.
        const QString &previous = c.previous == nobody ? plainLocation() : m_previous;
        if (c.previous != noLocation) {
            ASSERT_NO_FATAL_FAILURE(openAs(previous, c.previous == nobody ? m_noUsers : m_previousUsers, c.previous));
            // A window popped out under the location before: the override
            // page, which every level may use.
            ASSERT_NE(popOut(3), nullptr);
        }
        QString target = source;
        if (c.route == Route::Revert) {
            // The open location's file replaced on disk, its changes unsaved.
            app().setProjectModified(true);
            ASSERT_TRUE(QFile::remove(previous));
            ASSERT_TRUE(QFile::copy(source, previous));
            target = previous;
        }
        m_prompter.clear();
        ASSERT_NO_FATAL_FAILURE(openThrough(c.route, target, users, level));
        EXPECT_EQ(app().currentAccessLevel(), level);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        expectEachControlActsExactlyFor(level);
        expectBadgesFor(level);
        closeLocation();
        if (c.route == Route::Revert) {
            ASSERT_TRUE(QFile::remove(previous));
            ASSERT_TRUE(QFile::copy(c.previous == nobody ? m_temp.filePath(QStringLiteral("Slip.saved"))
                                                         : m_temp.filePath(QStringLiteral("Pier.saved")),
                                    previous));
        }
        if (HasFatalFailure())
            return;
    }
}

namespace {

std::vector<RouteCase> routeCases()
{
    std::vector<RouteCase> cases;
    for (const Route route : {Route::CtrlO, Route::LaunchDialog, Route::RecentLocation, Route::MenuButton,
                              Route::SecondStart, Route::Revert, Route::ReopenAfterCrash}) {
        // The window's own gestures need a location open in it.
        const bool fromNone =
            route == Route::LaunchDialog || route == Route::SecondStart || route == Route::ReopenAfterCrash;
        for (const int previous : {noLocation, admin, scheduleLevel, overrideLevel, nobody})
            if (previous != noLocation || fromNone)
                cases.push_back({route, previous});
    }
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Routes, AccessAfterAnotherLocation, ::testing::ValuesIn(routeCases()),
                         [](const ::testing::TestParamInfo<RouteCase> &info) {
                             const int previous = info.param.previous;
                             return std::string(routeName(info.param.route)) + "From" +
                                    (previous == noLocation ? std::string("NoLocation")
                                     : previous == nobody   ? std::string("NoUsers")
                                                            : levelName(previous));
                         });

namespace {

// The dialogs that read or change what the levels guard.
enum class LeftDialog { Users, Preferences, Sync, PlaylistEditor };

const char *dialogName(LeftDialog dialog)
{
    switch (dialog) {
    case LeftDialog::Users: return "Users";
    case LeftDialog::Preferences: return "Preferences";
    case LeftDialog::Sync: return "Sync";
    case LeftDialog::PlaylistEditor: return "PlaylistEditor";
    }
    return "?";
}

struct DialogCase
{
    LeftDialog dialog;
    Route route;
};

// A dialog an Admin opened and left open while another location is opened
// by each route, with each login: while it is open nothing opens inside its
// loop; afterwards it is gone, or acts exactly for the new login's level,
// and opened again it acts for that level.
class DialogLeftOpen : public AnotherLocationBase, public ::testing::WithParamInterface<DialogCase>
{
protected:
    static bool isKind(LeftDialog kind, const QWidget *modal)
    {
        switch (kind) {
        case LeftDialog::Users: return qobject_cast<const EditUsersDialog *>(modal) != nullptr;
        case LeftDialog::Preferences: return qobject_cast<const KivPreferencesWidget *>(modal) != nullptr;
        case LeftDialog::Sync: return qobject_cast<const ControllerSyncWidget *>(modal) != nullptr;
        case LeftDialog::PlaylistEditor:
            return qobject_cast<const UndoDialog *>(modal) && modal->findChild<PlaylistEditorWidget *>();
        }
        return false;
    }

    static QWidget *openOfKind(LeftDialog kind)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && isKind(kind, window))
                return window;
        return nullptr;
    }

    // Whether the dialog offers exactly what the level may do.
    static bool actsFor(LeftDialog kind, QWidget *modal, int level)
    {
        switch (kind) {
        case LeftDialog::Users: {
            auto *dialog = qobject_cast<EditUsersDialog *>(modal);
            QAbstractItemModel *model = dialog->usersTable()->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (qint32(index.data(ArchiveObjectModel::ObjectIdRole).toUInt()) == app().currentUserId())
                    continue;
                dialog->usersTable()->setCurrentIndex(index);
                return dialog->form().deleteButton->isEnabled() == (level == admin);
            }
            return false;
        }
        case LeftDialog::Preferences: {
            auto *dialog = qobject_cast<KivPreferencesWidget *>(modal);
            return level != overrideLevel && dialog->form().portEdit->isEnabled() == (level == admin) &&
                   dialog->form().scheduleStartTimeEdit->isEnabled();
        }
        case LeftDialog::Sync:
            return level != overrideLevel &&
                   qobject_cast<ControllerSyncWidget *>(modal)->settingsEditable() == (level == admin);
        case LeftDialog::PlaylistEditor:
            // The playlists are the schedule's: not an Override user's.
            return level != overrideLevel && modal->findChild<PlaylistEditorWidget *>()->nameEdit()->isEnabled();
        }
        return false;
    }

    // The own account's level as the Users dialog's edit leaves it, or no
    // login at all (-1); returns once the windows follow.
    static void changeOwnLevel(int level)
    {
        if (level < 0) {
            UserSession::setCurrent(-1, Kiv::noRightsLevel);
        } else {
            const auto database = quint32(app().project()->getDatabaseId());
            Archive::EditTransaction transaction(database);
            auto *user =
                Archive::editObject(Kiv::User::arrayId, quint32(app().currentUserId()), database).as<Kiv::User>();
            ASSERT_NE(user, nullptr);
            user->setAccessLevel(quint8(level));
            transaction.commit();
        }
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [level] { return app().currentAccessLevel() == level && OrvelloGui::instance()->accessLevel() == level; }));
    }

    // An Admin with the dialog open sets her own account to Schedule, and
    // (an Admin again) logs out: each time the dialog is gone, or acts
    // exactly for the level after.
    void expectItFollowsALevelChangeWhileOpen(LeftDialog kind)
    {
        ASSERT_EQ(app().currentAccessLevel(), admin);
        for (const int after : {scheduleLevel, int(Kiv::noRightsLevel)}) {
            SCOPED_TRACE(after < 0 ? "logout while open" : "own account set to Schedule while open");
            bool ran = false;
            bool followed = false;
            bool visibleAfter = false;
            {
                ModalDriver driver;
                driver.then([&](QWidget *modal) {
                    ran = isKind(kind, modal) && actsFor(kind, modal, admin);
                    const QPointer<QWidget> dialog(modal);
                    changeOwnLevel(after);
                    // A dialog that goes deletes itself (the sync's does).
                    QCoreApplication::processEvents();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    visibleAfter = dialog && dialog->isVisible();
                    // No level serves a dialog without a login.
                    followed = !visibleAfter || (after >= 0 && actsFor(kind, dialog, after));
                    if (dialog && dialog->isVisible())
                        close(dialog);
                });
                ASSERT_TRUE(openThroughItsControl(kind));
                EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0 && !openOfKind(kind); }, 30000));
                EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
            }
            EXPECT_TRUE(ran) << "the dialog did not open for an Admin";
            EXPECT_TRUE(followed) << "the dialog " << (visibleAfter ? "stayed open with" : "lost")
                                  << " the rights of the level before";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (after >= 0) {
                ASSERT_NO_FATAL_FAILURE(changeOwnLevel(admin));
            }
        }
    }

    static void close(QWidget *modal)
    {
        if (auto *sync = qobject_cast<ControllerSyncWidget *>(modal))
            sync->form().closeButton->click();
        else if (modal->isVisible())
            QTest::keyClick(modal, Qt::Key_Escape);
    }

    // The control that opens the dialog, as the user uses it; false when it
    // offers nothing (the dialog is not for the level).
    bool openThroughItsControl(LeftDialog kind)
    {
        switch (kind) {
        case LeftDialog::Users: OrvelloGui::instance()->securityAction()->trigger(); return true;
        case LeftDialog::Preferences: {
            QAction *preferences = app().action(TalvikApp::PreferencesAction);
            if (!preferences->isVisible())
                return false;
            preferences->trigger();
            return true;
        }
        case LeftDialog::Sync:
            if (!app().syncAction()->isEnabled())
                return false;
            app().syncAction()->trigger();
            return true;
        case LeftDialog::PlaylistEditor: {
            const auto playlist = firstPlaylist();
            if (!playlist)
                return false;
            QAbstractItemView *list = playlist->first;
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, playlist->second);
            // Whether it opened: an editor for the level, or none.
            return true;
        }
        }
        return false;
    }

    // The route's gesture while the dialog holds the window, as a user
    // makes it: keys go to the dialog, clicks on the window beneath through
    // the window system, another start hands its file over.
    void gestureWhileOpen(Route route, const QString &target, QWidget *modal)
    {
        switch (route) {
        case Route::CtrlO: {
            // Unanswered: the open dialog that comes if the key got
            // through is a prompt the script did not foresee.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_O, Qt::ControlModifier);
            break;
        }
        case Route::RecentLocation:
        case Route::Revert: {
            auto *button = m_window->findChild<QToolButton *>(QStringLiteral("MenuButton"));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(m_window, button->rect().center()));
            break;
        }
        case Route::SecondStart: {
            const Talvik::SingleInstance later(QString::fromLatin1(OrvelloApp::kSingleInstanceKey));
            ASSERT_TRUE(later.sendFile(target));
            break;
        }
        default: FAIL() << "not a route of this table";
        }
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_P(DialogLeftOpen, IsGoneOrActsForTheNewLoginOnceAnotherLocationIsOpen)
{
    const DialogCase c = GetParam();
    for (const int level : {admin, scheduleLevel, overrideLevel}) {
        SCOPED_TRACE(testing::Message() << "to " << levelName(level));
        ASSERT_NO_FATAL_FAILURE(openAs(m_previous, m_previousUsers, admin));
        QString target = m_guarded;
        if (c.route == Route::Revert) {
            app().setProjectModified(true);
            ASSERT_TRUE(QFile::remove(m_previous));
            ASSERT_TRUE(QFile::copy(m_guarded, m_previous));
            target = m_previous;
        }
        const auto opened = [&target] {
            return !app().isBusy() && app().hasOpenProject() &&
                   QFileInfo(app().getProjectPath()) == QFileInfo(target) && app().project()->getDatabaseId() != -1;
        };
        const ArchiveProject *before = app().project();
        m_prompter.clear();
        bool changedWhileOpen = false;
        bool actedWhileOpen = true;
        {
            ModalDriver driver;
            driver.then([&](QWidget *modal) {
                ASSERT_TRUE(isKind(c.dialog, modal)) << modal->metaObject()->className();
                ASSERT_TRUE(actsFor(c.dialog, modal, admin));
                gestureWhileOpen(c.route, target, modal);
                if (c.route == Route::SecondStart) {
                    // Waiting for the dialog, or (the fault) opened inside it.
                    EXPECT_TRUE(OrvelloTest::waitUntil(
                        [&] { return app().waitingFileOpens().contains(target) || opened(); }, 30000));
                }
                changedWhileOpen = app().project() != before;
                if (changedWhileOpen)
                    actedWhileOpen = modal->isVisible() && actsFor(c.dialog, modal, level);
                close(modal);
            });
            if (c.route == Route::SecondStart)
                queueLogin(driver, m_guardedUsers, level);
            ASSERT_TRUE(openThroughItsControl(c.dialog));
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0 && !openOfKind(c.dialog); }, 30000))
                << driver.pending();
            if (c.route == Route::SecondStart) {
                ASSERT_TRUE(OrvelloTest::waitUntil(opened, 30000)) << app().getProjectPath().toStdString();
            }
            EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        }
        EXPECT_FALSE(changedWhileOpen) << "another location opened inside the dialog's loop; the dialog "
                                       << (actedWhileOpen ? "followed the new login"
                                                          : "was gone or kept the rights of the login before");
        if (c.route != Route::SecondStart) {
            EXPECT_EQ(app().project(), before) << "the gesture reached the window beneath the dialog";
            EXPECT_FALSE(m_prompter.hasUnscriptedPrompts()) << m_prompter.summaries().join("\n").toStdString();
            // The window the dialog was over is the user's again.
            QApplication::setActiveWindow(m_window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
            ASSERT_NO_FATAL_FAILURE(openThrough(c.route, target, m_guardedUsers, level));
        }
        ASSERT_TRUE(opened());
        EXPECT_EQ(app().currentAccessLevel(), level);
        EXPECT_EQ(openOfKind(c.dialog), nullptr) << "the dialog outlived the location it served";
        // The window as the route left it (a revert makes it anew).
        ASSERT_NO_FATAL_FAILURE(showWindow());

        // Opened again, it serves the new login.
        bool actedAgain = false;
        {
            ModalDriver driver;
            driver.then([&](QWidget *modal) {
                actedAgain = isKind(c.dialog, modal) && actsFor(c.dialog, modal, level);
                close(modal);
            });
            const bool offered = openThroughItsControl(c.dialog);
            const bool opens = level != overrideLevel || c.dialog == LeftDialog::Users;
            if (c.dialog != LeftDialog::PlaylistEditor) {
                EXPECT_EQ(offered, opens);
            }
            if (offered && opens) {
                EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }, 30000));
                EXPECT_TRUE(actedAgain);
            }
            if (!opens) {
                QCoreApplication::processEvents();
                EXPECT_EQ(driver.pending(), 1u) << "the dialog opened for a level it does not serve";
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (level == admin) {
            ASSERT_NO_FATAL_FAILURE(expectItFollowsALevelChangeWhileOpen(c.dialog));
        }
        closeLocation();
        if (c.route == Route::Revert) {
            ASSERT_TRUE(QFile::remove(m_previous));
            ASSERT_TRUE(QFile::copy(m_temp.filePath(QStringLiteral("Pier.saved")), m_previous));
        }
        if (HasFatalFailure())
            return;
    }
}

namespace {

std::vector<DialogCase> dialogCases()
{
    std::vector<DialogCase> cases;
    for (const LeftDialog dialog :
         {LeftDialog::Users, LeftDialog::Preferences, LeftDialog::Sync, LeftDialog::PlaylistEditor})
        for (const Route route : {Route::CtrlO, Route::RecentLocation, Route::SecondStart, Route::Revert})
            cases.push_back({dialog, route});
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLeftOpen, ::testing::ValuesIn(dialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase> &info) {
                             return std::string(dialogName(info.param.dialog)) + "Then" + routeName(info.param.route);
                         });

namespace {

// The loops that run inside the handling of a user's gesture, as the user
// starts them: each shows a menu or carries a drag until it ends.
enum class NestedLoop { ContextMenu, ScheduleDrag, PlaylistDrag, PlaylistEditorDrag, ProjectTreeDrag };

const char *loopName(NestedLoop loop)
{
    switch (loop) {
    case NestedLoop::ContextMenu: return "ContextMenu";
    case NestedLoop::ScheduleDrag: return "ScheduleDrag";
    case NestedLoop::PlaylistDrag: return "PlaylistDrag";
    case NestedLoop::PlaylistEditorDrag: return "PlaylistEditorDrag";
    default: return "ProjectTreeDrag";
    }
}

class SecondStartInsideALoop : public AnotherLocationBase, public ::testing::WithParamInterface<NestedLoop>
{
protected:
    // The locations import a show whose outputs the project tree offers to
    // drag.
    void SetUp() override
    {
        ASSERT_TRUE(OrvelloTest::writeHarbourShow(m_temp.filePath(QStringLiteral("show.fv2")), QUuid::createUuid()));
        AnotherLocationBase::SetUp();
        if (GetParam() == NestedLoop::PlaylistEditorDrag) {
            ASSERT_NO_FATAL_FAILURE(giveThePlaylistAStep());
        }
    }

    // The first playlist of the location left open gets a delay, a row the
    // editor can drag.
    void giveThePlaylistAStep()
    {
        ASSERT_NO_FATAL_FAILURE(openAsAdmin(m_previous, m_previousUsers));
        const auto database = quint32(app().project()->getDatabaseId());
        Archive::ArrayIterator<Kiv::Playlist> playlists(Archive::getArray(Kiv::Playlist::arrayId, database));
        ASSERT_TRUE(playlists.advance());
        const quint32 id = playlists->getObjectId();
        {
            Archive::EditTransaction transaction(database);
            auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, id, database).as<Kiv::Playlist>();
            ASSERT_NE(playlist, nullptr);
            Kiv::DelayPlayAction delay;
            delay.setDelay(1500);
            playlist->insertPlayAction(delay, Kiv::Playlist::Main, Kiv::Playlist::notFound);
            transaction.commit();
        }
        ASSERT_TRUE(app().saveProject());
        closeLocation();
        const QString saved = m_temp.filePath(QStringLiteral("Pier.saved"));
        ASSERT_TRUE(QFile::remove(saved));
        ASSERT_TRUE(QFile::copy(m_previous, saved));
    }

    // A drag of the editor's row, with Control: a copy of the step on its
    // way to another place. Runs in the editor's own loop.
    static void dragARowOf(QWidget *editor)
    {
        auto *row = editor->findChild<PlaylistItemEditorWidget *>();
        ASSERT_NE(row, nullptr);
        QRect grip;
        for (int y = 0; y < row->height(); ++y)
            for (int x = 0; x < row->width(); ++x)
                if (row->isOverDragHandle({x, y}))
                    grip |= QRect(x, y, 1, 1);
        ASSERT_TRUE(grip.isValid()) << "the row shows no handle";
        const QPoint handle = grip.center();
        QTest::mousePress(row, Qt::LeftButton, Qt::ControlModifier, handle);
        QTest::mouseRelease(row, Qt::LeftButton, Qt::ControlModifier, handle);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // openAs for an Admin.
    void openAsAdmin(const QString &path, const Users &users) { openAs(path, users, admin); }

    // The drag under way in a window, if any.
    static bool dragUnderWay()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QDrag *>())
                return true;
        return false;
    }

    // The schedule page on the day of the location's event, and where its
    // box is.
    AbstractScheduleView *scheduleOnTheEvent(QPoint &box)
    {
        page<ScheduleViewWidget>(2);
        AbstractScheduleView *shown = nullptr;
        for (AbstractScheduleView *view : m_window->findChildren<AbstractScheduleView *>())
            if (view->isVisible())
                shown = view;
        if (!shown)
            return nullptr;
        shown->setDate(QDate(2026, 6, 15));
        shown->refreshLayout();
        for (const auto &item : shown->model()->items())
            if (item.getEventId() != Scheduling::EventInstance::unstoredEventId && item.rect.isValid()) {
                box = item.rect.center();
                return shown;
            }
        return nullptr;
    }

    static void moveWithButton(QWidget *widget, QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // The user's gesture that starts the loop; returns once the loop has
    // ended.
    void startLoop(NestedLoop loop)
    {
        switch (loop) {
        case NestedLoop::ContextMenu: {
            QPoint box;
            AbstractScheduleView *view = scheduleOnTheEvent(box);
            ASSERT_NE(view, nullptr);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, box, view->mapToGlobal(box));
            QApplication::sendEvent(view, &menu);
            break;
        }
        case NestedLoop::ScheduleDrag: {
            QPoint box;
            AbstractScheduleView *view = scheduleOnTheEvent(box);
            ASSERT_NE(view, nullptr);
            QTest::mousePress(view, Qt::LeftButton, {}, box);
            moveWithButton(view, box + QPoint(0, 4 * QApplication::startDragDistance()));
            QTest::mouseRelease(view, Qt::LeftButton, {}, box);
            break;
        }
        case NestedLoop::PlaylistDrag: {
            // A playlist of the schedule page's list, on its way to the
            // calendar.
            const auto playlist = firstPlaylist();
            ASSERT_TRUE(playlist.has_value());
            QWidget *viewport = playlist->first->viewport();
            const QPoint from = playlist->second;
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            for (int step = 1; step <= 3; ++step)
                moveWithButton(viewport, from + QPoint(step * QApplication::startDragDistance(), 0));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, from);
            break;
        }
        case NestedLoop::PlaylistEditorDrag: {
            // The editor opens (its own loop), and a drag of a row in it.
            const auto playlist = firstPlaylist();
            ASSERT_TRUE(playlist.has_value());
            QTest::mouseDClick(playlist->first->viewport(), Qt::LeftButton, {}, playlist->second);
            break;
        }
        case NestedLoop::ProjectTreeDrag: {
            page<PanoramaViewWidget>(1);
            auto *tree = m_window->findChild<ProjectContentsItemView *>();
            ASSERT_NE(tree, nullptr);
            tree->expandAll();
            QModelIndex dragged;
            const std::function<void(const QModelIndex &)> find = [&](const QModelIndex &parent) {
                for (int row = 0; row < tree->model()->rowCount(parent) && !dragged.isValid(); ++row) {
                    const QModelIndex index = tree->model()->index(row, 0, parent);
                    if (tree->model()->flags(index) & Qt::ItemIsDragEnabled)
                        dragged = index;
                    else
                        find(index);
                }
            };
            find(QModelIndex());
            ASSERT_TRUE(dragged.isValid()) << "nothing to drag in the project tree";
            tree->scrollTo(dragged);
            const QPoint from = tree->visualRect(dragged).center();
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 3; ++step)
                moveWithButton(tree->viewport(), from + QPoint(step * QApplication::startDragDistance(), 0));
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, from);
            break;
        }
        }
    }

    // Ends the menu or the drag as the user does, with Escape.
    static void endLoop()
    {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Escape);
    }
};

} // namespace

// Another start hands over a location while a menu shows or a drag is
// under way: the location open and the one handed over stay as they are,
// the window names the one that waits, and it opens once the loop is over.
TEST_P(SecondStartInsideALoop, WaitsForTheLoopAndThenOpens)
{
    const NestedLoop loop = GetParam();
    if (loop != NestedLoop::ContextMenu && QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "a drag runs its loop on a real window system (shell_nested_loops_test)";
    ASSERT_NO_FATAL_FAILURE(openAsAdmin(m_previous, m_previousUsers));
    const ArchiveProject *before = app().project();
    const int commands = UndoController::instance()->stack()->count();
    const QByteArray guardedBefore = [this] {
        QFile file(m_guarded);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(guardedBefore.isEmpty());
    const auto opened = [this] {
        return !app().isBusy() && app().hasOpenProject() && QFileInfo(app().getProjectPath()) == QFileInfo(m_guarded) &&
               app().project()->getDatabaseId() != -1;
    };
    m_prompter.clear();

    bool ranInside = false;
    ModalDriver driver;
    if (loop == NestedLoop::PlaylistEditorDrag)
        driver.then([](QWidget *modal) { dragARowOf(modal); });
    queueLogin(driver, m_guardedUsers, admin);
    QTimer inside;
    inside.setInterval(10);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        if (!app().insideNestedLoop() || ranInside)
            return;
        // Inside the editor's loop, the drag's is the one to wait for.
        if (loop == NestedLoop::PlaylistEditorDrag && !dragUnderWay())
            return;
        ranInside = true;
        inside.stop();
        const Talvik::SingleInstance later(QString::fromLatin1(OrvelloApp::kSingleInstanceKey));
        EXPECT_TRUE(later.sendFile(m_guarded));
        EXPECT_TRUE(
            OrvelloTest::waitUntil([&] { return app().waitingFileOpens().contains(m_guarded) || opened(); }, 30000));
        EXPECT_EQ(app().project(), before) << "another location opened inside the loop";
        EXPECT_EQ(app().getProjectPath(), m_previous);
        EXPECT_EQ(UndoController::instance()->stack()->count(), commands);
        EXPECT_EQ(driver.pending(), 2u) << "the handed location asked its login inside the loop";
        auto *notice = m_window->findChild<QLabel *>(QStringLiteral("waitingOpenNotice"));
        EXPECT_TRUE(notice && notice->isVisible() && notice->text().contains(QFileInfo(m_guarded).fileName()))
            << (notice ? notice->text().toStdString() : "no notice");
        OrvelloTest::keepScreenshot(*m_window, QStringLiteral("second_start_inside_%1").arg(loopName(loop)),
                                    m_window->size());
        endLoop();
    });
    inside.start();
    ASSERT_NO_FATAL_FAILURE(startLoop(loop));
    ASSERT_TRUE(ranInside) << "the gesture ran no loop";
    ASSERT_TRUE(OrvelloTest::waitUntil(opened, 30000)) << app().getProjectPath().toStdString();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    EXPECT_TRUE(app().waitingFileOpens().isEmpty());
    auto *notice = OrvelloGui::instance()->primaryWindow()->findChild<QLabel *>(QStringLiteral("waitingOpenNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(m_prompter.hasUnscriptedPrompts()) << m_prompter.summaries().join("\n").toStdString();
    // The location left behind is as it was on its disk.
    QFile previous(m_previous);
    QFile saved(m_temp.filePath(QStringLiteral("Pier.saved")));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), saved.readAll());
}

INSTANTIATE_TEST_SUITE_P(Loops, SecondStartInsideALoop,
                         ::testing::Values(NestedLoop::ContextMenu, NestedLoop::ScheduleDrag, NestedLoop::PlaylistDrag,
                                           NestedLoop::PlaylistEditorDrag, NestedLoop::ProjectTreeDrag),
                         [](const ::testing::TestParamInfo<NestedLoop> &info) { return loopName(info.param); });
