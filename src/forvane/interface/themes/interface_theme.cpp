/*
 * Keeps a theme: its splash images, numbered image tables, skin sets by item type, the name of the
 * current skin for a type, and further values and id sets by key. Image lookups hold a resource
 * key or a file path with a digest, while ImageData holds the bytes. Reading takes the name, then
 * the images in the old or the current layout, then the part common to both; writing uses the
 * current layout alone. createSkin draws on the current skin and the SkinProperties tables. Skin
 * sets sit behind pointers, so copying and comparing a theme must reach through to the sets
 * themselves.
 */
#include "forvane/interface/themes/interface_theme.h"

#include "forvane/interface/skins/skin_properties.h"
#include "forvane/interface/themes/theme_image_path.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <QCryptographicHash>
#include <QFile>

namespace Forvane {

ORVELLO_ATTACH_RECORD(InterfaceTheme)
ORVELLO_ATTACH_VALUE(ThemeImageSourceLookup)
ORVELLO_ATTACH_VALUE(ImageData)
ORVELLO_ATTACH_VALUE(SharedImageData)

namespace {

QByteArray themeImageDigest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

template<class Map>
qint32 smallestFreeImageKey(const Map &map)
{
    // Relies on the map giving its keys in ascending order: the walk stops at the first gap, so
    // keys 0, 1, 3 give 2 and an empty map gives 0. With no gap below imageTableCapacity the
    // answer is -1, which callers must test before casting back to quint32.
    quint32 key = 0;
    for (auto it = map.begin(); it != map.end() && it->first == key; ++it)
        ++key;
    return key < InterfaceTheme::imageTableCapacity ? qint32(key) : -1;
}

void readOldImage(InStream &in, LegacyStreamedData::LegacyImage &image)
{
    in.readFramed(TypeCode::SharedImageData, [&] {
        ImageData data;
        in.read(data);
        image.bytes = data.data;
        image.kind = data.orientation;
    });
}

} // namespace

// ---- ThemeImageSourceLookup ----

ThemeImageSourceLookup::ThemeImageSourceLookup(const QUuid &key, const QString &path, qint32 imageOrientation)
    : resourceKey(key), orientation(imageOrientation)
{
    setFilePath(path);
}

ThemeImageSourceLookup::ThemeImageSourceLookup(const QString &path, qint32 imageOrientation)
    : ThemeImageSourceLookup(QUuid(), path, imageOrientation)
{
}

void ThemeImageSourceLookup::setFilePath(const QString &path)
{
    filePath = path;
    const ThemeImagePath resolved = resolveThemeImagePath(path);
    // A refused path wipes the whole lookup, so the resource key and orientation given to a
    // constructor are lost with it. Any other path that is not inside keeps its text, and no file
    // is opened for it.
    if (resolved.status == ThemeImagePath::Refused) {
        clear();
        return;
    }
    if (resolved.status != ThemeImagePath::Inside)
        return;
    QFile file(resolved.path);
    if (file.open(QIODevice::ReadOnly))
        hash = themeImageDigest(file.readAll());
}

bool ThemeImageSourceLookup::isAvailable() const
{
    if (!resourceKey.isNull())
        return true;
    return resolveThemeImagePath(filePath).status == ThemeImagePath::Inside;
}

void ThemeImageSourceLookup::clear()
{
    resourceKey = QUuid();
    filePath.clear();
    orientation = 0;
    hash.clear();
}

void ThemeImageSourceLookup::read(InStream &in)
{
    in.read(resourceKey).read(filePath);
    orientation = in.readUInt8();
    in.read(hash);
}

void ThemeImageSourceLookup::write(OutStream &out) const
{
    // The orientation goes out as one byte, so only 0 to 255 survive a round trip: 1 stays 1,
    // while 256 would come back as 0.
    out.write(resourceKey).write(filePath).writeUInt8(quint8(orientation)).write(hash);
}

// ---- ImageData ----

void ImageData::loadFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readThemeImageFile(path);
    // Without bytes from the file, data and hash both end up empty, while a file read as zero
    // bytes gets the digest of empty input. An empty hash thus tells the two apart. The
    // orientation stays as it was.
    data = bytes.value_or(QByteArray());
    hash = bytes ? themeImageDigest(data) : QByteArray();
}

