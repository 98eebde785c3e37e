/*
 * Checks interface themes: their image tables, skins, item values and property ids, and how these
 * are stored. Old layouts are written field by field; up to format 694 a theme carried image
 * bytes, which the reader passes to a separate legacy object, while from 695 it holds references
 * to image files. Further tests cover key allocation, the choice of the current skin and the
 * independence of copies. The last one works on real files in a temporary folder and needs the
 * project folder scope in place before a path is used.
 */
#include "forvane/interface/themes/interface_theme.h"

#include "forvane/interface/themes/theme_image_path.h"
#include "forvane/programming/gradient.h"
#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/record_streams.h"
#include "orvello_test/system_log_capture.h"
#include "orvello_test/temp_dir.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// Gives the raw 16 bytes of the digest, not hexadecimal text, which is the form image hashes are
// compared in.
QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Sets the fields directly, so no file is opened and the hash is just what the caller passes. The
// constructor that takes a path, by contrast, reads the file for its hash.
ThemeImageSourceLookup source(const QUuid &key, const QString &path, qint32 orientation,
                              const QByteArray &hash = QByteArray())
{
    ThemeImageSourceLookup made;
    made.resourceKey = key;
    made.filePath = path;
    made.orientation = orientation;
    made.hash = hash;
    return made;
}

// Fills each part of a theme with something, for the round trip and the copy tests. Keys made with
// createUuid differ from run to run, so compare a theme with a copy of itself and not with a
// second call.
InterfaceTheme fullTheme()
{
    InterfaceTheme theme;
    theme.setName("Night");
    theme.setSplashImage(1, source(QUuid::createUuid(), "/x/land.png", 1, md5("l")));
    theme.setSplashImage(2, source(QUuid(), "port.png", 2));
    theme.addImage(InterfaceTheme::Images, source(QUuid::createUuid(), "a", 3));
    theme.addImage(InterfaceTheme::Icons, source(QUuid(), "b", 0));
    theme.addImage(InterfaceTheme::SkinImages, source(QUuid(), "c", 1));
    theme.addPropertyId(SkinPropertyKey(1, "textColour"), -4);
    // The same key is given a second id, so its set holds -4 and 7, which covers negative ids and
    // sets of more than one.
    theme.addPropertyId(SkinPropertyKey(1, "textColour"), 7);
    theme.addPropertyId(SkinPropertyKey(2, "radius"), 1);
    theme.createSkin(1, "Plain");
    theme.createSkin(6, "Label");
    theme.setCurrentSkinName(1, "Plain");
    // The values are of different types, an unsigned number, a flag, a gradient and a string, as
    // each is stored as a variant together with its type.
    theme.setItemValue(1, "fontSize", 20u);
    theme.setItemValue(1, "wordWrap", true);
    Gradient gradient;
    gradient.setName("bar");
    theme.setItemValue(5, "backgroundGradient", QVariant::fromValue(gradient));
    theme.setItemValue(5, "buttonTextColour", QStringLiteral("#ffffff"));
    return theme;
}

TEST(InterfaceThemeTest, RoundTripsAtTheCurrentFormat)
{
    expectRoundTrip(InterfaceTheme());
    expectRoundTrip(fullTheme());
    expectRoundTrip(source(QUuid::createUuid(), "p", 2, md5("p")));
    // The image is covered both as a plain record and, below, behind the pointer that shared
    // images use.
    ImageData image;
    image.setData("bytes");
    image.orientation = 2;
    expectRoundTrip(image);
    SharedImageData shared;
    shared.image->setData("x");
    expectRoundTrip(shared);
}

TEST(InterfaceThemeTest, SourceOrientationIsStoredAsOneByte)
{
    // One byte keeps the remainder of 300 divided by 256, which is 44.
    const auto read = roundTripValue(StreamForm::Binary, source(QUuid(), "p", 300));
    EXPECT_EQ(read.orientation, 44);
}

