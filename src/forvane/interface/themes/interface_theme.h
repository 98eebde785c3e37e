#pragma once

#include "forvane/interface/skins/interface_skin.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_base.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <map>
#include <memory>
#include <set>

namespace Forvane {

// Where a theme image comes from: a resource of the project's store, or a
// file by path, with its orientation code and the MD5 digest of the file.
// Paths are read only inside the project folder (theme_image_path.h).
struct ThemeImageSourceLookup : StoredValue<TypeCode::ThemeImageSourceLookup>
{
    QUuid resourceKey;
    QString filePath;
    // 1 landscape, 2 portrait; stored as one byte.
    qint32 orientation = 0;
    QByteArray hash;

    ThemeImageSourceLookup() = default;
    // Both apply setFilePath.
    ThemeImageSourceLookup(const QUuid &key, const QString &path, qint32 orientation);
    ThemeImageSourceLookup(const QString &path, qint32 orientation);

    // Stores the path and takes the digest of the file when it can be read.
    // A path that leads outside the project folder clears the record.
    void setFilePath(const QString &path);
    // A resource, or a file inside the project folder at the path.
    bool isAvailable() const;
    void clear();

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ThemeImageSourceLookup &, const ThemeImageSourceLookup &) = default;
};

// The image record of themes stored up to format 694: the file's bytes
// inside the project.
struct ImageData : StoredValue<TypeCode::ImageData>
{
    QByteArray data;
    QByteArray hash;
    qint32 orientation = 0;

    // The file's content and digest, or both empty when it cannot be read
    // or lies outside the project folder; orientation stays.
    void loadFile(const QString &path);
    void setData(const QByteArray &bytes);

    // A stored empty hash becomes the digest of the data; a stored hash is
    // kept even where it does not match.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ImageData &, const ImageData &) = default;
};

// An ImageData shared between its holders; clone gives a separate record.
struct SharedImageData : StoredValue<TypeCode::SharedImageData>
{
    std::shared_ptr<ImageData> image = std::make_shared<ImageData>();

    SharedImageData clone() const;

    // The image framed by its own code.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const SharedImageData &a, const SharedImageData &b)
    {
        return a.image == b.image || (a.image && b.image && *a.image == *b.image);
    }
};

using SharedImageMap = std::map<quint32, SharedImageData>;
// Stores the shared image itself under the smallest free key from 0; -1 and
// nothing stored when keys 0 to 199 are taken.
qint32 addSharedImage(SharedImageMap &images, const SharedImageData &image);

// The look of a project's touch interfaces: splash images, four image
// tables, one skin set per item type, the current skin of each item type,
// plain values per item type that controls and page switchers take over, and
// integer sets per skin property. Item types are those of the skin property
// tables; the page switcher (5) has values but no skins.
class InterfaceTheme : public StoredRecord<InterfaceTheme, TypeCode::InterfaceTheme>
{
public:
    static constexpr quint32 arrayId = 27;
    // Up to this format themes held their images' bytes.
    static constexpr quint16 lastImageDataVersion = 694;
    static constexpr quint32 imageTableCapacity = 200;

    enum ImageTable : int {
        Images = 0,
        Icons = 1,
        ControlImages = 2,
        SkinImages = 3,
    };

    using ImageMap = std::map<quint32, ThemeImageSourceLookup>;
    using SkinSetMap = std::map<qint32, std::shared_ptr<InterfaceSkinSet>>;
    using ValueMap = std::map<QString, QVariant>;

    InterfaceTheme() = default;
    // Skin sets are copied deeply: two themes never share one.
    InterfaceTheme(const InterfaceTheme &other);
    InterfaceTheme &operator=(const InterfaceTheme &other);
    ~InterfaceTheme() override;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name);

    // Orientation 1 is the landscape image, any other the portrait one.
    const ThemeImageSourceLookup &getSplashImage(qint32 orientation) const;
    void setSplashImage(qint32 orientation, const ThemeImageSourceLookup &source);

    const ImageMap &getImageTable(ImageTable table) const { return m_imageTables[std::size_t(table)]; }
    void setImageTable(ImageTable table, const ImageMap &images) { m_imageTables[std::size_t(table)] = images; }
    // The smallest key from 0 the table does not hold; -1 when 0 to 199 are taken.
    qint32 nextFreeImageKey(ImageTable table) const;
    // -1, and nothing stored, when the table is full.
    qint32 addImage(ImageTable table, const ThemeImageSourceLookup &source);
    void removeImage(ImageTable table, quint32 key);
    bool canAddImages(ImageTable table, quint32 count) const;
    // Null for an absent key.
    QUuid getImageResourceKey(ImageTable table, quint32 key) const;
    // Of the images table; 0 for an absent key.
    qint32 getImageOrientation(quint32 key) const;
    void setImageOrientation(quint32 key, qint32 orientation);

    const SkinSetMap &getSkinSets() const { return m_skinSets; }
    InterfaceSkinSet *getSkinSet(qint32 itemType) const;
    // Gives the item type's set, making an empty one when there is none.
    InterfaceSkinSet &ensureSkinSet(qint32 itemType);
    InterfaceSkin *getSkin(qint32 itemType, const QString &name) const;
    // Null without a current skin name or skin set; a current name that
    // names no skin of the set is a fault, reported, and gives null.
    InterfaceSkin *getCurrentSkin(qint32 itemType) const;
    const std::map<qint32, QString> &getCurrentSkinNames() const { return m_currentSkinNames; }
    void setCurrentSkinName(qint32 itemType, const QString &name);
    void removeCurrentSkinName(qint32 itemType);
    // A new skin of the item type with one property per row of its table,
    // each from the current skin where that holds the key, else the row's
    // default. False, nothing changed, when the name is taken. An item type
    // without a skin set gets one.
    bool createSkin(qint32 itemType, const QString &name);
    // Takes the skin into the set of its item type (made when missing);
    // false, the skin left with the caller, when the name is taken.
    bool addSkin(std::unique_ptr<InterfaceSkin> &skin);
    void removeSkin(qint32 itemType, const QString &name);

    const std::map<qint32, ValueMap> &getItemValues() const { return m_itemValues; }
    // Invalid when the item type or key is absent.
    QVariant getItemValue(qint32 itemType, const QString &key) const;
    void setItemValue(qint32 itemType, const QString &key, const QVariant &value);

    const std::map<SkinPropertyKey, std::set<qint32>> &getPropertyIdSets() const { return m_propertyIdSets; }
    void addPropertyId(const SkinPropertyKey &key, qint32 id);
    // An emptied set leaves the map.
    void removePropertyId(const SkinPropertyKey &key, qint32 id);

    friend bool operator==(const InterfaceTheme &a, const InterfaceTheme &b);

private:
    void readImageData(InStream &in);
    void readCurrentImages(InStream &in);
    void readSkinsAndValues(InStream &in);

    QString m_name;
    ThemeImageSourceLookup m_landscapeSplashImage;
    ThemeImageSourceLookup m_portraitSplashImage;
    std::array<ImageMap, 4> m_imageTables;
    std::map<SkinPropertyKey, std::set<qint32>> m_propertyIdSets;
    SkinSetMap m_skinSets;
    std::map<qint32, QString> m_currentSkinNames;
    std::map<qint32, ValueMap> m_itemValues;
};

} // namespace Forvane
