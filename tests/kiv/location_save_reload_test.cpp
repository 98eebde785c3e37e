#include "location_record_samples.h"
#include "location_record_support.h"

#include "forvane/media_clip.h"
#include "talvik_core/archive/archive_api_file.h"

#include <orvello_test/archive_error_code.h>
#include <orvello_test/temp_dir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using Forvane::MediaClip;

namespace {

using namespace KivTest;

// The stored arrays of the location that hold the records edited by the
// user.
ArrayImages imagesOf(quint32 databaseId)
{
    return arrayImagesOf(databaseId, {0, 1, 2, 3, 5, 8, 9});
}

void addAll(quint32 databaseId)
{
    const auto add = [&](quint32 arrayId, quint32 objectId, const Archive::ObjectBase &record) {
        Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), databaseId);
    };
    Archive::EditTransaction transaction(databaseId);
    add(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, fullOverrideProperties());
    add(Project::arrayId, 0, Project());
    add(Project::arrayId, 3, fullProject());
    add(Kiv::Panorama::arrayId, 0, fullPanorama());
    add(Kiv::Panorama::arrayId, 1, Kiv::Panorama(2, QString()));
    MediaClip clip(1, QStringLiteral("Opening"));
    clip.setSourceResourceKey(fileKey);
    clip.setSourcePath(QStringLiteral("/media/opening.mov"));
    add(MediaClip::locationArrayId, 0, clip);
    add(Playlist::arrayId, 0, fullPlaylist());
    add(Playlist::arrayId, 7, Playlist(3, QStringLiteral("Empty")));
    add(Kiv::PanoramaContentInstance::arrayId, 0, fullContentInstance());
    add(Kiv::PanoramaContentInstance::arrayId, 4999, Kiv::PanoramaContentInstance());
    add(Kiv::MediaResource::arrayId, 0, fullMediaResource());
    add(Kiv::MediaResource::arrayId, 19999, Kiv::MediaResource());
    transaction.commit();
}

TEST(LocationSaveReloadTest, RecordsSurviveSaveAndReloadByteForByte)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Archive::kLocationDatabaseName));
    ArrayImages saved;
    {
        ScopedLocationDatabase location;
        loadLocation(path, false, location.id());
        addAll(location.id());
        Archive::saveDatabase(location.id());
        saved = imagesOf(location.id());
    }
    ASSERT_EQ(saved[Playlist::arrayId].size(), 2u);
    ASSERT_EQ(saved[Kiv::MediaResource::arrayId].size(), 2u);

    ScopedLocationDatabase reloaded;
    loadLocation(path, true, reloaded.id());
    EXPECT_EQ(imagesOf(reloaded.id()), saved);

    const auto playlist = Archive::getConstObject<Playlist>(0, reloaded.id());
    ASSERT_TRUE(playlist);
    EXPECT_TRUE(*playlist == fullPlaylist());

    // Written again, the reloaded location gives the same array files (a
    // full copy also writes the arrays that the first save left empty).
    const QString copyPath = dir.filePath(QStringLiteral("copy.dreb"));
    Archive::writeDatabaseCopy(copyPath, currentVersion, 0, 0, std::nullopt, reloaded.id());
    const auto original = storedFilesIn(path);
    const auto copied = storedFilesIn(copyPath);
    EXPECT_EQ(original.size(), 7u);
    for (const auto &[name, bytes] : original) {
        const auto copy = copied.find(name);
        ASSERT_NE(copy, copied.end()) << qPrintable(name);
        EXPECT_TRUE(copy->second == bytes) << qPrintable(name);
    }
}

// Each record array of the location holds one class: a record of another
// class in its file (an imported project's record, a record of a sibling
// array) makes the load fail rather than reach code that takes it for the
// array's own.
TEST(LocationSaveReloadTest, ARecordOfAnotherClassInAnArrayFailsTheLoad)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Archive::kLocationDatabaseName));
    {
        ScopedLocationDatabase location;
        loadLocation(path, false, location.id());
        Archive::EditTransaction transaction(location.id());
        quint32 playlistId = 0;
        quint32 strayId = 1;
        Archive::addObject(Playlist::arrayId, playlistId, Archive::ObjectPtr(fullPlaylist().clone()), location.id());
        Archive::addObject(Playlist::arrayId, strayId, Archive::ObjectPtr(fullPanorama().clone()), location.id());
        transaction.commit();
        Archive::saveDatabase(location.id());
    }
    ScopedLocationDatabase reloaded;
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { loadLocation(path, true, reloaded.id()); }),
              Archive::Error::FileOpenError);
    EXPECT_FALSE(Archive::getConstObject<Playlist>(0, reloaded.id()));
}

} // namespace
