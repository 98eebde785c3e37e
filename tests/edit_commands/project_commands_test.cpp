/*
 * Runs two kinds of project command through the undo stack: deleting imported projects and
 * changing the address of a controller. The deletion tests delete, undo and redo, and compare the
 * committed records, the open databases and the recorded build hook calls along the way. The
 * address tests seed addresses in both the project record and the usage tracker, then drive a
 * table of refused and accepted changes. Both fixtures get their projects by writing a file and
 * loading it, so the commands work on real databases.
 */
#include "project_test_support.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/project_commands.h"
#include "kiv/usage_tracker.h"

#include <QFile>

#include <map>

namespace {

using namespace EditCommandsTest;
using Kiv::PanoramaContentInstance;
using Owner = Kiv::UsageTracker::ControllerAddressOwner;

// The hooks are set through a free function and capture this fixture, so they must not stay
// installed once it is gone. The derived destructor runs before the base one, which means the
// hooks are already replaced when the base clears the undo stack.
class DeleteProjectsTest : public ProjectLocationTest
{
protected:
    DeleteProjectsTest()
    {
        // Each hook appends its own word, so one comparison of the list shows that both ran, how
        // often and in which order.
        EditCommands::setOutputBuildHooks(
            {[this] { calls.push_back("cancel"); }, [this] { calls.push_back("rebuild"); }});
    }
    ~DeleteProjectsTest() override { EditCommands::setOutputBuildHooks({}); }

    // Builds the id set that the command's constructor takes. The set has a fixed 200 bits, so ids
    // must lie from 0 to 199; a negative id would turn into a huge index. An empty list gives 200
    // clear bits.
    BitSet ids(std::initializer_list<qint32> projectIds)
    {
        BitSet bits(200);
        for (qint32 id : projectIds)
            bits.set(std::size_t(id));
        return bits;
    }

    // Grows for the whole life of the fixture, so a test that looks at one later step clears it
    // first.
    std::vector<std::string> calls;
};

TEST_F(DeleteProjectsTest, TheTextCountsTheProjects)
{
    const ProjectFile show;
    const qint32 first = addProject(write("a.fv2", show), show);
    ProjectFile other;
    other.name = "Other";
    const qint32 second = addProject(write("b.fv2", other), other);
    struct Case
    {
        const char *name;
        std::unique_ptr<DeleteForvaneProjectsCommand> command;
        QString text;
        bool passes;
    };
    // Only the set of two gives the plural text; an empty set and an unknown id keep the singular
    // and differ from the good cases in the precheck alone. The commands are never pushed, so both
    // projects still exist for each row.
    Case cases[] = {
        {"one id", std::make_unique<DeleteForvaneProjectsCommand>(first), "Delete Project", true},
        {"a set of one", std::make_unique<DeleteForvaneProjectsCommand>(ids({second})), "Delete Project", true},
        {"a set of two", std::make_unique<DeleteForvaneProjectsCommand>(ids({first, second})), "Delete Projects", true},
        {"an empty set", std::make_unique<DeleteForvaneProjectsCommand>(ids({})), "Delete Project", false},
        {"an id of no project", std::make_unique<DeleteForvaneProjectsCommand>(40), "Delete Project", false},
        {"none", std::make_unique<DeleteForvaneProjectsCommand>(-1), "Delete Project", false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command->text(), c.text);
        EXPECT_EQ(c.command->precheck(), c.passes);
    }
}

TEST_F(DeleteProjectsTest, DeleteUndoRedoUndoBringsContentBackAndReloadsEachTime)
{
    const quint32 panorama = addPanoramaWithPlaylist();
    const ProjectFile show;
    const qint32 project = addProject(write("show.fv2", show), show);
    ProjectFile stays;
    const qint32 kept = addProject(write("stays.fv2", stays), stays);
    const quint32 instance = place(panorama, project);
    const quint32 otherInstance = place(panorama, kept);
    // One resource per placed instance. The ids are kept, not just the count, because undo has to
    // bring back the same ids.
    const std::vector<quint32> resources = idsIn(Kiv::MediaResource::arrayId);
    ASSERT_EQ(resources.size(), 2u);
    // Collects each database id that the deleted project has had, starting with the one from its
    // first load.
    std::set<qint32> databases{Kiv::databaseIdForProject(show.uuid)};

    ASSERT_TRUE(pushChecked(new DeleteForvaneProjectsCommand(project)));
    EXPECT_EQ(idsIn(Kiv::Project::arrayId), std::vector<quint32>{quint32(kept)});
    // The instance that shows the deleted project goes with it, while the one for the kept project
    // stays on the same panorama.
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::vector<quint32>{otherInstance});
    EXPECT_EQ(idsIn(Kiv::MediaResource::arrayId).size(), 1u) << "the other project's resource stays";
    EXPECT_EQ(Kiv::databaseIdForProject(show.uuid), -1);
    expectDatabasesAsRecorded();
    // One deletion gives exactly one cancel followed by one rebuild.
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "rebuild"}));

    // The redo runs in round 0 only, so the whole sequence is delete, undo, redo, undo, and the
    // last state checked has both projects.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undoStack().undo();
        EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 2u);
        EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), (std::vector<quint32>{instance, otherInstance}));
        EXPECT_EQ(idsIn(Kiv::MediaResource::arrayId), resources);
        const qint32 reloaded = Kiv::databaseIdForProject(show.uuid);
        EXPECT_NE(reloaded, -1);
        // The insert reports false for an id that is already in the set. The second undo must
        // therefore differ from the first load and from the first undo's reload.
        EXPECT_TRUE(databases.insert(reloaded).second) << "a new database each time";
        expectDatabasesAsRecorded();
        if (round == 0) {
            undoStack().redo();
            EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 1u);
            expectDatabasesAsRecorded();
        }
    }
    EXPECT_EQ(prompter.count(), 0u);
}

