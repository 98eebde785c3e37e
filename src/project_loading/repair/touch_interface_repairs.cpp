#include "device_types/device_types.h"
#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/interface/themes/interface_theme.h"
#include "forvane/interface/themes/theme_utils.h"
#include "kiv/resource_manager.h"
#include "kiv/theme_resource_store.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <map>
#include <set>
#include <vector>

namespace ProjectRepair {

namespace {

// The smallest touch device whose screen old themes were drawn for: a
// controller of device type 3 carries it.
constexpr int kSmallestScreenDeviceType = 3;

// Image bytes of an old file are not to be trusted: a header may claim any
// size. A theme image is at most a screen wide; this leaves room for a source
// of a few thousand pixels a side and refuses anything beyond.
constexpr int kLegacyImageAllocationLimitMiB = 16;

bool convertsColoursToText(quint16 version)
{
    return version < 112 || (version >= 120 && version <= 124);
}

bool repairsPageSwitchers(quint16 version)
{
    return version < 54 || (version >= 60 && version <= 62);
}

// Themes of these files kept colours as colour values; current ones keep
// their names. Every skin of every item type is walked as the file stored
// it, whatever its key.
bool hasColourValues(const Forvane::InterfaceTheme &theme)
{
    for (const auto &[itemType, set] : theme.getSkinSets()) {
        if (!set)
            continue;
        for (const auto &[name, skin] : set->getSkins()) {
            for (const auto &[key, property] : skin->getProperties()) {
                if (property && property->getValue().metaType().id() == QMetaType::QColor)
                    return true;
            }
        }
    }
    return false;
}

void convertColoursToText(Forvane::InterfaceTheme &theme)
{
    for (const auto &[itemType, set] : theme.getSkinSets()) {
        if (!set)
            continue;
        for (const auto &[name, skin] : set->getSkins()) {
            for (const auto &[key, property] : skin->getProperties()) {
                if (!property || property->getValue().metaType().id() != QMetaType::QColor)
                    continue;
                const QColor colour = property->getValue().value<QColor>();
                property->setValue(colour.name(QColor::HexRgb));
            }
        }
    }
}

// The first image table of old files held pictures of any size, drawn to
// fit the small screen when shown; they are now stored fitted. Bytes that do
// not decode within the limit are kept as they were.
QByteArray fittedImageBytes(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source, "png");
    reader.setAllocationLimit(kLegacyImageAllocationLimitMiB);
    QImage image = reader.read();
    if (image.isNull()) {
        logString(LogLevel::Notice, QStringLiteral("Project repair: a theme image of %1 bytes is kept undecoded (%2)")
                                        .arg(bytes.size())
                                        .arg(reader.errorString()));
        return bytes;
    }
    const int bound = deviceTypeScreenSize(kSmallestScreenDeviceType).width();
    if (bound > 0 && (image.width() > bound || image.height() > bound))
        image = image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "png");
    if (!writer.write(image)) {
        logString(
            LogLevel::Warning,
            QStringLiteral("Project repair: a theme image could not be encoded again (%1)").arg(writer.errorString()));
        return bytes;
    }
    return encoded;
}

// Stores the old theme's images as files of the project folder and points
// the theme at them. Tables the old theme had replace the theme's whole.
void storeLegacyImages(Forvane::InterfaceTheme &theme, const LegacyStreamedData::LegacyThemeImages &images,
                       const RepairContext &context)
{
    ::ResourceManager manager;
    Kiv::ThemeResourceStore store(manager);
    const auto write = [&](const QByteArray &bytes, qint32 kind) {
        return Forvane::importThemeImageData(store, bytes, context.workingFolder, kind);
    };

    theme.setSplashImage(2, write(images.portraitSplash.bytes, 2));
    theme.setSplashImage(1, write(images.landscapeSplash.bytes, 1));

    const bool fitFirstTable = context.upTo(266);
    for (std::size_t table = 0; table < images.imageTables.size(); ++table) {
        Forvane::InterfaceTheme::ImageMap sources;
        for (const auto &[key, image] : images.imageTables[table]) {
            QByteArray bytes = image.bytes;
            if (table == 0 && fitFirstTable && !bytes.isEmpty())
                bytes = fittedImageBytes(bytes);
            sources.emplace(key, write(bytes, image.kind));
        }
        theme.setImageTable(Forvane::InterfaceTheme::ImageTable(table), sources);
    }
}

} // namespace

