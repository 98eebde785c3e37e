/*
 * Checks the repairs of touch interface records: page switchers, font tables, theme colours and
 * theme images, each against the file versions it applies to. Most tests commit records, run one
 * guarded step and read the records back by id; the image tests also supply bytes as legacy data
 * and look at the files the step writes into a project folder. The last test takes the whole path
 * instead: it writes an old theme record into a project file, loads it and reads the theme from
 * the archive. The helpers build records and pictures, some with bytes changed by hand after
 * writing.
 */
#include "repair_load_support.h"
#include "repair_test_support.h"

#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/interface/skins/interface_skin.h"
#include "forvane/interface/skins/skin_property.h"
#include "forvane/interface/themes/interface_theme.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/record_streams.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/project_file_loader.h"
#include "talvik_core/core/progress_tracker.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ProjectRepair;
using OrvelloTest::TempDir;
using RepairTest::RepairDatabase;

namespace {

// ---- page switchers ----

Forvane::InterfacePageSwitcher switcherOf(qint32 configurationId, qint32 number)
{
    Forvane::InterfacePageSwitcher switcher;
    switcher.setConfigurationId(configurationId);
    switcher.setNumber(number);
    return switcher;
}

// Configuration 0 names switchers 4, 7, 9 and the missing 11; 7 belongs to
// configuration 1. Files below 54 and of 60 to 62 drop foreign and missing
// switchers; files up to 13 also number the remaining ones per configuration.
TEST(TouchInterfaceRepairs, PageSwitchersOfTheirConfigurationByVersion)
{
    const std::set<qint32> cleaned{4, 9};
    const std::set<qint32> stored{4, 7, 9, 11};
    const std::map<qint32, qint32> storedNumbers{{4, 40}, {7, 70}, {9, 90}};
    // Numbers start at 1 in each configuration and follow the ids upwards: 4 and 9 become 1 and 2,
    // while 7 is number 1 of its own configuration. If the foreign 7 were still counted in
    // configuration 0, switcher 9 would get 3, so dropping has to take effect before numbering.
    const std::map<qint32, qint32> renumbered{{4, 1}, {7, 1}, {9, 2}};
    // The versions sit on both sides of each limit: 13 and 14 for numbering; 53 and 54, 59 and 60,
    // 62 and 63 for cleaning. Numbering never happens without cleaning.
    struct Case
    {
        quint16 version;
        bool clean;
        bool renumber;
    } cases[] = {
        {10, true, true},   {13, true, true},  {14, true, false}, {53, true, false}, {54, false, false},
        {59, false, false}, {60, true, false}, {61, true, false}, {62, true, false}, {63, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        Forvane::InterfaceConfiguration first;
        for (const qint32 id : stored)
            first.addPageSwitcher(id);
        Forvane::InterfaceConfiguration second;
        second.addPageSwitcher(7);
        database.commit(first, 0);
        database.commit(second, 1);
        // Switcher 7 gets configuration 1 as its owner although configuration 0 lists it as well.
        // No record is committed for 11, which is what makes that id a missing one.
        for (const auto &[id, number] : storedNumbers)
            database.commit(switcherOf(id == 7 ? 1 : 0, number), quint32(id));

        database.runGuardedStep(c.version, &repairPageSwitchers);

        EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(0)->getPageSwitcherIds(), c.clean ? cleaned : stored);
        // Dropping the foreign entry from configuration 0 must not cost configuration 1 its own
        // switcher.
        EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(1)->getPageSwitcherIds(), std::set<qint32>{7});
        for (const auto &[id, number] : storedNumbers) {
            EXPECT_EQ(database.get<Forvane::InterfacePageSwitcher>(quint32(id))->getNumber(),
                      c.renumber ? renumbered.at(id) : number)
                << "switcher " << id;
        }
    }
}

// ---- fonts ----