TEST(InterfaceThemeTest, ImageDataWithoutStoredHashGetsTheDigestOfItsData)
{
    // The fields are data, hash and orientation. An empty hash is filled in from the data on
    // reading, while a stored one such as xyz is kept although it is not the digest.
    const QByteArray empty = RawBody().tag(158).put(QByteArray("png")).put(QByteArray()).put(qint32(1)).bytes();
    const auto digested = readRecordAt<ImageData>(empty, 780);
    EXPECT_EQ(digested.hash, md5("png"));
    const QByteArray stored = RawBody().tag(158).put(QByteArray("png")).put(QByteArray("xyz")).put(qint32(1)).bytes();
    EXPECT_EQ(readRecordAt<ImageData>(stored, 780).hash, QByteArray("xyz"));
}

// The part after the images, the same in both layouts: skin sets,
// current names and item values; here a repeated item value key.
void writeSkinsAndValues(OutStream &out)
{
    // Each part begins with its count: one skin set, one current name for item type 1, then one
    // item type with two values. Both values are called fontSize, and the tests of either layout
    // expect the first, 12, to win over 30.
    InterfaceSkinSet set(1);
    set.getSkin("Plain", true);
    out.writeUInt32(1).write(set);
    out.writeUInt32(1).writeUInt32(1).writeString("Plain");
    out.writeUInt32(1).writeUInt32(1).writeUInt32(2);
    out.writeString("fontSize").writeVariant(QVariant(12u));
    out.writeString("fontSize").writeVariant(QVariant(30u));
}

void writeOldImage(OutStream &out, const QByteArray &bytes, qint32 orientation)
{
    // Assigns the members directly and leaves the hash at its default. The extra frame around the
    // image belongs to the old theme layout.
    ImageData image;
    image.data = bytes;
    image.orientation = orientation;
    out.writeFramed(159, [&] { out.write(image); });
}

TEST(InterfaceThemeTest, UpTo694TheImagesGoToTheLegacyData)
{
    // The order is the name, the landscape and portrait splash images, four image tables, the
    // property ids and then the common part.
    const auto fields = [](OutStream &out) {
        out.writeString("Old");
        writeOldImage(out, "land", 1);
        writeOldImage(out, "port", 2);
        for (int table = 0; table < 4; ++table) {
            out.writeFramed(8, [&] {
                // Only table 1 has entries, with keys 4 and 9 that leave gaps. That shows that
                // both the table index and the keys survive.
                out.writeUInt32(table == 1 ? 2 : 0);
                if (table == 1) {
                    out.writeUInt32(4);
                    writeOldImage(out, "first", 7);
                    out.writeUInt32(9);
                    writeOldImage(out, "second", 0);
                }
            });
        }
        // The fifth frame is the map of property ids, here empty.
        out.writeFramed(8, [&] { out.writeUInt32(0); });
        writeSkinsAndValues(out);
    };
    for (const StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        auto legacy = std::make_shared<LegacyStreamedData>();
        // The reader is handed the theme's id, 12, and the legacy object as context. The test
        // keeps its own pointer to that object to see what the reader puts there.
        const auto theme = readOldObject<InterfaceTheme>(
            form, 694, fields, {{0, QVariant(quint32(12))}, {2, QVariant::fromValue(legacy)}});
        ASSERT_TRUE(theme);
        EXPECT_EQ(theme->getName(), "Old");
        // The images must not show up in the theme as well, so splash image and table are still at
        // their defaults.
        EXPECT_EQ(theme->getSplashImage(1), ThemeImageSourceLookup());
        EXPECT_TRUE(theme->getImageTable(InterfaceTheme::Icons).empty());
        ASSERT_EQ(legacy->themeImages.count(12), 1u);
        const auto &entry = legacy->themeImages.at(12);
        EXPECT_EQ(entry.landscapeSplash.bytes, QByteArray("land"));
        // The orientation of an old image arrives as the kind of the legacy entry, 2 for the
        // portrait splash and 7 for the first table image.
        EXPECT_EQ(entry.portraitSplash.kind, 2);
        ASSERT_EQ(entry.imageTables[1].size(), 2u);
        EXPECT_EQ(entry.imageTables[1].at(4).bytes, QByteArray("first"));
        EXPECT_EQ(entry.imageTables[1].at(4).kind, 7);
        EXPECT_EQ(entry.imageTables[1].at(9).bytes, QByteArray("second"));
        EXPECT_TRUE(theme->getSkin(1, "Plain"));
        EXPECT_EQ(theme->getItemValue(1, "fontSize"), QVariant(12u));
    }
}

