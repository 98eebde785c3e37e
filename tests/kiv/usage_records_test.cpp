/*
 * Exercises the records that track where clips, playlists, projects and databases are used, mostly
 * without a location database. The clip record maps pairs of clip and user to counts, and the
 * tests feed it single steps up and down and read the result back from either side. The later
 * tests cover cloning and how the records relate to the archive: an edit to them leaves the
 * database unmodified, and a save writes no file for them.
 */
#include "usage_test_support.h"

#include "kiv/playlist_directory.h"
#include "talvik_core/archive/archive_api_file.h"

#include "orvello_test/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

using Forvane::IdAllocator;

namespace {

using namespace KivUsageTest;
using Kiv::MediaClipUsage;

using Ids = std::vector<quint32>;

TEST(MediaClipUsageTest, CountsFollowEachActionAndDropAtZero)
{
    MediaClipUsage usage;
    // adjustUseCount takes the user first and the clip second, while getUseCount takes the clip
    // first: this is user 4 using clip 10.
    usage.adjustUseCount(4, 10, true);
    usage.adjustUseCount(4, 10, true);
    usage.adjustUseCount(9, 11, true);
    EXPECT_EQ(usage.getUseCount(10, 4), 2);
    EXPECT_EQ(usage.getEntryCount(), 2u);

    usage.adjustUseCount(4, 10, false);
    EXPECT_EQ(usage.getUseCount(10, 4), 1);
    EXPECT_TRUE(usage.isUsed(10));
    usage.adjustUseCount(4, 10, false);
    EXPECT_EQ(usage.getEntryCount(), 1u);
    EXPECT_FALSE(usage.isUsed(10));

    // Taking away what was never counted changes nothing.
    usage.adjustUseCount(4, 10, false);
    usage.adjustUseCount(9, 10, false);
    EXPECT_FALSE(usage.isUsed(10));
    // The triple reads clip 11, user 9, count 1.
    EXPECT_EQ(usage.getUseCounts(), (std::vector<MediaClipUsage::UseCount>{{11, 9, 1}}));
}

TEST(MediaClipUsageTest, RemovingAClipTellsItsUsersInTheOrderTheyCame)
{
    MediaClipUsage usage;
    usage.adjustUseCount(9, 20, true);
    usage.adjustUseCount(4, 20, true);
    usage.adjustUseCount(4, 20, true);
    usage.adjustUseCount(4, 21, true);

    Ids told;
    usage.removeMediaClip(20, [&told](quint32 userId) { told.push_back(userId); });
    // User 9 came first and is told first, so the order is arrival and not id. User 4 counted
    // twice but is told once.
    EXPECT_EQ(told, (Ids{9, 4}));
    EXPECT_FALSE(usage.isUsed(20));
    EXPECT_EQ(usage.getUseCount(21, 4), 1);

    // An empty callback is accepted; the entries just go.
    usage.removeMediaClip(21, {});
    EXPECT_EQ(usage.getEntryCount(), 0u);
}

TEST(MediaClipUsageTest, RemovingAUserTakesExactlyItsEntries)
{
    MediaClipUsage usage;
    for (quint32 clip : {1, 2, 3}) {
        usage.adjustUseCount(7, clip, true);
        usage.adjustUseCount(8, clip, true);
    }
    // User 7 now counts 2 for clip 2; removing the user drops the entry whole instead of lowering
    // it to 1.
    usage.adjustUseCount(7, 2, true);
    usage.removeUser(7);
    EXPECT_EQ(usage.getEntryCount(), 3u);
    EXPECT_EQ(usage.getMediaClips(7), Ids{});
    EXPECT_EQ(usage.getMediaClips(8), (Ids{1, 2, 3}));
}

TEST(UsageRecordsTest, NewRecordsStartAtNumberOneWithEmptyIndexes)
{
    EXPECT_EQ(MediaClipUsage().getNextMediaClipNumber(), 1u);
    EXPECT_EQ(Kiv::PanoramaUsage().getNextPanoramaNumber(), 1u);
    EXPECT_EQ(Kiv::UserUsage().getNextUserNumber(), 1u);
    const Kiv::PlaylistUsage playlists;
    EXPECT_EQ(playlists.getNumberAllocator(), IdAllocator(100000));
    EXPECT_TRUE(playlists.getEventSets().empty());
    const Kiv::ProjectUsage projects;
    EXPECT_EQ(projects.getControllerAddressCount(), 0u);
    // The element type is spelled out because the two pointers have different types, from which no
    // common list type is deduced.
    for (const Archive::ObjectBase *record :
         std::initializer_list<const Archive::ObjectBase *>{&playlists, &projects}) {
        EXPECT_EQ(record->typeCode(), TypeCode::ObjectBase);
        EXPECT_EQ(record->getObjectId(), Archive::noObjectId);
    }
}

TEST(UsageRecordsTest, ClonesOwnTheirIndexes)
{
    Kiv::PlaylistUsage source;
    source.setObjectId(Kiv::PlaylistUsage::objectId);
    source.getNumberAllocator().allocate();
    // The next number follows the highest one used: after 1 and 50 peek gives 51, not 2.
    source.getNumberAllocator().markUsed(50, true);
    source.setEventUsage(3, 7, true);

    const std::unique_ptr<Archive::ObjectBase> made = source.clone();
    auto *copy = dynamic_cast<Kiv::PlaylistUsage *>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(copy->getNumberAllocator(), source.getNumberAllocator());
    EXPECT_EQ(copy->getNumberAllocator().peek(), 51u);

    // Changes to the copy must not reach the source; shared indexes would show bit 8 and a peek of
    // 52 there.
    copy->setEventUsage(3, 8, true);
    copy->getNumberAllocator().allocate();
    EXPECT_FALSE(source.getEventUsage(3).test(8));
    EXPECT_EQ(source.getNumberAllocator().peek(), 51u);

    MediaClipUsage counts;
    counts.adjustUseCount(9, 1, true);
    counts.adjustUseCount(4, 1, true);
    const std::unique_ptr<Archive::ObjectBase> countsMade = counts.clone();
    const auto *countsCopy = dynamic_cast<MediaClipUsage *>(countsMade.get());
    ASSERT_NE(countsCopy, nullptr);
    EXPECT_EQ(countsCopy->getUsers(1), (Ids{9, 4}));
}

TEST(UsageRecordsTest, ProjectDatabasesAnswerTheFirstProjectOfADatabase)
{
    Kiv::ProjectUsage usage;
    EXPECT_TRUE(usage.addProjectDatabase(5, 3));
    // Two projects may claim database 3. The one added first answers, although 2 is the lower id,
    // and project 2 takes over once 5 is gone. A second database for project 5 is refused.
    EXPECT_TRUE(usage.addProjectDatabase(2, 3));
    EXPECT_FALSE(usage.addProjectDatabase(5, 4));
    EXPECT_EQ(usage.getProjectForDatabase(3), 5u);
    EXPECT_EQ(usage.getDatabaseForProject(5), 3);
    usage.removeProjectDatabase(5);
    EXPECT_EQ(usage.getProjectForDatabase(3), 2u);
    EXPECT_EQ(usage.getProjectForDatabase(4), Archive::noObjectId);
}

TEST(UsageRecordsTest, TheLocationNeverSavesItsUsageRecords)
{
    UsageLocation location;
    OrvelloTest::TempDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("archive.dreb"));
    Archive::saveDatabaseAs(path, KivTest::currentVersion, 1, 2);
    EXPECT_FALSE(Archive::isDatabaseModified());
    // Hidden files are listed because .kiv_project starts with a dot. Finding it also proves the
    // list is not empty, without which the loop below would pass on nothing.
    const QStringList written = QDir(path).entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(written.contains(QStringLiteral(".kiv_project"))) << written.join(' ').toStdString();
    for (const QString &name : written)
        EXPECT_FALSE(name.startsWith(QStringLiteral("usage_tracker"))) << name.toStdString();

    commitEdit([] { Kiv::UsageTracker::setObjectFolder(3, 1); });
    EXPECT_FALSE(Archive::isDatabaseModified());
}

TEST(UsageRecordsTest, PlaylistOrderIsStoredAsAnEmptyBaseFrameThenBothMaps)
{
    Kiv::PlaylistDirectory order;
    order.insert(4, 1.0);
    order.insert(0, 2.5);
    // The bytes are walked tag by tag first, as a round trip alone would not notice a layout
    // changed alike in writer and reader.
    const QByteArray body = KivTest::writeObjectBody(order);

    const std::unique_ptr<InStream> in = OrvelloTest::openStreamBody(OrvelloTest::StreamForm::Binary, body);
    in->beginTag(TypeCode::KivPlaylistDirectory);
    in->beginTag(TypeCode::ObjectBase);
    in->endTag(TypeCode::ObjectBase);
    EXPECT_TRUE(in->nextTagIs(TypeCode::DirectoryBase));

    const auto back = KivTest::readObjectBody<Kiv::PlaylistDirectory>(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->positions(), order.positions());
    EXPECT_EQ(back->ids(), order.ids());
    EXPECT_EQ(KivTest::writeObjectBody(*back), body);
}

} // namespace