// A configuration whose font table holds the entries given; -1 entries can
// only come from a file, so they are written as a marker and the stored
// bytes changed.
Forvane::InterfaceConfiguration configurationWithFonts(const std::map<qint32, qint32> &fonts)
{
    // Four equal bytes look the same in either byte order, so the marker can be found in the
    // written body without knowing how the stream orders them. Its replacement, four bytes of
    // 0xFF, reads back as -1.
    constexpr qint32 marker = 0x5A5A5A5A;
    Forvane::InterfaceConfiguration configuration;
    for (const auto &[slot, fontId] : fonts)
        configuration.setFontId(slot, fontId == -1 ? marker : fontId);
    QByteArray body = OrvelloTest::writeObjectBody(OrvelloTest::StreamForm::Binary, configuration);
    // This replaces each run of the marker, so a table with several -1 entries needs no further
    // step.
    body.replace(QByteArray(4, char(0x5A)), QByteArray(4, char(0xFF)));
    auto read = OrvelloTest::readObjectBody<Forvane::InterfaceConfiguration>(OrvelloTest::StreamForm::Binary, body);
    // Confirms that the exchanged bytes were the intended entries and that the other slots
    // survived, before a test builds on the table.
    EXPECT_EQ(read->getHeader().fonts, fonts);
    return *read;
}

// The slot is the font's own index. It is separate from the slot under which a configuration lists
// the font, and the two may differ.
Forvane::InterfaceFont fontNamed(const QString &name, qint32 slot)
{
    Forvane::InterfaceFont font;
    font.setName(name);
    font.setIndex(slot);
    return font;
}

// Two limits meet here. Up to version 127 entries of -1 are dropped, and up to 120 the font named
// "Default" goes as well, both its record and the entry naming it. The table {0: 5, 1: 6, 3: -1}
// therefore becomes {1: 6} at 120 and {0: 5, 1: 6} at 121, and stays whole at 128.
TEST(TouchInterfaceRepairs, FontTablesByVersion)
{
    using Fonts = std::map<qint32, qint32>;
    struct Case
    {
        quint16 version;
        Fonts first;
        Fonts second;
        bool defaultFontKept;
    } cases[] = {
        {120, {{1, 6}}, {{0, 7}}, false},
        {121, {{0, 5}, {1, 6}}, {{0, 7}}, true},
        {127, {{0, 5}, {1, 6}}, {{0, 7}}, true},
        {128, {{0, 5}, {1, 6}, {3, -1}}, {{0, 7}, {2, -1}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        database.commit(configurationWithFonts({{0, 5}, {1, 6}, {3, -1}}), 0);
        // The name is compared exactly: "default" is another font.
        database.commit(configurationWithFonts({{0, 7}, {2, -1}}), 1);
        database.commit(fontNamed("Default", 0), 5);
        database.commit(fontNamed("Other", 1), 6);
        database.commit(fontNamed("default", 0), 7);

        database.runGuardedStep(c.version, &repairFonts);

        EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(0)->getHeader().fonts, c.first);
        EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(1)->getHeader().fonts, c.second);
        EXPECT_EQ(bool(database.get<Forvane::InterfaceFont>(5)), c.defaultFontKept);
        EXPECT_TRUE(database.get<Forvane::InterfaceFont>(6));
        EXPECT_TRUE(database.get<Forvane::InterfaceFont>(7));
    }
}

// Configurations sharing the "Default" font: it is removed once, and none is
// left naming it, in whichever slot and whether visited before or after the
// configuration that removed it; another font stays named.
TEST(TouchInterfaceRepairs, ASharedDefaultFontIsRemovedOnceAndFromEveryConfiguration)
{
    using Fonts = std::map<qint32, qint32>;
    // Font 5 has index 0, but configuration 0 lists it in slot 2 while the other two list it in
    // slot 0. A removal that looked at slot 0 alone would leave configuration 0 naming a font that
    // is gone.
    RepairDatabase database;
    database.commit(configurationWithFonts({{1, 6}, {2, 5}}), 0);
    database.commit(configurationWithFonts({{0, 5}}), 1);
    database.commit(configurationWithFonts({{0, 5}, {1, 6}}), 2);
    database.commit(fontNamed("Default", 0), 5);
    database.commit(fontNamed("Other", 1), 6);

    // Version 100 lies in the range that drops the font. Three configurations name it, so after
    // the first removal the step must get past the others without failing on a font that no longer
    // exists.
    EXPECT_NO_THROW(database.runGuardedStep(100, &repairFonts));

    EXPECT_FALSE(database.get<Forvane::InterfaceFont>(5));
    EXPECT_TRUE(database.get<Forvane::InterfaceFont>(6));
    EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(0)->getHeader().fonts, (Fonts{{1, 6}}));
    EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(1)->getHeader().fonts, Fonts{});
    EXPECT_EQ(database.get<Forvane::InterfaceConfiguration>(2)->getHeader().fonts, (Fonts{{1, 6}}));
}