void ImageData::setData(const QByteArray &bytes)
{
    data = bytes;
    hash = themeImageDigest(bytes);
}

void ImageData::read(InStream &in)
{
    in.read(data).read(hash).read(orientation);
    if (hash.isEmpty())
        hash = themeImageDigest(data);
}

void ImageData::write(OutStream &out) const
{
    out.write(data).write(hash).write(orientation);
}

SharedImageData SharedImageData::clone() const
{
    SharedImageData copy;
    // Copying the handle alone would share one ImageData; this makes a separate one, so later
    // changes to either side stay there. A handle without an image yields an empty image, not
    // null.
    copy.image = std::make_shared<ImageData>(image ? *image : ImageData());
    return copy;
}

void SharedImageData::read(InStream &in)
{
    if (!image)
        image = std::make_shared<ImageData>();
    in.read(*image);
}

void SharedImageData::write(OutStream &out) const
{
    out.write(image ? *image : ImageData());
}

qint32 addSharedImage(SharedImageMap &images, const SharedImageData &image)
{
    const qint32 key = smallestFreeImageKey(images);
    if (key >= 0)
        images.emplace(quint32(key), image);
    return key;
}

// ---- InterfaceTheme ----

InterfaceTheme::InterfaceTheme(const InterfaceTheme &other)
    : StoredRecord(other),
      m_name(other.m_name),
      m_landscapeSplashImage(other.m_landscapeSplashImage),
      m_portraitSplashImage(other.m_portraitSplashImage),
      m_imageTables(other.m_imageTables),
      m_propertyIdSets(other.m_propertyIdSets),
      m_currentSkinNames(other.m_currentSkinNames),
      m_itemValues(other.m_itemValues)
{
    // The map holds pointers, so copying it like the members above would leave both themes editing
    // the same sets. The sets are dereferenced unchecked, so the map must hold no null pointer;
    // read and ensureSkinSet both store a set they have made.
    for (const auto &[itemType, set] : other.m_skinSets)
        m_skinSets.emplace(itemType, std::make_shared<InterfaceSkinSet>(*set));
}

InterfaceTheme &InterfaceTheme::operator=(const InterfaceTheme &other)
{
    // Without this test, a self-assignment would clear m_skinSets below and then copy from the
    // emptied map, losing the skins.
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_landscapeSplashImage = other.m_landscapeSplashImage;
    m_portraitSplashImage = other.m_portraitSplashImage;
    m_imageTables = other.m_imageTables;
    m_propertyIdSets = other.m_propertyIdSets;
    m_currentSkinNames = other.m_currentSkinNames;
    m_itemValues = other.m_itemValues;
    m_skinSets.clear();
    for (const auto &[itemType, set] : other.m_skinSets)
        m_skinSets.emplace(itemType, std::make_shared<InterfaceSkinSet>(*set));
    return *this;
}

InterfaceTheme::~InterfaceTheme() = default;

void InterfaceTheme::read(InStream &in)
{
    in.read(m_name);
    if (in.until(lastImageDataVersion))
        readImageData(in);
    else
        readCurrentImages(in);
    readSkinsAndValues(in);
}

// Older themes held the bytes of their images. They go to the load's legacy
// data under the theme's id, where the repair makes resource files of them;
// the theme's own image fields stay empty until then.
void InterfaceTheme::readImageData(InStream &in)
{
    LegacyStreamedData::LegacyThemeImages scratch;
    LegacyStreamedData *legacy = legacyStreamedData(in);
    // Without legacy data to fill, the images are still decoded, into scratch, because the stream
    // must move past them to reach the skins.
    LegacyStreamedData::LegacyThemeImages &entry = legacy ? legacy->themeImages[contextObjectId(in)] : scratch;
    readOldImage(in, entry.landscapeSplash);
    readOldImage(in, entry.portraitSplash);
    for (auto &table : entry.imageTables) {
        in.readFramed(TypeCode::Map, [&] {
            table.clear();
            const quint32 count = in.readCount();
            for (quint32 i = 0; i < count; ++i) {
                const quint32 key = in.readUInt32();
                readOldImage(in, table[key]);
            }
        });
    }
}