// Deletes two projects in one step and damages one file before the undo. The undo has to be all or
// nothing: the project whose file is still whole must not remain loaded or recorded either.
TEST_F(DeleteProjectsTest, AnUndoThatCannotLoadEveryProjectUnloadsTheOnesItLoaded)
{
    const ProjectFile first;
    const qint32 a = addProject(write("first.fv2", first), first);
    const ProjectFile second;
    const QString lost = write("second.fv2", second);
    const qint32 b = addProject(lost, second);
    // The damaged file belongs to the higher id. If the undo goes through ids in ascending order,
    // the whole project is loaded before the failure, and that is the state that needs cleaning
    // up.
    ASSERT_LT(a, b);
    ASSERT_TRUE(pushChecked(new DeleteForvaneProjectsCommand(ids({a, b}))));
    expectDatabasesAsRecorded();
    ASSERT_TRUE(QFile(lost).resize(20)) << "the second file is damaged meanwhile";

    // Drops the two calls made by the deletion, so that the check below sees those of the failed
    // undo alone.
    calls.clear();
    // Goes through the controller, not the stack, because its result tells whether the undo
    // succeeded.
    EXPECT_FALSE(UndoController::instance()->undo());
    EXPECT_TRUE(idsIn(Kiv::Project::arrayId).empty()) << "the undo was rolled back";
    expectDatabasesAsRecorded();
    EXPECT_EQ(undoStack().count(), 1) << "the step stays where it was";
    // With a count of 1, an index of 1 means that the deletion still counts as done and can be
    // undone later.
    EXPECT_EQ(undoStack().index(), 1);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.title, "Edit error");
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "rebuild"})) << "the builds are restarted after a failure too";

    // Once the file is whole again, the same step is undone.
    ASSERT_EQ(write("second.fv2", second), lost);
    // The file was written again from the same ProjectFile, so its path and uuid still match what
    // the deletion recorded.
    EXPECT_TRUE(UndoController::instance()->undo());
    EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 2u);
    expectDatabasesAsRecorded();
    EXPECT_EQ(undoStack().index(), 0);
}