TEST(InterfaceThemeTest, From695TheCurrentLayoutKeepsTheFirstOfARepeatedValueKey)
{
    // The splash images and table entries are now references with a path, without the frame that
    // surrounded the old images.
    const auto fields = [](OutStream &out) {
        out.writeString("New");
        out.write(source(QUuid(), "l.png", 1));
        out.write(source(QUuid(), "p.png", 2));
        for (int table = 0; table < 4; ++table) {
            out.writeFramed(8, [&] {
                out.writeUInt32(table == 0 ? 2 : 0);
                if (table == 0) {
                    // A key stored twice keeps the later record.
                    out.writeUInt32(3).write(source(QUuid(), "first", 0));
                    out.writeUInt32(3).write(source(QUuid(), "later", 0));
                }
            });
        }
        // The property ids are filled this time: one key followed by a framed set of two ids. The
        // unsigned form of -1 has to come back as -1.
        out.writeFramed(8, [&] {
            out.writeUInt32(1).write(SkinPropertyKey(2, "radius"));
            out.writeFramed(9, [&] { out.writeUInt32(2).writeUInt32(quint32(-1)).writeUInt32(5); });
        });
        writeSkinsAndValues(out);
    };
    auto legacy = std::make_shared<LegacyStreamedData>();
    const auto theme = readOldObject<InterfaceTheme>(StreamForm::Binary, 695, fields,
                                                     {{0, QVariant(quint32(12))}, {2, QVariant::fromValue(legacy)}});
    ASSERT_TRUE(theme);
    // The legacy object is supplied here too, to show that the newer layout leaves it alone.
    EXPECT_TRUE(legacy->themeImages.empty());
    EXPECT_EQ(theme->getSplashImage(2).filePath, "p.png");
    // Repeats are settled in opposite ways: an image table keeps the later entry, the item values
    // keep the first one.
    EXPECT_EQ(theme->getImageTable(InterfaceTheme::Images).at(3).filePath, "later");
    EXPECT_EQ(theme->getPropertyIdSets().at(SkinPropertyKey(2, "radius")), (std::set<qint32>{-1, 5}));
    EXPECT_EQ(theme->getItemValue(1, "fontSize"), QVariant(12u));
}

TEST(InterfaceThemeTest, UnknownSkinPropertyKindFailsTheThemeRead)
{
    // The frames are nested by hand down to a skin with one property of kind 12, which cannot be
    // created through the classes themselves.
    const auto fields = [](OutStream &out) {
        out.writeString("Bad");
        out.write(ThemeImageSourceLookup()).write(ThemeImageSourceLookup());
        // Four empty image tables and the empty map of property ids, which share the same frame
        // form.
        for (int table = 0; table < 5; ++table)
            out.writeFramed(8, [&] { out.writeUInt32(0); });
        out.writeUInt32(1).writeFramed(149, [&] {
            out.writeUInt32(1).writeUInt32(1).writeFramed(148, [&] {
                out.writeString("s").writeUInt32(1).writeUInt32(1).writeUInt32(12);
                out.writeFramed(151, [&] { out.writeString("k").writeString("K").writeVariant(QVariant(1)); });
            });
        });
    };
    const QByteArray body = oldObjectBody(StreamForm::Binary, 160, 780, fields);
    auto in = openStreamBody(StreamForm::Binary, body);
    // The error has to pass through the skin and its set up to the caller, so that no theme with
    // half its skins is returned.
    EXPECT_THROW(in->readObject(), std::runtime_error);
}