void InterfaceTheme::readCurrentImages(InStream &in)
{
    in.read(m_landscapeSplashImage).read(m_portraitSplashImage);
    for (ImageMap &table : m_imageTables)
        in.readMap(TypeCode::Map, table);
}

void InterfaceTheme::readSkinsAndValues(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_propertyIdSets.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            SkinPropertyKey key;
            in.read(key);
            // The ids are read unsigned and then cast, so 4294967295 becomes -1 and sorts as a
            // signed number. When a key repeats, clearing the target makes the last set replace
            // the earlier one instead of joining it.
            std::set<quint32> ids;
            readIntSet(in, ids);
            std::set<qint32> &target = m_propertyIdSets[key];
            target.clear();
            for (const quint32 id : ids)
                target.insert(qint32(id));
        }
    });
    const quint32 setCount = in.readCount();
    for (quint32 i = 0; i < setCount; ++i) {
        auto set = std::make_shared<InterfaceSkinSet>();
        in.read(*set);
        const qint32 itemType = set->getItemType();
        m_skinSets.insert_or_assign(itemType, std::move(set));
    }
    const quint32 nameCount = in.readCount();
    for (quint32 i = 0; i < nameCount; ++i) {
        const qint32 itemType = qint32(in.readUInt32());
        m_currentSkinNames.insert_or_assign(itemType, in.read<QString>());
    }
    const quint32 typeCount = in.readCount();
    for (quint32 i = 0; i < typeCount; ++i) {
        ValueMap &values = m_itemValues[qint32(in.readUInt32())];
        const quint32 valueCount = in.readCount();
        for (quint32 j = 0; j < valueCount; ++j) {
            // Key and value are read in separate statements because C++ leaves the order of
            // evaluating call arguments open, and the stream holds the key first.
            QString key = in.read<QString>();
            QVariant value = in.read<QVariant>();
            // The first value of a repeated key stands.
            values.try_emplace(std::move(key), std::move(value));
        }
    }
}

void InterfaceTheme::write(OutStream &out) const
{
    out.write(m_name).write(m_landscapeSplashImage).write(m_portraitSplashImage);
    for (const ImageMap &table : m_imageTables)
        out.writeMap(TypeCode::Map, table);
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_propertyIdSets.size()));
        for (const auto &entry : m_propertyIdSets) {
            out.write(entry.first);
            // Not a structured binding: older compilers refuse one captured by a lambda.
            const auto &ids = entry.second;
            out.writeFramed(TypeCode::Set, [&] {
                out.writeUInt32(quint32(ids.size()));
                for (const qint32 id : ids)
                    out.writeUInt32(quint32(id));
            });
        }
    });
    // The id sets above are wrapped in a Map frame, but the skin sets, names and values from here
    // on are bare counts followed by their entries. readSkinsAndValues expects exactly this mix.
    out.writeUInt32(quint32(m_skinSets.size()));
    for (const auto &[itemType, set] : m_skinSets)
        out.write(*set);
    out.writeUInt32(quint32(m_currentSkinNames.size()));
    for (const auto &[itemType, name] : m_currentSkinNames)
        out.writeUInt32(quint32(itemType)).write(name);
    out.writeUInt32(quint32(m_itemValues.size()));
    for (const auto &[itemType, values] : m_itemValues) {
        out.writeUInt32(quint32(itemType)).writeUInt32(quint32(values.size()));
        for (const auto &[key, value] : values)
            out.write(key).write(value);
    }
}

void InterfaceTheme::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

const ThemeImageSourceLookup &InterfaceTheme::getSplashImage(qint32 orientation) const
{
    // 1 means landscape; any other number, 0 included, picks the portrait image. setSplashImage
    // uses the same test, so the two agree on every number.
    return orientation == 1 ? m_landscapeSplashImage : m_portraitSplashImage;
}