class ControllerAddressTest : public ProjectLocationTest
{
protected:
    // Makes a project with the given addresses in place. Each address goes into the record and the
    // tracker within one edit, because the tests read the record through addressOf() and look up
    // owners in the tracker.
    qint32 projectWith(const std::map<Kiv::Project::ControllerKey, QString> &addresses)
    {
        ProjectFile file;
        // The counter gives p1.fv2, p2.fv2 and so on, so a second project in the same test does
        // not overwrite the first one's file.
        const qint32 id = addProject(write(QStringLiteral("p%1.fv2").arg(++files), file), file);
        commitEdit([&] {
            auto &project = *Archive::editObject(Kiv::Project::arrayId, quint32(id)).as<Kiv::Project>();
            for (const auto &[key, address] : addresses) {
                project.setControllerAddress(key.first, key.second, address);
                Kiv::UsageTracker::addControllerAddress(quint32(id), key, address);
            }
        });
        return id;
    }

    // Reads the committed record, so the project must exist. A key without an address is expected
    // to give an empty text.
    QString addressOf(qint32 project, const Kiv::Project::ControllerKey &key)
    {
        return committed<Kiv::Project>(quint32(project))->getControllerAddress(key.first, key.second);
    }

    int files = 0;
};

TEST_F(ControllerAddressTest, AnAddressNamesOneControllerAndUndoGivesTheOldOneBack)
{
    // The first two keys share the controller number 3 and differ only in the second part, which
    // makes one a replication of the other.
    const Kiv::Project::ControllerKey three{3, 0}, threeCopy{3, 1}, four{4, 0};
    const qint32 project = projectWith({{three, "10.0.0.3"}});
    const qint32 other = projectWith({{four, "10.0.0.4"}});
    // A copy by value, so it keeps the starting state whatever the commands do later.
    const auto projectBefore = *committed<Kiv::Project>(quint32(project));

    struct Case
    {
        const char *name;
        qint32 project;
        Kiv::Project::ControllerKey key;
        QString address;
        bool pushed;
    };
    const Case cases[] = {
        {"the address it has", project, three, "10.0.0.3", false},
        {"another controller's", project, three, "10.0.0.4", false},
        {"a replication of the same controller", project, threeCopy, "10.0.0.3", false},
        {"clearing what is not set", project, threeCopy, "", false},
        {"an unknown project", 77, three, "10.0.0.9", false},
        {"a new address", project, three, "10.0.0.30", true},
        {"a first address", project, threeCopy, "10.0.0.31", true},
        {"clearing", project, three, "", true},
        {"another text, if only by a space", other, four, "10.0.0.4 ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Id 77 has no record to read, so it is kept away from addressOf().
        const QString before = c.project == 77 ? QString() : addressOf(c.project, c.key);
        ASSERT_EQ(pushChecked(new SetControllerAddressCommand(c.project, c.key, c.address)), c.pushed);
        if (!c.pushed)
            continue;
        EXPECT_EQ(addressOf(c.project, c.key), c.address);
        if (!c.address.isEmpty()) {
            EXPECT_EQ(Kiv::UsageTracker::findControllerAddress(c.address),
                      (Owner{quint32(c.project), c.key.first, c.key.second}));
        }
        // Nothing was in use before "a first address", so there is no old address to look for.
        if (!before.isEmpty()) {
            EXPECT_FALSE(Kiv::UsageTracker::isControllerAddressUsed(before)) << "the old address is free";
        }

        undoStack().undo();
        EXPECT_EQ(addressOf(c.project, c.key), before);
        if (!before.isEmpty()) {
            EXPECT_EQ(Kiv::UsageTracker::findControllerAddress(before),
                      (Owner{quint32(c.project), c.key.first, c.key.second}));
        }
        if (!c.address.isEmpty()) {
            EXPECT_FALSE(Kiv::UsageTracker::isControllerAddressUsed(c.address));
        }
        undoStack().redo();
        EXPECT_EQ(addressOf(c.project, c.key), c.address);
        // The second undo puts the starting state back for the next row and for the comparison of
        // the whole record after the loop.
        undoStack().undo();
    }
    EXPECT_EQ(*committed<Kiv::Project>(quint32(project)), projectBefore) << "no empty entries are left behind";
}

} // namespace