TEST(InterfaceThemeTest, ImageTableKeysAndCapacity)
{
    InterfaceTheme theme;
    InterfaceTheme::ImageMap images;
    for (quint32 key : {0u, 1u, 3u})
        images[key] = source(QUuid(), "x", 0);
    theme.setImageTable(InterfaceTheme::Images, images);
    // The lowest free key is used, not the one after the highest: 0, 1 and 3 leave 2, while 1 and
    // 2 leave 0.
    EXPECT_EQ(theme.nextFreeImageKey(InterfaceTheme::Images), 2);
    theme.setImageTable(InterfaceTheme::Icons, {{1, {}}, {2, {}}});
    EXPECT_EQ(theme.nextFreeImageKey(InterfaceTheme::Icons), 0);

    // Fills the keys 0 to 197, which leaves room for exactly two more images.
    for (qint32 key = 0; key < 198; ++key)
        EXPECT_EQ(theme.addImage(InterfaceTheme::ControlImages, source(QUuid(), "c", 0)), key);
    EXPECT_TRUE(theme.canAddImages(InterfaceTheme::ControlImages, 2));
    EXPECT_EQ(theme.addImage(InterfaceTheme::ControlImages, source(QUuid(), "c", 0)), 198);
    // With 199 images stored one place is left, so asking for two fails although a single image
    // still fits.
    EXPECT_FALSE(theme.canAddImages(InterfaceTheme::ControlImages, 2));
    EXPECT_EQ(theme.addImage(InterfaceTheme::ControlImages, source(QUuid(), "c", 0)), 199);
    // A table holds at most 200 images, with keys 0 to 199. A further one is refused with -1 and
    // the size stays the same.
    EXPECT_EQ(theme.addImage(InterfaceTheme::ControlImages, source(QUuid(), "c", 0)), -1);
    EXPECT_EQ(theme.getImageTable(InterfaceTheme::ControlImages).size(), 200u);

    const QUuid key = QUuid::createUuid();
    // Replaces the whole table, so the earlier keys 0, 1 and 3 are gone and 5 is the only entry.
    theme.setImageTable(InterfaceTheme::Images, {{5, source(key, "", 2)}});
    EXPECT_EQ(theme.getImageResourceKey(InterfaceTheme::Images, 5), key);
    EXPECT_TRUE(theme.getImageResourceKey(InterfaceTheme::Images, 6).isNull());
    EXPECT_EQ(theme.getImageOrientation(5), 2);
    theme.setImageOrientation(5, 1);
    // Setting the orientation of a missing key creates no entry. Reading it gives 0, and the table
    // is empty once 5 is removed.
    theme.setImageOrientation(6, 1);
    EXPECT_EQ(theme.getImageOrientation(5), 1);
    EXPECT_EQ(theme.getImageOrientation(6), 0);
    theme.removeImage(InterfaceTheme::Images, 5);
    EXPECT_TRUE(theme.getImageTable(InterfaceTheme::Images).empty());
}

TEST(InterfaceThemeTest, SplashImagesByOrientation)
{
    InterfaceTheme theme;
    theme.setSplashImage(1, source(QUuid(), "land", 1));
    // Only orientation 1 means landscape. The values 0, 2 and 3 used here all lead to the portrait
    // image.
    theme.setSplashImage(3, source(QUuid(), "port", 2));
    EXPECT_EQ(theme.getSplashImage(0).filePath, "port");
    EXPECT_EQ(theme.getSplashImage(2).filePath, "port");
    EXPECT_EQ(theme.getSplashImage(1).filePath, "land");
}

