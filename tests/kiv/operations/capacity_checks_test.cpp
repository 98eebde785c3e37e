/*
 * Checks the tests for free room that run before media, folders, playlists or projects are added
 * to a location. Each case fills one array to a set count, runs one check, and compares both its
 * result and the warning shown to the user. A scripted prompter stands in for the user and records
 * the messages, so a case can also require that nothing was shown. The checks take no database
 * argument, so the fixture's location has to be in place before the array is filled.
 */
#include "../location_record_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_api.h"

#include "orvello_test/scripted_prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

// Gives a default record of the class that belongs in the array. Ids 1, 3 and 4 are named; the
// table's remaining id, 5, falls to the playlist default.
std::unique_ptr<Archive::ObjectBase> recordFor(quint32 arrayId)
{
    switch (arrayId) {
    case 1: return std::make_unique<Kiv::Project>();
    case 3: return std::make_unique<MediaClip>();
    case 4: return std::make_unique<ObjectFolder>();
    default: return std::make_unique<Kiv::Playlist>();
    }
}

void fillArray(quint32 arrayId, quint32 count)
{
    Archive::EditTransaction transaction;
    for (quint32 i = 0; i < count; ++i) {
        // Set anew on every pass so that each record is added without an id of its own choosing.
        // The count compared in the test body shows that no record replaced another.
        quint32 objectId = Archive::noObjectId;
        Archive::addObject(arrayId, objectId, Archive::ObjectPtr(recordFor(arrayId)));
    }
    transaction.commit();
}

struct CapacityCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char *label;
    quint32 arrayId;
    quint32 stored;
    // Held as a function because the check must not run when the table is built, but after the
    // array has been filled.
    std::function<bool()> check;
    bool expected;
    // Empty when no message is expected.
    const char *text;
    const char *informativeText;
};

// GoogleTest finds this by its name and argument type and prints the label for a failing row;
// otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const CapacityCase &row, std::ostream *out)
{
    *out << row.label;
}

class CapacityCheckTest : public ::testing::TestWithParam<CapacityCase>
{
protected:
    KivTest::ScopedLocationDatabase location;
    OrvelloTest::ScriptedPrompter user;
};

TEST_P(CapacityCheckTest, ComparesFreeRoomAndTellsHowManyMoreFit)
{
    const CapacityCase &row = GetParam();
    fillArray(row.arrayId, row.stored);
    // Guards the setup: with a wrong count, the free room worked out below would mean nothing.
    ASSERT_EQ(Archive::getArrayObjectCount(row.arrayId), row.stored);

    EXPECT_EQ(row.check(), row.expected);

    const auto prompts = user.prompts();
    // An empty text requires silence whatever the result. This covers checks that pass as well as
    // those that refuse without a message.
    if (QString::fromUtf8(row.text).isEmpty()) {
        EXPECT_TRUE(prompts.empty());
        return;
    }
    // Stops the test here when no prompt was recorded, because the next lines read the first
    // element.
    ASSERT_EQ(prompts.size(), 1u);
    const Talvik::PromptMessage &message = prompts[0].message;
    EXPECT_EQ(prompts[0].kind, OrvelloTest::ScriptedPrompter::Kind::Message);
    EXPECT_EQ(message.severity, Talvik::PromptSeverity::Warning);
    EXPECT_TRUE(message.title.isEmpty());
    EXPECT_EQ(message.text, QString::fromUtf8(row.text));
    EXPECT_EQ(message.informativeText, QString::fromUtf8(row.informativeText));
}

constexpr char mediaText[] = "There is insufficient capacity to add this media.";
constexpr char folderText[] = "There is insufficient capacity to create these folders.";
constexpr char playlistText[] = "There is insufficient capacity to create these playlists.";
constexpr char projectText[] = "There is insufficient capacity to import these projects.";

// The rows put the limits at 200 media, 256 folders, 200 playlists and 200 projects: with 198
// media stored, two fit and a third is refused. Asking for no media passes even when the array is
// full, while asking for zero or fewer playlists is refused without a message. Full media has its
// own wording; the other kinds say that 0 more fit.
const CapacityCase capacityCases[] = {
    {"MediaFull", 3, 200, [] { return KivOperations::checkMediaCapacity(1); }, false, mediaText,
     "The limit has been reached."},
    {"MediaTwoLeftThreeWanted", 3, 198, [] { return KivOperations::checkMediaCapacity(3); }, false, mediaText,
     "You can only add 2 more piece(s) of media in this location file."},
    {"MediaOneLeft", 3, 199, [] { return KivOperations::checkMediaCapacity(2); }, false, mediaText,
     "You can only add 1 more piece(s) of media in this location file."},
    {"MediaExactFit", 3, 198, [] { return KivOperations::checkMediaCapacity(2); }, true, "", ""},
    {"MediaNoneWanted", 3, 200, [] { return KivOperations::checkMediaCapacity(0); }, true, "", ""},
    {"FoldersFull", 4, 256, [] { return KivOperations::checkFolderCapacity(1); }, false, folderText,
     "You can only create 0 more folder(s) in this location file."},
    {"FoldersSixLeft", 4, 250, [] { return KivOperations::checkFolderCapacity(7); }, false, folderText,
     "You can only create 6 more folder(s) in this location file."},
    {"FoldersExactFit", 4, 250, [] { return KivOperations::checkFolderCapacity(6); }, true, "", ""},
    {"PlaylistsNoneWanted", 5, 0, [] { return KivOperations::checkPlaylistCapacity(0, true); }, false, "", ""},
    {"PlaylistsNegativeWanted", 5, 0, [] { return KivOperations::checkPlaylistCapacity(-3, true); }, false, "", ""},
    {"PlaylistsFull", 5, 200, [] { return KivOperations::checkPlaylistCapacity(1, true); }, false, playlistText,
     "You can only create 0 more playlists in this location file."},
    {"PlaylistsFullQuietly", 5, 200, [] { return KivOperations::checkPlaylistCapacity(1, false); }, false, "", ""},
    {"PlaylistsFiveLeft", 5, 195, [] { return KivOperations::checkPlaylistCapacity(6, true); }, false, playlistText,
     "You can only create 5 more playlists in this location file."},
    {"PlaylistsExactFit", 5, 195, [] { return KivOperations::checkPlaylistCapacity(5, true); }, true, "", ""},
    {"ProjectsFull", 1, 200, [] { return KivOperations::checkProjectCapacity(1); }, false, projectText,
     "You can only create 0 more projects(s)."},
    {"ProjectsOneLeft", 1, 199, [] { return KivOperations::checkProjectCapacity(2, nullptr); }, false, projectText,
     "You can only create 1 more projects(s)."},
    {"ProjectsExactFit", 1, 199, [] { return KivOperations::checkProjectCapacity(1); }, true, "", ""},
};

// Names each case by its label instead of its index, so a failure can be read without counting
// rows.
INSTANTIATE_TEST_SUITE_P(Arrays, CapacityCheckTest, ::testing::ValuesIn(capacityCases),
                         [](const ::testing::TestParamInfo<CapacityCase> &info) { return info.param.label; });

} // namespace