// ---- theme colours ----

std::unique_ptr<Forvane::InterfaceSkin> skinWith(quint32 itemType, const QString &name)
{
    // The text property holds a string that looks like a colour and must come through unchanged,
    // so the conversion has to go by the property's kind and not by what its value looks like. The
    // translucent colour is there to show what becomes of the alpha value.
    auto skin = std::make_unique<Forvane::InterfaceSkin>(itemType, name);
    skin->setProperty(std::make_unique<Forvane::ColourSkinProperty>("red", "Red", QColor(255, 0, 0)));
    skin->setProperty(
        std::make_unique<Forvane::ColourSkinProperty>("translucent", "Translucent", QColor(0x12, 0xAB, 0x56, 0x80)));
    skin->setProperty(std::make_unique<Forvane::StringSkinProperty>("text", "Text", QString("#00ff00")));
    skin->setProperty(std::make_unique<Forvane::BoolSkinProperty>("flag", "Flag", true));
    return skin;
}

Forvane::InterfaceTheme themeWithColours()
{
    // Two skins share item type 4 and a third has its own type, so the repair has to walk several
    // skins within a set as well as several sets.
    Forvane::InterfaceTheme theme;
    // Item type 4 is a control of the skin tables, 77 is none: both are
    // walked as stored.
    for (const auto &[itemType, name] : {std::pair{4u, "Blue"}, std::pair{4u, "Dark"}, std::pair{77u, "Odd"}}) {
        auto skin = skinWith(itemType, name);
        EXPECT_TRUE(theme.addSkin(skin));
    }
    return theme;
}

