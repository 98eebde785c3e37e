/*
 * Drives the import of theme images with real files in a temporary project folder. A source enters
 * as a file path or as raw bytes and comes back as a lookup that carries a resource key, a stored
 * path, a hash and an orientation, while the bytes land in the project's resources folder. Equal
 * content is stored once and shares its key. A source that cannot be imported comes back as a
 * default lookup.
 */
#include "forvane/interface/themes/theme_utils.h"
#include "kiv/theme_resource_store.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/system_log_capture.h"
#include "orvello_test/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Forvane;
using OrvelloTest::TempDir;

namespace {

// The hash field holds the raw 16 digest bytes, not hex text, so expected values are built the
// same way.
QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

ThemeImageSourceLookup byPath(const QString &path, qint32 orientation)
{
    ThemeImageSourceLookup source;
    source.filePath = path;
    source.orientation = orientation;
    return source;
}

QStringList resourceFiles(const QString &workingFolder)
{
    return QDir(workingFolder + "/resources").entryList(QDir::Files);
}

class ThemeImagesTest : public ::testing::Test
{
protected:
    TempDir root;
    QString project = root.path() + "/project";
    ::ResourceManager manager;
    Kiv::ThemeResourceStore store{manager};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(project)); }
};

TEST(ThemeImageNamesTest, SlotNames)
{
    EXPECT_EQ(themeSplashImageName(1), "landscape_splash_image");
    EXPECT_EQ(themeSplashImageName(0), "portrait_splash_image");
    EXPECT_EQ(themeSplashImageName(2), "portrait_splash_image");
    EXPECT_EQ(themeImageName(0), "image_0");
    EXPECT_EQ(themeIconName(7), "icon_7");
    EXPECT_EQ(themeControlImageName(12), "control_image_12");
    // The largest 32-bit value shows that the number is printed unsigned; as a signed one it would
    // read -1.
    EXPECT_EQ(themeSkinImageName(4294967295u), "skin_image_4294967295");
    EXPECT_EQ(normaliseImageOrientation(1), 1);
    EXPECT_EQ(normaliseImageOrientation(0), 2);
    EXPECT_EQ(normaliseImageOrientation(7), 2);
}

TEST_F(ThemeImagesTest, ImageBytesBecomeOneStoredFile)
{
    // Empty bytes give a default lookup and do not even create the resources folder.
    EXPECT_EQ(importThemeImageData(store, QByteArray(), project, 1), ThemeImageSourceLookup());
    EXPECT_FALSE(QDir(project).exists("resources"));

    const ThemeImageSourceLookup first = importThemeImageData(store, "png bytes", project, 1);
    // The orientation belongs to the lookup, not to the stored file: equal bytes share key and
    // file while the orientations 1 and 2 stay apart.
    const ThemeImageSourceLookup second = importThemeImageData(store, "png bytes", project, 2);
    ASSERT_FALSE(first.resourceKey.isNull());
    EXPECT_EQ(second.resourceKey, first.resourceKey);
    EXPECT_EQ(resourceFiles(project).size(), 1);
    EXPECT_EQ(first.filePath, manager.findResource(first.resourceKey));
    EXPECT_EQ(first.hash, md5("png bytes"));
    EXPECT_EQ(first.orientation, 1);
    EXPECT_EQ(second.orientation, 2);
}