TEST(InterfaceThemeTest, CreateSkinStartsFromTheCurrentSkinOrTheTable)
{
    InterfaceTheme theme;
    // No current skin is named yet, so the new one is filled from the property table of item type
    // 1, with 22 entries.
    EXPECT_TRUE(theme.createSkin(1, "First"));
    const InterfaceSkin *first = theme.getSkin(1, "First");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getProperties().size(), 22u);
    EXPECT_EQ(first->getPropertyValue("textColour"), QVariant(QStringLiteral("white")));
    // Copies of the definitions: flag true even for the font family.
    EXPECT_TRUE(first->getProperties().at("fontFamily")->getFlag());

    theme.getSkin(1, "First")->setPropertyValue("textColour", QStringLiteral("#123456"));
    // From here on a new skin copies the current one, so Second gets the changed colour and not
    // the white of the table.
    theme.setCurrentSkinName(1, "First");
    EXPECT_TRUE(theme.createSkin(1, "Second"));
    EXPECT_EQ(theme.getSkin(1, "Second")->getPropertyValue("textColour"), QVariant(QStringLiteral("#123456")));
    // A name already in use is refused, and the set still has two skins.
    EXPECT_FALSE(theme.createSkin(1, "Second"));
    EXPECT_EQ(theme.getSkinSet(1)->getSkins().size(), 2u);

    // An item type without a table gets an empty skin.
    EXPECT_TRUE(theme.createSkin(5, "Bar"));
    EXPECT_TRUE(theme.getSkin(5, "Bar")->getProperties().empty());

    auto skin = std::make_unique<InterfaceSkin>(7, "Clock");
    // The pointer is passed by reference and emptied only if the theme takes the skin. After a
    // refusal the caller still owns it, as the second attempt shows.
    EXPECT_TRUE(theme.addSkin(skin));
    EXPECT_FALSE(skin);
    skin = std::make_unique<InterfaceSkin>(7, "Clock");
    EXPECT_FALSE(theme.addSkin(skin));
    EXPECT_TRUE(skin);
    theme.removeSkin(7, "Clock");
    EXPECT_FALSE(theme.getSkin(7, "Clock"));
}

TEST(InterfaceThemeTest, CurrentSkinNamingNoSkinIsReported)
{
    InterfaceTheme theme;
    theme.createSkin(2, "Slide");
    // No current name is set, so there is no current skin, even though the set has one.
    EXPECT_EQ(theme.getCurrentSkin(2), nullptr);
    theme.setCurrentSkinName(2, "Slide");
    EXPECT_EQ(theme.getCurrentSkin(2), theme.getSkin(2, "Slide"));
    theme.setCurrentSkinName(2, "Gone");
    // Starts out as a real skin, so that the null seen afterwards must come from the call inside
    // the capture.
    InterfaceSkin *found = theme.getSkin(2, "Slide");
    const std::string log = capturedSystemLog([&] { found = theme.getCurrentSkin(2); });
    EXPECT_EQ(found, nullptr);
    // A name without a matching skin also gives null, but is reported in the system log as a
    // failed assertion.
    EXPECT_NE(log.find("Assert: 'iSkin != skins.end()' is FALSE"), std::string::npos) << log;
    theme.removeCurrentSkinName(2);
    EXPECT_TRUE(theme.getCurrentSkinNames().empty());
}

TEST(InterfaceThemeTest, ItemValuesAndPropertyIds)
{
    InterfaceTheme theme;
    // An unknown item type and, further down, an unknown name both give an invalid variant.
    EXPECT_FALSE(theme.getItemValue(3, "spacing").isValid());
    theme.setItemValue(3, "spacing", 4u);
    EXPECT_EQ(theme.getItemValue(3, "spacing"), QVariant(4u));
    EXPECT_FALSE(theme.getItemValue(3, "other").isValid());

    const SkinPropertyKey key(1, "radius");
    theme.addPropertyId(key, 3);
    // Removing an id that is not in the set, or using an unknown key, changes nothing.
    theme.removePropertyId(key, 4);
    theme.removePropertyId(SkinPropertyKey(2, "radius"), 3);
    EXPECT_EQ(theme.getPropertyIdSets().at(key), (std::set<qint32>{3}));
    // When the last id goes, its key goes too, so the map never keeps an empty set after a
    // removal.
    theme.removePropertyId(key, 3);
    EXPECT_TRUE(theme.getPropertyIdSets().empty());
}