// Colours are converted up to version 111 and again from 120 to 124. The rows take both ends of
// the gap, 112 and 119, and the first version after the second band, 125.
TEST(TouchInterfaceRepairs, ColourValuesBecomeTheirNamesInTheVersionBands)
{
    struct Case
    {
        quint16 version;
        bool converted;
    } cases[] = {{111, true}, {112, false}, {119, false}, {120, true}, {124, true}, {125, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        database.commit(themeWithColours(), 2);

        database.runGuardedStep(c.version, &repairThemes);

        const auto theme = database.get<Forvane::InterfaceTheme>(2);
        ASSERT_TRUE(theme);
        int skins = 0;
        for (const auto &[itemType, set] : theme->getSkinSets()) {
            for (const auto &[name, skin] : set->getSkins()) {
                ++skins;
                // The name has six lower-case hex digits and no alpha, so the colour (0x12, 0xAB,
                // 0x56, 0x80) becomes #12ab56 and its 0x80 is lost.
                if (c.converted) {
                    EXPECT_EQ(skin->getPropertyValue("red"), QVariant(QString("#ff0000")));
                    EXPECT_EQ(skin->getPropertyValue("translucent"), QVariant(QString("#12ab56")));
                } else {
                    EXPECT_EQ(skin->getPropertyValue("red"), QVariant(QColor(255, 0, 0)));
                }
                // The value may have turned from a QColor into a string, but the property must
                // still count as a colour.
                EXPECT_EQ(skin->getPropertyKind("red"), Forvane::SkinProperty::Colour);
                EXPECT_EQ(skin->getPropertyValue("text"), QVariant(QString("#00ff00")));
                EXPECT_EQ(skin->getPropertyValue("flag"), QVariant(true));
            }
        }
        // Without this count a theme that had lost its skins would pass, because the loops above
        // would have nothing to check.
        EXPECT_EQ(skins, 3);
    }
}

// ---- theme images ----

// A picture with detail, so that two encoders' bytes differ.
QByteArray pngOf(int width, int height, int quality = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The masks wrap each channel at 256. Pixel (40, 1), for example, gets red 280 & 255 = 24,
        // green 3 and blue 41 * 5 = 205, so neighbouring pixels differ and the picture does not
        // shrink to a trivial stream.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // PNG is lossless, so the quality changes the encoded bytes and not the pixels. Checks that an
    // image was encoded again rely on the repair's output differing from the bytes made here.
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Computes the CRC-32 that PNG chunks carry, bit by bit with the reflected polynomial. It starts
// from all ones and inverts the result at the end, as the format requires; with any other result a
// decoder would refuse the changed header.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast stops sign extension where char is signed: a byte of 0x89 would otherwise flip
        // the upper 24 bits of the sum as well.
        crc ^= quint8(byte);
        // The term 0u - (crc & 1u) is a mask, all ones when the low bit is set and zero when it is
        // clear, so the polynomial is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real PNG whose header claims the given size, its checksum right,
// so that the decoder believes it up to the pixel data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = pngOf(2, 2);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, five bytes,
    // then the checksum over type and data.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // This has to come after both sizes are written, since the checksum covers them. It spans 4
    // type bytes and 13 data bytes from offset 12, which puts its own place at 12 + 17 = 29.
    qToBigEndian(crc32Of(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

struct StoredImage
{
    QString path;
    QByteArray bytes;
};

// An empty path gives empty bytes without touching the disk, so an image that was not stored can
// be compared like the others.
StoredImage storedImage(const Forvane::ThemeImageSourceLookup &source)
{
    return {source.filePath, source.filePath.isEmpty() ? QByteArray() : TempDir::readFile(source.filePath)};
}

// Bytes that cannot be decoded give a null image, and with it a size of 0 by 0.
QSize imageSize(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "PNG").size();
}

// Legacy image bytes become files at each version tested, but fitting stops after 266. The keys of
// the first table are one case each: 3 is too large, 5 is small, 7 is no picture, 8 claims a huge
// size and 9 is empty.
TEST(TouchInterfaceRepairs, LegacyImagesBecomeResourceFilesOfTheProjectFolder)
{
    const QByteArray wide = pngOf(1024, 600);
    const QByteArray square = pngOf(300, 300);
    const QByteArray splash = pngOf(40, 20);
    const QByteArray noImage("not an image at all");
    // A file of 2 by 2 pixels that claims 3.6 billion of them. The step has to get past it without
    // failing and keep its bytes.
    const QByteArray hostile = pngClaiming(60000, 60000);

    struct Case
    {
        quint16 version;
        bool fitted;
    } cases[] = {{200, true}, {266, true}, {267, false}, {780, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        TempDir folder;
        RepairDatabase database;
        Forvane::InterfaceTheme stored;
        // Key 100 does not occur among the legacy images, so a table of exactly five entries
        // afterwards shows that nothing of the stored one was carried over.
        stored.setImageTable(Forvane::InterfaceTheme::Images, {{100, Forvane::ThemeImageSourceLookup()}});
        database.commit(stored, 1);
        // A theme without legacy images keeps its tables.
        database.commit(stored, 3);
        LegacyStreamedData::LegacyThemeImages images;
        // The number beside the bytes is the image's kind; for a splash image it comes back as the
        // orientation.
        images.landscapeSplash = {splash, 1};
        images.portraitSplash = {QByteArray(), 2};
        images.imageTables[0] = {
            {3, {wide, 0}}, {5, {square, 0}}, {7, {noImage, 0}}, {8, {hostile, 0}}, {9, {QByteArray(), 0}}};
        // The second legacy table becomes the Icons table. It holds the same wide picture as the
        // first, so a difference between the two results can come from the table alone.
        images.imageTables[1] = {{2, {wide, 0}}};
        database.legacy().themeImages[1] = images;

        database.runGuardedStep(c.version, &repairThemes, folder.path());

        const auto theme = database.get<Forvane::InterfaceTheme>(1);
        ASSERT_TRUE(theme);
        const QString resources = QFileInfo(folder.filePath("resources")).absoluteFilePath();
        const auto &table = theme->getImageTable(Forvane::InterfaceTheme::Images);
        EXPECT_EQ(table.size(), 5u) << "the old table replaces the stored one";
        for (const auto &[key, source] : table) {
            if (key == 9)
                continue;
            EXPECT_TRUE(source.filePath.startsWith(resources + "/")) << key << ": " << source.filePath.toStdString();
            EXPECT_FALSE(source.resourceKey.isNull()) << key;
        }
        // An image without bytes keeps its key in the table but gets neither a file nor a resource
        // key, which is why the loop above passes over it.
        EXPECT_TRUE(table.at(9).filePath.isEmpty());
        EXPECT_TRUE(table.at(9).resourceKey.isNull());

        const StoredImage fitted = storedImage(table.at(3));
        // Fitting keeps the proportions: 1024 is brought down to 480, and 600 * 480 / 1024 =
        // 281.25 becomes 281.
        EXPECT_EQ(imageSize(fitted.bytes), c.fitted ? QSize(480, 281) : QSize(1024, 600));
        EXPECT_EQ(fitted.bytes == wide, !c.fitted);
        const StoredImage kept = storedImage(table.at(5));
        EXPECT_EQ(imageSize(kept.bytes), QSize(300, 300));
        EXPECT_EQ(kept.bytes == square, !c.fitted) << "small images are encoded again";
        // What cannot be decoded is stored as it came, also at the versions that fit images, so a
        // failed decoding does not lose the data.
        EXPECT_EQ(storedImage(table.at(7)).bytes, noImage);
        EXPECT_EQ(storedImage(table.at(8)).bytes, hostile);
        // Only the first table is fitted.
        EXPECT_EQ(storedImage(theme->getImageTable(Forvane::InterfaceTheme::Icons).at(2)).bytes, wide);

        EXPECT_EQ(storedImage(theme->getSplashImage(1)).bytes, splash);
        EXPECT_EQ(theme->getSplashImage(1).orientation, 1);
        EXPECT_TRUE(theme->getSplashImage(2).filePath.isEmpty());
        EXPECT_EQ(database.get<Forvane::InterfaceTheme>(3)->getImageTable(Forvane::InterfaceTheme::Images),
                  stored.getImageTable(Forvane::InterfaceTheme::Images));
        // Everything written lies in the project's resources folder.
        for (const QFileInfo &entry : QDir(folder.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            EXPECT_EQ(entry.fileName(), "resources");
    }
}

// Without the project's folder the images have nowhere to go: nothing is
// written into the process's own folder, and the log says so.
TEST(TouchInterfaceRepairs, LegacyImagesWithoutAProjectFolderAreNotWritten)
{
    TempDir folder;
    const QString previous = QDir::currentPath();
    // A relative path would resolve against the current folder, so that is pointed at an empty one
    // where a stray file would show up.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    OrvelloTest::LogCapture log;
    RepairDatabase database;
    database.commit(Forvane::InterfaceTheme(), 0);
    LegacyStreamedData::LegacyThemeImages images;
    images.landscapeSplash = {pngOf(10, 10), 1};
    database.legacy().themeImages[0] = images;

    database.runGuardedStep(100, &repairThemes);

    // Set back before the checks, because the current folder belongs to the whole process and
    // later tests would inherit it.
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(log.contains("cannot be stored without a project folder"));
    EXPECT_TRUE(database.get<Forvane::InterfaceTheme>(0)->getSplashImage(1).filePath.isEmpty());
}

// ---- a whole old file ----

// The theme record as files of format 266 stored it: the images' bytes
// inside the record, then the skins.
void writeLegacyTheme(OutStream &out, const LegacyStreamedData::LegacyThemeImages &images,
                      const Forvane::InterfaceTheme &skins)
{
    // Puts one image into a frame of its own, both for the splash images and within the frame of a
    // table. The legacy kind is written as the orientation.
    const auto writeImage = [&out](const LegacyStreamedData::LegacyImage &image) {
        out.writeFramed(TypeCode::SharedImageData, [&] {
            Forvane::ImageData data;
            data.data = image.bytes;
            data.orientation = image.kind;
            out.write(data);
        });
    };
    out.write(QStringLiteral("Old theme"));
    writeImage(images.landscapeSplash);
    writeImage(images.portraitSplash);
    for (const auto &table : images.imageTables) {
        // The count comes before the pairs, so that a reader knows how many keys and images to
        // take from the frame.
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(quint32(table.size()));
            for (const auto &[key, image] : table) {
                out.writeUInt32(key);
                writeImage(image);
            }
        });
    }
    // The rest follows in a fixed order: an empty map, the number of skin sets, the sets, then two
    // zeros. The numbers are written without names, so a change of order would make a reader take
    // one value for another.
    out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); });
    out.writeUInt32(quint32(skins.getSkinSets().size()));
    for (const auto &[itemType, set] : skins.getSkinSets())
        out.write(*set);
    out.writeUInt32(0);
    out.writeUInt32(0);
}

// The size and format of an image file, as PIL reads it.
const char kImageScript[] = R"PY(
import sys
from PIL import Image
with Image.open(sys.argv[1]) as image:
    print(image.format, image.size[0], image.size[1])
)PY";