void InterfaceTheme::setSplashImage(qint32 orientation, const ThemeImageSourceLookup &source)
{
    (orientation == 1 ? m_landscapeSplashImage : m_portraitSplashImage) = source;
}

qint32 InterfaceTheme::nextFreeImageKey(ImageTable table) const
{
    return smallestFreeImageKey(getImageTable(table));
}

qint32 InterfaceTheme::addImage(ImageTable table, const ThemeImageSourceLookup &source)
{
    const qint32 key = nextFreeImageKey(table);
    if (key >= 0)
        m_imageTables[std::size_t(table)].emplace(quint32(key), source);
    return key;
}

void InterfaceTheme::removeImage(ImageTable table, quint32 key)
{
    // A freed key is given out again: after removing 1 from keys 0, 1, 2, the next addImage
    // returns 1, and a reference kept to key 1 would then name the new image.
    m_imageTables[std::size_t(table)].erase(key);
}

bool InterfaceTheme::canAddImages(ImageTable table, quint32 count) const
{
    // The sum is taken in 64 bits so that a huge count cannot wrap: in 32 bits, 1 + 4294967295
    // would be 0 and pass.
    return quint64(getImageTable(table).size()) + count <= imageTableCapacity;
}

QUuid InterfaceTheme::getImageResourceKey(ImageTable table, quint32 key) const
{
    const ImageMap &images = getImageTable(table);
    const auto it = images.find(key);
    return it == images.end() ? QUuid() : it->second.resourceKey;
}

qint32 InterfaceTheme::getImageOrientation(quint32 key) const
{
    const ImageMap &images = getImageTable(Images);
    const auto it = images.find(key);
    return it == images.end() ? 0 : it->second.orientation;
}

void InterfaceTheme::setImageOrientation(quint32 key, qint32 orientation)
{
    ImageMap &images = m_imageTables[Images];
    const auto it = images.find(key);
    if (it != images.end())
        it->second.orientation = orientation;
}

InterfaceSkinSet *InterfaceTheme::getSkinSet(qint32 itemType) const
{
    const auto it = m_skinSets.find(itemType);
    return it == m_skinSets.end() ? nullptr : it->second.get();
}

InterfaceSkinSet &InterfaceTheme::ensureSkinSet(qint32 itemType)
{
    std::shared_ptr<InterfaceSkinSet> &set = m_skinSets[itemType];
    if (!set)
        set = std::make_shared<InterfaceSkinSet>(itemType);
    return *set;
}

InterfaceSkin *InterfaceTheme::getSkin(qint32 itemType, const QString &name) const
{
    InterfaceSkinSet *set = getSkinSet(itemType);
    return set ? set->getSkin(name) : nullptr;
}

InterfaceSkin *InterfaceTheme::getCurrentSkin(qint32 itemType) const
{
    const auto iName = m_currentSkinNames.find(itemType);
    InterfaceSkinSet *set = getSkinSet(itemType);
    // Having no name or no set is an ordinary state and gives null quietly. A name that matches no
    // skin is reported below. removeSkin does not touch the name, so a caller removing the current
    // skin also has to call removeCurrentSkinName or set another name.
    if (iName == m_currentSkinNames.end() || !set)
        return nullptr;
    const InterfaceSkinSet::SkinMap &skins = set->getSkins();
    const auto iSkin = skins.find(iName->second);
    if (iSkin == skins.end()) {
        TALVIK_REPORT("Assert: 'iSkin != skins.end()' is FALSE");
        return nullptr;
    }
    return iSkin->second.get();
}

void InterfaceTheme::setCurrentSkinName(qint32 itemType, const QString &name)
{
    m_currentSkinNames.insert_or_assign(itemType, name);
}

void InterfaceTheme::removeCurrentSkinName(qint32 itemType)
{
    m_currentSkinNames.erase(itemType);
}