void repairPageSwitchers(RepairContext &context)
{
    if (!repairsPageSwitchers(context.version))
        return;
    const bool renumber = context.upTo(13);
    for (Archive::EditArrayIterator<Forvane::InterfaceConfiguration> configurations(context.databaseId);
         configurations.advance();) {
        const qint32 configurationId = qint32(configurations.objectId());
        // A copy: the set changes while it is walked.
        const std::set<qint32> switcherIds = configurations->getPageSwitcherIds();
        qint32 number = 1;
        for (const qint32 switcherId : switcherIds) {
            const auto switcher =
                Archive::getCurrentConstObject<Forvane::InterfacePageSwitcher>(quint32(switcherId), context.databaseId);
            if (!switcher || switcher->getConfigurationId() != configurationId) {
                if (auto configuration = configurations.edit())
                    configuration->removePageSwitcher(switcherId);
                continue;
            }
            if (!renumber)
                continue;
            if (auto edited =
                    Archive::editObject<Forvane::InterfacePageSwitcher>(quint32(switcherId), context.databaseId))
                edited->setNumber(number);
            ++number;
        }
    }
}

void repairThemes(RepairContext &context)
{
    const bool convertColours = convertsColoursToText(context.version);
    const auto &legacyImages = context.legacy->themeImages;
    for (Archive::EditArrayIterator<Forvane::InterfaceTheme> themes(context.databaseId); themes.advance();) {
        if (convertColours && hasColourValues(*themes)) {
            if (auto theme = themes.edit())
                convertColoursToText(*theme);
        }

        const auto legacy = legacyImages.find(themes.objectId());
        if (legacy == legacyImages.end())
            continue;
        // Without the project's own folder there is no place the images may
        // be written to; the theme keeps no images rather than files landing
        // in whatever folder the process runs in.
        if (context.workingFolder.isEmpty()) {
            logString(LogLevel::Error,
                      QStringLiteral("Project repair: the images of theme %1 cannot be stored without a project folder")
                          .arg(themes.objectId()));
            continue;
        }
        if (auto theme = themes.edit())
            storeLegacyImages(*theme, legacy->second, context);
    }
}

void repairFonts(RepairContext &context)
{
    // The removed "Default" fonts by id, with their own slots. Configurations
    // share fonts, so every configuration is cleaned only once all of them
    // have been looked at: none may be left naming a font the project no
    // longer holds, whichever configuration removed it.
    std::map<qint32, qint32> removedFonts;
    if (context.upTo(120)) {
        for (auto configurations = Archive::openArray<Forvane::InterfaceConfiguration>(context.databaseId, true);
             configurations.advance();) {
            const qint32 fontId = configurations->fontId(0);
            if (fontId < 0 || removedFonts.count(fontId) != 0)
                continue;
            const Archive::ObjectPtr font =
                Archive::getCurrentObject(Forvane::InterfaceFont::arrayId, quint32(fontId), context.databaseId);
            const auto *typed = font.as<Forvane::InterfaceFont>();
            if (!typed || typed->getName() != QLatin1String("Default"))
                continue;
            removedFonts.emplace(fontId, typed->getIndex());
            Archive::removeObject(Forvane::InterfaceFont::arrayId, font, context.databaseId);
        }
    }

    for (Archive::EditArrayIterator<Forvane::InterfaceConfiguration> configurations(context.databaseId);
         configurations.advance();) {
        std::set<qint32> dropped;
        if (const auto removed = removedFonts.find(configurations->fontId(0)); removed != removedFonts.end())
            dropped.insert(removed->second);
        for (const auto &[slot, fontId] : configurations->getHeader().fonts) {
            if (fontId == -1 || removedFonts.count(fontId) != 0)
                dropped.insert(slot);
        }
        if (dropped.empty())
            continue;
        if (auto configuration = configurations.edit()) {
            for (const qint32 slot : dropped)
                configuration->setFontId(slot, -1);
        }
    }
}

} // namespace ProjectRepair
