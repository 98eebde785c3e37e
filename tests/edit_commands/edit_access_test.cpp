#include "project_test_support.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/directory_move_command.h"
#include "edit_commands/object_folder_commands.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/project_commands.h"
#include "edit_commands/property_commands.h"
#include "forvane/object_folder.h"
#include "kiv/override_properties.h"

#include <QSize>

#include <functional>

namespace {

using namespace EditCommandsTest;
using EditAccess::Area;

constexpr int admin = 0, schedule = 1, override = 2, nobody = 255;

// Who may do what, as the users are told: Admin and a location without
// users everything, Schedule the library and the schedule, Override only
// what every user may do; nobody logged in to a location with users (-1)
// nothing at all.
TEST(EditAccess, EachLevelEditsTheAreasItsUsersAreGiven)
{
    struct Row
    {
        int level;
        bool project, panorama, library, scheduleArea, open;
    };
    const Row rows[] = {
        {admin, true, true, true, true, true},        {schedule, false, false, true, true, true},
        {override, false, false, false, false, true}, {nobody, true, true, true, true, true},
        {3, false, false, false, false, true},        {-1, false, false, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(EditAccess::mayEdit(row.level, EditAccess::ProjectArea), row.project);
        EXPECT_EQ(EditAccess::mayEdit(row.level, EditAccess::PanoramaArea), row.panorama);
        EXPECT_EQ(EditAccess::mayEdit(row.level, EditAccess::MediaLibraryArea), row.library);
        EXPECT_EQ(EditAccess::mayEdit(row.level, EditAccess::ScheduleArea), row.scheduleArea);
        EXPECT_EQ(EditAccess::mayEdit(row.level, EditAccess::OpenArea), row.open);
    }
}

// The gate as the application installs it, over a level the test sets.
class EditAccessTest : public ProjectLocationTest
{
protected:
    EditAccessTest()
    {
        ArchiveCommand::setAccessGate([this](int area) { return EditAccess::mayEdit(level, area); });
        ProjectFile file;
        file.controllers = {3};
        project = addProject(write(QStringLiteral("show.fv2"), file), file);
    }
    ~EditAccessTest() override { ArchiveCommand::setAccessGate({}); }

    static std::size_t count(quint32 arrayId) { return idsIn(arrayId).size(); }
    QString address() const { return committed<Kiv::Project>(quint32(project))->getControllerAddress(3, 0); }
    static quint8 rows() { return committedSingleton<Kiv::OverrideProperties>()->getRowCount(); }

    int level = nobody;
    qint32 project = -1;
    NoMetaData metaData;
};

// Each kind of edit tried at each level through the application's stack:
// what the level may not do changes nothing and leaves no undo step, and
// what it may do is undone as usual.
TEST_F(EditAccessTest, EveryEditRunsOnlyForTheLevelsThatMayMakeIt)
{
    struct Edit
    {
        const char *name;
        Area area;
        std::function<ArchiveCommand *()> make;
        std::function<QString()> state;
    };
    int step = 0;
    const std::vector<Edit> edits = {
        {"controller address", EditAccess::ProjectArea,
         [&] {
             return new SetControllerAddressCommand(project, {3, 0}, QStringLiteral("10.0.0.%1").arg(++step));
         },
         [&] { return address(); }},
        {"new panorama", EditAccess::PanoramaArea, [] { return new CreatePanoramaCommand(QSize(640, 480)); },
         [] { return QString::number(count(Kiv::Panorama::arrayId)); }},
        {"new folder", EditAccess::MediaLibraryArea, [] { return new CreateObjectFolderCommand(0); },
         [] { return QString::number(count(Forvane::ObjectFolder::locationArrayId)); }},
        {"new playlist", EditAccess::ScheduleArea, [&] { return new CreatePlaylistCommand(metaData); },
         [] { return QString::number(count(Kiv::Playlist::arrayId)); }},
        {"override page rows", EditAccess::OpenArea,
         [] {
             return new SetPropertyCommand<Kiv::OverrideProperties, quint8>(
                 Kiv::OverrideProperties::objectId, quint8(rows() + 1), &Kiv::OverrideProperties::getRowCount,
                 QStringLiteral("Rows"), &Kiv::OverrideProperties::setRowCount);
         },
         [] { return QString::number(rows()); }},
    };
    for (const int tried : {admin, schedule, override, nobody}) {
        for (const Edit &edit : edits) {
            SCOPED_TRACE(testing::Message() << "level " << tried << ", " << edit.name);
            level = tried;
            undoStack().clear();
            const QString before = edit.state();
            ArchiveCommand *command = edit.make();
            EXPECT_EQ(command->accessArea(), int(edit.area));
            const bool allowed = EditAccess::mayEdit(tried, edit.area);
            EXPECT_EQ(command->isPermitted(), allowed);
            ASSERT_TRUE(command->precheck());
            UndoController::instance()->push(command);
            if (!allowed) {
                EXPECT_EQ(edit.state(), before);
                EXPECT_EQ(undoStack().count(), 0);
                continue;
            }
            EXPECT_NE(edit.state(), before);
            ASSERT_EQ(undoStack().count(), 1);
            undoStack().undo();
            EXPECT_EQ(edit.state(), before);
        }
    }
}

// The level is asked again at every run: an Admin's step left on the stack
// can neither be undone nor redone by a user who may not make it. A refused
// run leaves the stack as it was, the step where it stood, so that the
// history never holds a step in a state the location is not in and loses
// none the user could not take back.
TEST_F(EditAccessTest, UndoAndRedoAskTheLevelOfTheirOwnRun)
{
    UndoController &controller = *UndoController::instance();
    level = admin;
    ASSERT_TRUE(pushChecked(new SetControllerAddressCommand(project, {3, 0}, QStringLiteral("10.0.0.7"))));
    ASSERT_TRUE(pushChecked(new CreatePanoramaCommand(QSize(640, 480))));
    ASSERT_EQ(undoStack().count(), 2);

    level = schedule;
    EXPECT_FALSE(controller.undo());
    EXPECT_EQ(count(Kiv::Panorama::arrayId), 1u) << "the panorama's undo ran for a Schedule user";
    EXPECT_EQ(undoStack().count(), 2);
    EXPECT_EQ(undoStack().index(), 2);

    level = admin;
    EXPECT_TRUE(controller.undo());
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(address(), QString());
    level = override;
    EXPECT_FALSE(controller.redo());
    EXPECT_EQ(address(), QString()) << "the address's redo ran for an Override user";
    EXPECT_EQ(undoStack().count(), 2);
    EXPECT_EQ(undoStack().index(), 0);
}

// The generic commands take their area from what they edit: the library's
// folders are the library's, the playlists' order the override page's.
TEST_F(EditAccessTest, GenericCommandsTakeTheAreaOfTheirRecords)
{
    using FolderName = SetPropertyCommand<Forvane::ObjectFolder, QString, const QString &, const QString &>;
    const auto folderArray = [](const Forvane::ObjectFolder *) { return Forvane::ObjectFolder::locationArrayId; };
    FolderName folder(0u, QStringLiteral("Stills"), &Forvane::ObjectFolder::getUserName, QStringLiteral("Name"),
                      &Forvane::ObjectFolder::setName, folderArray);
    EXPECT_EQ(folder.accessArea(), int(EditAccess::MediaLibraryArea));
    SetPropertyCommand<Kiv::Panorama, bool> panorama(0u, true, &Kiv::Panorama::getGridVisible, QStringLiteral("Grid"),
                                                     &Kiv::Panorama::setGridVisible);
    EXPECT_EQ(panorama.accessArea(), int(EditAccess::PanoramaArea));
    SetPropertyCommand<Kiv::Playlist, bool> hidden(0u, true, &Kiv::Playlist::isHidden, QStringLiteral("Hidden"),
                                                   &Kiv::Playlist::setHidden);
    EXPECT_EQ(hidden.accessArea(), int(EditAccess::OpenArea)) << "the override page's buttons edit playlists";
}

} // namespace