bool InterfaceTheme::createSkin(qint32 itemType, const QString &name)
{
    InterfaceSkinSet &set = ensureSkinSet(itemType);
    if (set.findSkin(name))
        return false;
    // The template: the current skin, when its name names a skin of the set.
    const InterfaceSkin *current = nullptr;
    if (const auto iName = m_currentSkinNames.find(itemType); iName != m_currentSkinNames.end())
        current = set.findSkin(iName->second);
    InterfaceSkin *skin = set.getSkin(name, true);
    const SkinProperties *table = SkinProperties::find(itemType);
    if (!table)
        return true;
    for (const auto &[key, definition] : table->getProperties()) {
        if (skin->hasProperty(key))
            continue;
        const SkinProperty *source = definition.get();
        // For each key the current skin's value wins over the default: if the table gives 10 and
        // the current skin holds 14, the new skin starts with 14; if the current skin lacks the
        // key, it starts with 10.
        if (current) {
            if (const auto iHeld = current->getProperties().find(key); iHeld != current->getProperties().end())
                source = iHeld->second.get();
        }
        // The kind comes from the definition even when the source is a held property, so an added
        // property has the kind the table names. The fields are copied because the definitions
        // serve the whole process and the current skin keeps its own properties.
        std::unique_ptr<SkinProperty> property = SkinProperty::createByKind(definition->kind());
        property->assign(*source);
        skin->setProperty(std::move(property));
    }
    return true;
}

bool InterfaceTheme::addSkin(std::unique_ptr<InterfaceSkin> &skin)
{
    if (!skin)
        return false;
    InterfaceSkinSet &set = ensureSkinSet(qint32(skin->getItemType()));
    // The caller's pointer is given up only after this test, so on false the skin is still the
    // caller's.
    if (set.findSkin(skin->getName()))
        return false;
    set.insertSkin(std::move(skin));
    return true;
}

void InterfaceTheme::removeSkin(qint32 itemType, const QString &name)
{
    if (InterfaceSkinSet *set = getSkinSet(itemType))
        set->removeSkin(name);
}

QVariant InterfaceTheme::getItemValue(qint32 itemType, const QString &key) const
{
    const auto iType = m_itemValues.find(itemType);
    if (iType == m_itemValues.end())
        return QVariant();
    const auto iValue = iType->second.find(key);
    return iValue == iType->second.end() ? QVariant() : iValue->second;
}

void InterfaceTheme::setItemValue(qint32 itemType, const QString &key, const QVariant &value)
{
    m_itemValues[itemType].insert_or_assign(key, value);
}

void InterfaceTheme::addPropertyId(const SkinPropertyKey &key, qint32 id)
{
    m_propertyIdSets[key].insert(id);
}

void InterfaceTheme::removePropertyId(const SkinPropertyKey &key, qint32 id)
{
    const auto it = m_propertyIdSets.find(key);
    if (it == m_propertyIdSets.end())
        return;
    it->second.erase(id);
    // An emptied set goes together with its key. Adding id 7 under a new key and removing it again
    // thus leaves no trace: the theme compares equal to its earlier state and writes no empty set.
    if (it->second.empty())
        m_propertyIdSets.erase(it);
}

bool operator==(const InterfaceTheme &a, const InterfaceTheme &b)
{
    if (a.m_name != b.m_name || !(a.m_landscapeSplashImage == b.m_landscapeSplashImage) ||
        !(a.m_portraitSplashImage == b.m_portraitSplashImage) || a.m_imageTables != b.m_imageTables ||
        a.m_propertyIdSets != b.m_propertyIdSets || a.m_currentSkinNames != b.m_currentSkinNames ||
        a.m_itemValues != b.m_itemValues || a.m_skinSets.size() != b.m_skinSets.size())
        return false;
    // The equal sizes checked above keep ib from running past the end. The walk pairs entries by
    // position, which relies on both maps ordering item types alike, and it compares set contents,
    // since a copied theme has sets of its own.
    auto ib = b.m_skinSets.begin();
    for (const auto &[itemType, set] : a.m_skinSets) {
        if (itemType != ib->first || !(*set == *ib->second))
            return false;
        ++ib;
    }
    return true;
}

} // namespace Forvane