// Format 266 is the last whose first image table is fitted; its colours are
// already names. Format 122 lies in the band whose colours are converted.
TEST(TouchInterfaceRepairs, OldThemesLoadWithTheirImagesFittedAndColoursNamed)
{
    // Both versions are at or below 266, so the image is fitted in each, but just 122 falls
    // between 120 and 124. The rows thus show that the two repairs of a theme are decided
    // separately.
    struct Case
    {
        quint16 version;
        bool coloursNamed;
    } cases[] = {{266, false}, {122, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        LegacyStreamedData::LegacyThemeImages images;
        images.landscapeSplash = {pngOf(64, 32), 1};
        images.imageTables[0] = {{4, {pngOf(1024, 600), 0}}, {6, {pngClaiming(60000, 60000), 0}}};
        const Forvane::InterfaceTheme skins = themeWithColours();

        // The case's version goes into the spec and into the array file, so that the loader meets
        // one format throughout. The theme is stored under id 0, the id it is fetched by after
        // loading.
        OrvelloTest::ProjectFileSpec spec;
        spec.everyFileVersion = c.version;
        spec.databaseFiles = {
            {"interface_theme.vesk",
             OrvelloTest::legacyArrayFile(c.version, {{0, TypeCode::InterfaceTheme, [&](OutStream &out) {
                                                           writeLegacyTheme(out, images, skins);
                                                       }}})}};
        RepairTest::LoadedProject project;
        // The result serves as the project's id in the archive. A negative one means that loading
        // failed, and the collected messages then say why.
        const qint32 id = project.load(spec);
        ASSERT_GE(id, 0) << project.messages().toStdString();

        const auto theme = Archive::getConstObject<Forvane::InterfaceTheme>(0, id);
        ASSERT_TRUE(theme);
        const QString resources = QFileInfo(project.workingFolder(spec.header.uuid) + "/resources").absoluteFilePath();
        const auto &table = theme->getImageTable(Forvane::InterfaceTheme::Images);
        ASSERT_EQ(table.size(), 2u);
        for (const auto &[key, source] : table)
            EXPECT_EQ(QFileInfo(source.filePath).absolutePath(), resources) << key;
        EXPECT_EQ(QFileInfo(theme->getSplashImage(1).filePath).absolutePath(), resources);

        // The fitted file is read by a decoder other than Qt's, so a fault shared by Qt's writer
        // and reader would still be noticed. The test needs Python at this path with PIL
        // installed.
        const OrvelloTest::ToolResult read =
            OrvelloTest::runTool("/usr/bin/python3", {"-c", kImageScript, table.at(4).filePath});
        ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
        EXPECT_EQ(read.output.trimmed(), QByteArray("PNG 480 281"));
        // Compared byte for byte, since the size in the header does not match the pixel data and
        // decoding would tell nothing useful.
        EXPECT_EQ(TempDir::readFile(table.at(6).filePath), images.imageTables[0].at(6).bytes);

        const QVariant red = c.coloursNamed ? QVariant(QString("#ff0000")) : QVariant(QColor(255, 0, 0));
        int skinCount = 0;
        for (const auto &[itemType, set] : theme->getSkinSets()) {
            for (const auto &[name, skin] : set->getSkins()) {
                ++skinCount;
                EXPECT_EQ(skin->getPropertyValue("red"), red) << name.toStdString();
            }
        }
        EXPECT_EQ(skinCount, 3);
    }
}

} // namespace