TEST(InterfaceThemeTest, CloneCopiesSkinSetsDeeply)
{
    const InterfaceTheme theme = fullTheme();
    const auto clone = theme.clone();
    // The clone comes back as a pointer to a base class; it is known to be a theme, so the cast is
    // static.
    auto &copy = static_cast<InterfaceTheme &>(*clone);
    EXPECT_EQ(copy, theme);
    // Equal contents are not enough here. The sets must be different objects, or adding a skin to
    // the copy would change the original too.
    EXPECT_NE(copy.getSkinSet(1), theme.getSkinSet(1));
    auto skin = std::make_unique<InterfaceSkin>(1, "Extra");
    EXPECT_TRUE(copy.addSkin(skin));
    EXPECT_EQ(theme.getSkinSet(1)->getSkins().size(), 1u);
    InterfaceTheme assigned;
    // Assignment has to copy as deeply as clone does, and is checked separately.
    assigned = theme;
    EXPECT_EQ(assigned, theme);
    EXPECT_NE(assigned.getSkinSet(6), theme.getSkinSet(6));
}

TEST(InterfaceThemeTest, SharedImagesShareTheirRecordAndCloneDoesNot)
{
    SharedImageMap images;
    SharedImageData shared;
    EXPECT_EQ(addSharedImage(images, shared), 0);
    // The map entry points to the same record as the caller's value, so a change through one is
    // seen through the other. A clone gets an equal record of its own.
    EXPECT_EQ(images.at(0).image, shared.image);
    const SharedImageData separate = shared.clone();
    EXPECT_NE(separate.image, shared.image);
    EXPECT_EQ(*separate.image, *shared.image);
    // With key 0 already taken this makes 200 entries, the limit, and the next image is refused
    // with -1.
    for (quint32 key = 1; key < 200; ++key)
        images.emplace(key, SharedImageData());
    EXPECT_EQ(addSharedImage(images, shared), -1);
}

// Files in a temporary project folder: inside paths are read, outside ones
// (by "..", absolute path or symbolic link) are refused and logged.
TEST(InterfaceThemeTest, ImageFilesAreReadOnlyInsideTheProjectFolder)
{
    TempDir root;
    const QString project = root.path() + "/project";
    ASSERT_TRUE(QDir().mkpath(project + "/images"));
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeFile(project + "/images/in.png", "inside");
    writeFile(root.path() + "/secret.txt", "secret");
    // The link lies inside the project but leads to the file outside, so looking at the path text
    // alone would not be enough.
    ASSERT_TRUE(QFile::link(root.path() + "/secret.txt", project + "/images/link.png"));

    // Names the folder that the paths below are resolved and checked against, so it has to come
    // before the first use of a path.
    const ThemeImageFolderScope scope(project);
    ThemeImageSourceLookup inside("images/in.png", 1);
    EXPECT_EQ(inside.hash, md5("inside"));
    EXPECT_TRUE(inside.isAvailable());
    ImageData image;
    // A path with .. is accepted as long as it ends up inside the folder; what counts is where it
    // leads.
    image.loadFile(project + "/images/../images/in.png");
    EXPECT_EQ(image.data, QByteArray("inside"));

    for (const QString &outside :
         {QString("../secret.txt"), QString("images/../../secret.txt"), root.path() + "/secret.txt",
          QString("images/link.png"), project + "/images/link.png"}) {
        SCOPED_TRACE(outside.toStdString());
        LogCapture log;
        const ThemeImageSourceLookup refused(QUuid(), outside, 2);
        // Nothing of a refused source is kept, neither its path nor the orientation 2 that was
        // passed along with it.
        EXPECT_EQ(refused, ThemeImageSourceLookup());
        EXPECT_TRUE(log.contains("outside the project folder"));
        log.clear();
        ImageData loaded;
        loaded.setData("old");
        // Refusal also drops the data and hash loaded before, so old contents cannot pass for
        // those of the new path.
        loaded.loadFile(outside);
        EXPECT_TRUE(loaded.data.isEmpty());
        EXPECT_TRUE(loaded.hash.isEmpty());
        EXPECT_TRUE(log.contains("outside the project folder"));
        // The helper stores the path without checking it, so isAvailable has to apply the folder
        // rule itself.
        EXPECT_FALSE(source(QUuid(), outside, 0).isAvailable());
    }
    // A missing file inside keeps the hash it had.
    ThemeImageSourceLookup missing = source(QUuid(), "", 1, "h");
    missing.setFilePath("images/none.png");
    EXPECT_EQ(missing.hash, QByteArray("h"));
    EXPECT_FALSE(missing.isAvailable());
}

} // namespace
