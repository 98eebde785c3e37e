/*
 * Checks that addMissingUniverses gives a controller the universe of kind 32 it lacks, and only
 * for the file versions and settings that call for one. Two tests commit controllers and universes
 * straight into a RepairDatabase, run the step with a chosen file version and compare what
 * dviUniverses then reads back. The last test writes a project file instead and loads it with
 * ImportedProjectRepairs installed, so that a universe naming an impossible controller id passes
 * through the reading code as well.
 */
#include "repair_test_support.h"

#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/project_file_loader.h"
#include "record_kit/record_stream.h"
#include "talvik_core/core/progress_tracker.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

// Controller id and output index of every universe of kind 32, in id order.
std::vector<std::pair<quint32, quint32>> dviUniverses(const RepairDatabase &database)
{
    std::vector<std::pair<quint32, quint32>> found;
    for (auto it = Archive::openArray<Forvane::Universe>(database.id()); it.advance();) {
        if (it->getKind() == Forvane::Universe::Dvi)
            found.emplace_back(it->getControllerId(), it->getAddress().getNumber());
    }
    return found;
}

// pixelMatrix reaches the controller only for kind 2 and secondOutput only for kinds 4 and 5. For
// other kinds the argument is dropped, so a table row can hold any filler there.
void commitController(RepairDatabase &database, quint32 id, quint8 kind, quint32 pixelMatrix, bool secondOutput)
{
    Forvane::Controller controller;
    controller.setKind(kind);
    if (kind == 2)
        controller.setPixelMatrixId(pixelMatrix);
    if (kind == 4 || kind == 5)
        controller.setSecondaryOutput(secondOutput);
    database.commit(controller, id);
}

void commitDviUniverse(RepairDatabase &database, quint32 controllerId, quint32 index, quint32 id)
{
    database.commit(Forvane::Universe(controllerId, Forvane::Universe::Address(Forvane::Universe::Dvi, index)), id);
}