// A crafted project: its theme names files outside the project by "..",
// by an absolute path and through a symbolic link. None is copied, every
// refusal is logged; the one image inside is imported once.
TEST_F(ThemeImagesTest, OnlyImagesInsideTheProjectAreImported)
{
    const QString secret = root.writeFile("secret.png", "not the project's");
    root.writeFile("project/images/inside.png", "inside bytes");
    ASSERT_TRUE(QFile::link(secret, project + "/images/escape.png"));
    // The path up/secret.png has no ".." and starts inside the project, so only resolving the link
    // reveals that it leaves.
    ASSERT_TRUE(QFile::link(root.path(), project + "/up"));

    InterfaceTheme theme;
    theme.setSplashImage(1, byPath("images/inside.png", 1));
    theme.setSplashImage(2, byPath("../secret.png", 2));
    // The path images/../../secret.png climbs one level more than it descends and ends beside the
    // project folder. Slot 1 is absolute but inside, so being absolute is no ground for refusal.
    theme.setImageTable(InterfaceTheme::Images, {{0, byPath(secret, 3)},
                                                 {1, byPath(project + "/images/inside.png", 3)},
                                                 {5, byPath("images/../../secret.png", 1)}});
    theme.setImageTable(InterfaceTheme::Icons, {{2, byPath("images/escape.png", 0)}, {3, byPath("up/secret.png", 0)}});
    const QUuid kept = QUuid::createUuid();
    // Slot 9 has a key and no path, and the key must survive. Slot 4 points inside the project at
    // a file that was never written, so it is cleared without counting as a refusal.
    theme.setImageTable(InterfaceTheme::SkinImages,
                        {{9, ThemeImageSourceLookup(kept, QString(), 2)}, {4, byPath("images/missing.png", 1)}});

    OrvelloTest::LogCapture log;
    importThemeImages(theme, project, store);

    const ThemeImageSourceLookup &splash = theme.getSplashImage(1);
    ASSERT_FALSE(splash.resourceKey.isNull());
    EXPECT_EQ(splash.hash, md5("inside bytes"));
    EXPECT_EQ(splash.orientation, 1);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(splash.filePath), QByteArray("inside bytes"));
    EXPECT_EQ(theme.getSplashImage(2), ThemeImageSourceLookup());

    const auto &images = theme.getImageTable(InterfaceTheme::Images);
    // Refused slots stay in the table with a default lookup; the keys 0, 1 and 5 are all still
    // there.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images.at(0), ThemeImageSourceLookup());
    EXPECT_EQ(images.at(1).resourceKey, splash.resourceKey);
    EXPECT_EQ(images.at(1).orientation, 3);
    EXPECT_EQ(images.at(5), ThemeImageSourceLookup());
    for (const auto &[key, icon] : theme.getImageTable(InterfaceTheme::Icons))
        EXPECT_EQ(icon, ThemeImageSourceLookup()) << key;
    const auto &skins = theme.getImageTable(InterfaceTheme::SkinImages);
    EXPECT_EQ(skins.at(9).resourceKey, kept);
    EXPECT_EQ(skins.at(4), ThemeImageSourceLookup());

    // One stored file, with the project's bytes only.
    const QStringList stored = resourceFiles(project);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(project + "/resources/" + stored.front()), QByteArray("inside bytes"));
    // The key in skin slot 9 passes through without being registered, so the manager knows just
    // the imported image.
    EXPECT_EQ(manager.size(), 1u);
    int refusals = 0;
    for (const std::string &text : log.texts())
        refusals += text.find("outside the project folder") != std::string::npos;
    // Five refusals: splash image 2, images 0 and 5, icons 2 and 3.
    EXPECT_EQ(refusals, 5);

    // A second run changes nothing.
    const InterfaceTheme once = theme;
    // Imported slots now carry a key and cleared ones have no path, so there is nothing left to
    // import.
    importThemeImages(theme, project, store);
    EXPECT_EQ(theme, once);
    EXPECT_EQ(resourceFiles(project).size(), 1);
}

TEST_F(ThemeImagesTest, SourceWithAKeyPassesAndMissingFileIsCleared)
{
    const QString resources = project + "/resources";
    ASSERT_TRUE(QDir().mkpath(resources));
    // The path names no real file: with a key set the lookup is returned as it is, path included.
    const ThemeImageSourceLookup keyed(QUuid::createUuid(), "anything", 2);
    EXPECT_EQ(importThemeImage(resources, store, keyed), keyed);
    EXPECT_EQ(importThemeImage(resources, store, byPath(project + "/none.png", 2)), ThemeImageSourceLookup());
    root.writeFile("project/a.png", "a");
    const ThemeImageSourceLookup imported = importThemeImage(resources, store, byPath(project + "/a.png", 2));
    EXPECT_FALSE(imported.resourceKey.isNull());
    EXPECT_EQ(imported.hash, md5("a"));
    EXPECT_EQ(imported.orientation, 2);
}

TEST_F(ThemeImagesTest, EmptyWorkingFolderIsALogicError)
{
    InterfaceTheme theme;
    theme.setSplashImage(1, byPath("x.png", 1));
    // The failed check is logged and the theme is left alone, so the source keeps its path instead
    // of being cleared.
    const std::string log = OrvelloTest::capturedSystemLog([&] { importThemeImages(theme, QString(), store); });
    EXPECT_NE(log.find("Logic error: '!workingFolderPath.isEmpty()' is FALSE"), std::string::npos) << log;
    EXPECT_EQ(theme.getSplashImage(1).filePath, "x.png");
}

} // namespace
