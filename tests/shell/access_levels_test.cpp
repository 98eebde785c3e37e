#include "shell_application.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/projects_view_widget.h"
#include "edit_commands/object_folder_commands.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "edit_commands/project_commands.h"
#include "media_sync/media/media_metadata_provider.h"
#include "forvane/object_folder.h"
#include "forvane/output/controller.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/user.h"
#include "media_library_views/media_library_widget.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_properties_widget.h"
#include "panorama_views/panorama_view_widget.h"
#include "playlist_views/override_view_widget.h"
#include "playlist_views/playlist_editor_widget.h"
#include "project_loading/forvane_project_watcher.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/wait_until.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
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
class AccessLevels : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        makeLocation(GetParam() != nobody);
        openAs(GetParam());
    }
    void TearDown() override { closeLocation(); }

    std::vector<Control> controls();

    void makeLocation(bool withUsers)
    {
        const QString projectFile = m_temp.filePath(QStringLiteral("show.fv2"));
        ASSERT_TRUE(writeOneControllerProject(projectFile));
        ASSERT_TRUE(app().newProject());
        auto *import = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
        ASSERT_TRUE(import->precheck());
        UndoController::instance()->push(import);
        ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
        // A new location has a panorama of its own; this one is open in a tab.
        const auto panoramas = Archive::getArrayObjectCount(Kiv::Panorama::arrayId);
        UndoController::instance()->push(new CreatePanoramaCommand(QSize(1920, 1080)));
        ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), panoramas + 1);
        ASSERT_NE(addEventPlayingANewPlaylist(), Archive::noObjectId);
        if (withUsers) {
            m_users[admin] = addUser("Ana", admin, 1);
            m_users[scheduleLevel] = addUser("Ben", scheduleLevel, 2);
            m_users[overrideLevel] = addUser("Cy", overrideLevel, 3);
        }
        m_path = m_temp.filePath(QStringLiteral("access.ovl"));
        m_prompter.answerSaveFile(m_path);
        ASSERT_TRUE(app().saveProject());
        closeLocation();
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

    void openAs(int level)
    {
        ModalDriver driver;
        if (level != nobody) {
            const quint32 userId = m_users.at(level);
            const QString password = QString::fromLatin1(levelUserName(level)).toLower();
            driver
                .then([userId](QWidget *modal) {
                    auto *login = qobject_cast<LoginUsersDialog *>(modal);
                    ASSERT_NE(login, nullptr) << modal->metaObject()->className();
                    const QModelIndex index =
                        ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), userId);
                    ASSERT_TRUE(index.isValid());
                    login->usersTable()->setCurrentIndex(index);
                    QTest::mouseClick(login->form().loginButton, Qt::LeftButton);
                })
                .then([password](QWidget *modal) {
                    auto *dialog = qobject_cast<PasswordDialog *>(modal);
                    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                    QTest::keyClicks(QApplication::focusWidget(), password);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                });
        }
        ASSERT_TRUE(app().openProjectFile(m_path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        ASSERT_EQ(app().currentAccessLevel(), level);
        m_window = OrvelloGui::instance()->primaryWindow();
        ASSERT_NE(m_window, nullptr);
        m_window->resize(1280, 800);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        UndoController::instance()->clear();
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
    QString m_path;
    std::map<int, quint32> m_users;
    KivWindow *m_window = nullptr;
};

} // namespace

std::vector<Control> AccessLevels::controls()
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
    const int level = GetParam();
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
