/*
 * Checks the texts shown for folders, clips, playlists, compositions and content instances, and
 * what stands in when a record has no name. The fixture opens two databases: add stores records
 * through commitRecord, while compositions and pixel matrices go into `project`, whose id is then
 * passed to the getters. A content instance joins the two, as its own record is found by id while
 * its composition or matrix is looked up in the project.
 */
#include "location_record_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "forvane/output/composition.h"
#include "forvane/pixel_matrix.h"
#include "kiv/content_instance.h"
#include "kiv/display_names.h"
#include "kiv/playlist.h"

#include <gtest/gtest.h>

using Forvane::Composition;
using Forvane::MediaClip;
using Forvane::ObjectFolder;
using Forvane::PixelMatrix;

namespace {

// An imported project's database beside the location.
class ScopedProjectDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedProjectDatabase()
        : OrvelloTest::ScopedDatabase(Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                      Archive::forvaneArrayDefinitions())
    {
    }
};

class DisplayNamesTest : public ::testing::Test
{
protected:
    qint32 add(quint32 arrayId, const Archive::ObjectBase &record)
    {
        return qint32(OrvelloTest::commitRecord(arrayId, record));
    }

    // The display name is chosen from these three: the name first, then the file name of the path,
    // then Media with the number.
    qint32 addClip(qint32 number, const QString &name, const QString &sourcePath)
    {
        MediaClip clip(number, name);
        clip.setSourcePath(sourcePath);
        return add(MediaClip::locationArrayId, clip);
    }

    qint32 addFolder(const QString &name)
    {
        ObjectFolder folder;
        folder.setName(name);
        return add(ObjectFolder::locationArrayId, folder);
    }

    // The target decides which of the two ids is used, so a case may pass Archive::noObjectId for
    // the other.
    qint32 addContentInstance(quint8 target, quint32 compositionId, quint32 pixelMatrixId)
    {
        Kiv::PanoramaContentInstance instance;
        instance.setContentTarget(target);
        instance.setCompositionId(compositionId);
        instance.setPixelMatrixId(pixelMatrixId);
        return add(Kiv::PanoramaContentInstance::arrayId, instance);
    }

    // The returned id belongs to `project`, so a getter needs project.id() along with it.
    quint32 addComposition(qint32 number, const QString &name)
    {
        Composition composition;
        composition.setNumber(number);
        composition.setName(name);
        return project.commit(Archive::RecordArrayId<Composition>::value, composition);
    }

    // Members are destroyed in reverse order, so `project` goes before `location`.
    KivTest::ScopedLocationDatabase location;
    ScopedProjectDatabase project;
};

TEST_F(DisplayNamesTest, FoldersClipsAndPlaylistsFallBackToMadeUpNames)
{
    EXPECT_EQ(getObjectFolderName(addFolder("Intros")), "Intros");
    EXPECT_EQ(getObjectFolderName(addFolder(QString())), "Unnamed Folder");

    EXPECT_EQ(getMediaClipDisplayName(addClip(1, "Opening", "/media/a.mov")), "Opening");
    EXPECT_EQ(getMediaClipDisplayName(addClip(2, QString(), "/media/intro.mov")), "intro.mov");
    EXPECT_EQ(getMediaClipDisplayName(addClip(3, QString(), QString())), "Media 3");
    // The record itself gives the same names.
    EXPECT_EQ(getMediaClipDisplayName(MediaClip(4, QString())), "Media 4");

    const qint32 named = add(Kiv::Playlist::arrayId, Kiv::Playlist(1, "Morning"));
    const qint32 unnamed = add(Kiv::Playlist::arrayId, Kiv::Playlist(2, QString()));
    EXPECT_EQ(getPlaylistDisplayName(named), "Morning");
    EXPECT_EQ(getPlaylistDisplayName(unnamed), "Playlist 2");
}

TEST_F(DisplayNamesTest, MissingRecordsReadAsEmpty)
{
    // A clip that exists, so the lookup in database 4000 fails because of the database and not
    // because of the id.
    const qint32 clip = addClip(1, "Opening", QString());
    EXPECT_EQ(getObjectFolderName(-1), QString());
    EXPECT_EQ(getObjectFolderName(77), QString());
    EXPECT_EQ(getMediaClipDisplayName(-1), QString());
    EXPECT_EQ(getPlaylistDisplayName(40), QString());
    // Nor is anything in a database that is not there.
    EXPECT_EQ(getMediaClipDisplayName(clip, 4000), QString());
}

TEST_F(DisplayNamesTest, CompositionsShowTheirNumberWhenAsked)
{
    const qint32 named = qint32(addComposition(4, "Stage left"));
    const qint32 unnamed = qint32(addComposition(4, QString()));
    // Starts as the opposite of the first result, so the getter has to write it.
    bool madeUp = true;
    EXPECT_EQ(getCompositionDisplayName(named, false, &madeUp, project.id()), "Stage left");
    EXPECT_FALSE(madeUp);
    // The flag is optional. The number also goes before a made-up name, which then shows it twice,
    // as in 4: Composition 4.
    EXPECT_EQ(getCompositionDisplayName(named, true, nullptr, project.id()), "4: Stage left");
    EXPECT_EQ(getCompositionDisplayName(unnamed, true, &madeUp, project.id()), "4: Composition 4");
    EXPECT_TRUE(madeUp);

    // A made-up name would turn this true; for an id without a record the getter leaves it alone.
    bool untouched = false;
    EXPECT_EQ(getCompositionDisplayName(-1, true, &untouched, project.id()), QString());
    EXPECT_EQ(getCompositionDisplayName(90, true, &untouched, project.id()), QString());
    EXPECT_FALSE(untouched);
}

TEST_F(DisplayNamesTest, ContentInstancesNameTheirCompositionTargetOrPixelMatrix)
{
    const quint32 wall = addComposition(1, "Wall");
    PixelMatrix matrix;
    matrix.setNumber(6);
    const quint32 matrixId = project.commit(PixelMatrix::arrayId, matrix);

    const qint32 db = qint32(project.id());
    EXPECT_EQ(getContentInstanceDisplayName(addContentInstance(1, wall, Archive::noObjectId), db), "Wall - Secondary");
    EXPECT_EQ(getContentInstanceDisplayName(addContentInstance(0, wall, Archive::noObjectId), db), "Wall - Primary");
    // `wall` is a valid composition here, yet this target takes its text from the matrix, which
    // has the number 6 and no name.
    EXPECT_EQ(getContentInstanceDisplayName(
                  addContentInstance(Kiv::PanoramaContentInstance::pixelMatrixTarget, wall, matrixId), db),
              "Pixel Matrix 6");

    const qint32 onWall = addContentInstance(1, wall, Archive::noObjectId);
    // Target 8 has no text, so the result is empty even though both ids are valid.
    EXPECT_EQ(getContentInstanceDisplayName(addContentInstance(8, wall, matrixId), db), QString());
    // A database id of -1 empties the whole text, while an id that is merely not open still leaves
    // the target's name.
    EXPECT_EQ(getContentInstanceDisplayName(onWall, -1), QString());
    EXPECT_EQ(getContentInstanceDisplayName(-1, db), QString());
    // The project's database has been closed: its composition is not found,
    // which is no error.
    EXPECT_EQ(getContentInstanceDisplayName(onWall, db + 50), " - Secondary");
}

} // namespace