// Two rules are pinned down at their last version. A controller of kind 2 with a pixel matrix gets
// index 0 up to version 152, and one of kind 5 with its second output on gets index 1 up to 271;
// one version later nothing is added. Kind 4 gets nothing even with a second output. A universe of
// kind 32 that the controller already has stops the addition whatever its index: the row with
// version 271 and stored 0 keeps {7, 0} and gains no {7, 1}.
TEST(UniverseRepairsTest, ControllersGetTheUniverseTheyLack)
{
    using Universes = std::vector<std::pair<quint32, quint32>>;
    struct Case
    {
        uint16_t version;
        quint8 kind;
        // 0 is a usable pixel matrix id, as the row with version 0 shows; having none is expressed
        // by Controller::noId.
        quint32 pixelMatrix;
        bool secondOutput;
        // Index of a universe of kind 32 that controller 7 holds before the run, or nullopt for
        // none.
        std::optional<quint32> stored;
        Universes expected;
    } cases[] = {
        {150, 2, 3, false, std::nullopt, {{7, 0}}},
        {152, 2, 3, false, std::nullopt, {{7, 0}}},
        {0, 2, 0, false, std::nullopt, {{7, 0}}},
        {153, 2, 3, false, std::nullopt, {}},
        {150, 2, Forvane::Controller::noId, false, std::nullopt, {}},
        {150, 2, 3, false, 1u, {{7, 1}}},
        {271, 5, 0, true, std::nullopt, {{7, 1}}},
        {150, 5, 0, true, std::nullopt, {{7, 1}}},
        {272, 5, 0, true, std::nullopt, {}},
        {271, 5, 0, false, std::nullopt, {}},
        {271, 4, 0, true, std::nullopt, {}},
        {271, 5, 0, true, 0u, {{7, 0}}},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        commitController(database, 7, c.kind, c.pixelMatrix, c.secondOutput);
        // Other controllers' universes of kind 32 and this one's of another
        // kind change nothing.
        commitDviUniverse(database, 8, 0, 0);
        database.commit(Forvane::Universe(7, Forvane::Universe::Address(Forvane::Universe::Dmx, 0)), 1);
        if (c.stored)
            commitDviUniverse(database, 7, *c.stored, 2);

        database.runGuarded(c.version, {&addMissingUniverses});

        // Controller 8's universe was committed under id 0, so it comes first in the id order of
        // dviUniverses. With stored 1 the full list is {8, 0}, {7, 1}.
        Universes expected{{8, 0}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(dviUniverses(database), expected) << c.version << " kind " << int(c.kind);
    }
}

// Universes read from the file may name controller ids that no controller
// can have; they are passed over rather than ending the load.
TEST(UniverseRepairsTest, UniversesNamingIdsPastTheControllersArePassedOver)
{
    RepairDatabase database;
    commitController(database, 39, 5, 0, true);
    commitController(database, 1, 2, 4, false);
    // Version 150 lies within both rules, so controllers 39 and 1 are each due a universe while
    // these three are in the way. They are committed with noObjectId instead of fixed ids, and the
    // check below counts on finding three separate entries.
    for (const quint32 controllerId : {40u, 1000u, 0xFFFFFFFFu})
        commitDviUniverse(database, controllerId, 0, Archive::noObjectId);

    EXPECT_NO_THROW(database.runGuarded(150, {&addMissingUniverses}));

    const auto found = dviUniverses(database);
    // The first three entries are the ones committed above, so the rest was added by the run.
    // Comparing as a set leaves open which controller is served first.
    const std::set<std::pair<quint32, quint32>> added(found.begin() + 3, found.end());
    EXPECT_EQ(added, (std::set<std::pair<quint32, quint32>>{{1, 0}, {39, 1}}));
}

// The same through a whole load of a format-271 file.
TEST(UniverseRepairsTest, AFileWhoseUniverseNamesController1000Loads)
{
    OrvelloTest::TempDir dir;
    const QString root = dir.filePath("location");
    QDir().mkpath(root);
    const QString projectFile = dir.filePath("show.fv2");

    Forvane::Universe::HdyPatchRecords noPatch;
    // The record is written field by field: controller id, address, an empty id set and an empty
    // patch sequence. noPatch is captured by reference and so has to outlive this call.
    const QByteArray universes = OrvelloTest::legacyArrayFile(
        271, {{0, TypeCode::Universe, [&noPatch](OutStream &out) {
                   out.writeUInt32(1000);
                   out.writeRecord(Forvane::Universe::Address(Forvane::Universe::Dvi, 0));
                   writeIntSet(out, {});
                   out.writeSequence(
                       TypeCode::Set, noPatch,
                       [](OutStream &stream, const Forvane::HdyPatchRecord &record) { stream.writeRecord(record); });
               }}});
    OrvelloTest::ProjectFileSpec spec;
    spec.everyFileVersion = 271;
    spec.databaseFiles = {{"universe.vesk", universes}};
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile, spec));

    ImportedProjectRepairs repairs;
    ForvaneProjectRepairs *previous = ForvaneProjectRepairs::install(&repairs);
    ForvaneProjectStore::Data body{root};
    ProgressHandler progress;
    OrvelloTest::CollectedMessages messages;
    const qint32 id = ProjectFileLoader::standard().loadProject(body, projectFile, progress, messages);
    // Put back before the result is asserted: a failing ASSERT leaves the function at once, and
    // the installed pointer would then outlive the local repairs object.
    ForvaneProjectRepairs::install(previous);

    // Must hold before the id is cast to quint32 below, where a negative value would turn into a
    // huge project id.
    ASSERT_GE(id, 0) << messages.texts.join('\n').toStdString();
    const auto universe = Archive::getConstObject<Forvane::Universe>(0, quint32(id));
    ASSERT_TRUE(universe);
    EXPECT_EQ(universe->getControllerId(), 1000u);
    EXPECT_EQ(universe->getKind(), Forvane::Universe::Dvi);
    body.removeProject(id);
}

} // namespace
