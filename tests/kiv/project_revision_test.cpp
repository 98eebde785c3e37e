/*
 * Tests the project record, which holds a path, keys, a revision and a name next to two maps. One
 * map leads from a number to a set of number pairs, the other from a pair to an address. The maps
 * are filled through setters or from a hand-written body, and the last test looks a name up
 * through a location database.
 */
#include "location_record_samples.h"
#include "location_record_support.h"

#include "kiv/project_revision.h"

#include <gtest/gtest.h>

namespace {

using namespace KivTest;
using Kiv::Project;

TEST(ProjectRevisionTest, NewRecordIsEmpty)
{
    const Project project;
    EXPECT_TRUE(project.getResourceKey().isNull());
    EXPECT_TRUE(project.getProjectUuid().isNull());
    EXPECT_EQ(project.getRevision(), 0u);
    EXPECT_TRUE(project.getPath().isEmpty());
    EXPECT_TRUE(project.getName().isEmpty());
    EXPECT_TRUE(project.getObjectVersions().empty());
    EXPECT_TRUE(project.getControllerAddresses().empty());
}

TEST(ProjectRevisionTest, RoundTripsWithBothMaps)
{
    expectRoundTrip(Project());
    expectRoundTrip(fullProject());

    // Each fullProject() call builds a separate object, so equality here compares contents; copied
    // points into copy, which must stay alive.
    const auto copy = fullProject().clone();
    const auto *copied = dynamic_cast<const Project *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == fullProject());
}

TEST(ProjectRevisionTest, ControllerAddresses)
{
    Project project;
    EXPECT_TRUE(project.getControllerAddress(1, 0).isEmpty());
    project.setControllerAddress(1, 0, QStringLiteral("192.168.1.20"));
    // The same pair again replaces the address. The pair is ordered, so (0, 1) below finds
    // nothing.
    project.setControllerAddress(1, 0, QStringLiteral("192.168.1.21"));
    EXPECT_EQ(project.getControllerAddress(1, 0), "192.168.1.21");
    EXPECT_TRUE(project.getControllerAddress(0, 1).isEmpty());
    // An empty address still makes an entry, so the lookup alone cannot tell it from a missing
    // one.
    project.setControllerAddress(2, 0, QString());
    EXPECT_EQ(project.getControllerAddresses().count({2, 0}), 1u);
    EXPECT_TRUE(project.getControllerAddress(2, 0).isEmpty());
}

// The stored order is ascending whatever order the file has; repeats keep
// the later array set and address, and a pair repeated in a set once.
TEST(ProjectRevisionTest, ReadsMapsInAnyOrderAndCollapsesRepeats)
{
    const auto project = readOldObject<Project>(currentVersion, [](OutStream &out) {
        out.writeString("/p.vesk").writeUuid(fileKey).writeUuid(projectUuid).writeUInt32(2).writeString("P");
        out.writeFramed(TypeCode::Map, [&] {
            // The count covers repeats: number 36 comes twice, which leaves two entries.
            out.writeUInt32(3);
            out.writeUInt32(36);
            out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(1).writeUInt32(5).writeUInt32(1); });
            out.writeUInt32(19);
            out.writeFramed(TypeCode::Set, [&] {
                out.writeUInt32(3).writeUInt32(9).writeUInt32(1);
                out.writeUInt32(2).writeUInt32(9).writeUInt32(9).writeUInt32(1);
            });
            // The later set replaces the earlier one and is not merged with it: (5, 1) is gone and
            // (6, 2) remains.
            out.writeUInt32(36);
            out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(1).writeUInt32(6).writeUInt32(2); });
        });
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(3);
            out.writeUInt32(4).writeUInt32(0).writeString("a");
            out.writeUInt32(1).writeUInt32(9).writeString("b");
            out.writeUInt32(4).writeUInt32(0).writeString("c");
        });
    });
    ASSERT_TRUE(project);
    const Project::ObjectVersions expectedVersions{{19, {{2, 9}, {9, 1}}}, {36, {{6, 2}}}};
    EXPECT_EQ(project->getObjectVersions(), expectedVersions);
    const Project::ControllerAddresses expectedAddresses{{{1, 9}, "b"}, {{4, 0}, "c"}};
    EXPECT_EQ(project->getControllerAddresses(), expectedAddresses);
    EXPECT_EQ(project->getName(), "P");
    EXPECT_EQ(project->getRevision(), 2u);
}

// The name is looked up by the index the record was committed at; an index without a record and a
// negative one both give an empty name.
TEST(ProjectRevisionTest, ProjectName)
{
    ScopedLocationDatabase location;
    location.commit(Project::arrayId, fullProject(), 4);
    EXPECT_EQ(getProjectName(4), "Summer");
    EXPECT_TRUE(getProjectName(3).isEmpty());
    EXPECT_TRUE(getProjectName(-1).isEmpty());
}

} // namespace
