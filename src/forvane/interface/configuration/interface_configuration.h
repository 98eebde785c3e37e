#pragma once

#include "forvane/interface/controls/interface_renderer.h"
#include "forvane/interface/skins/interface_skin.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/object_base.h"

#include <QMultiMap>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>
#include <set>
#include <vector>

namespace Forvane {

class InterfacePage;
class InterfaceButton;

// The name, screen and fonts of an interface configuration, stored framed
// inside it.
struct InterfaceConfigurationHeader : StoredValue<TypeCode::InterfaceConfigurationHeader>
{
    // The screen of the smallest touch device (type 116).
    static constexpr quint16 defaultNativeWidth = 480;
    static constexpr quint16 defaultNativeHeight = 272;
    // The font count is stored in one byte.
    static constexpr std::size_t maxFontCount = 255;

    QString name;
    // 1 landscape; any other value portrait. Stored as one byte.
    qint32 orientation = 1;
    quint16 nativeWidth = defaultNativeWidth;
    quint16 nativeHeight = defaultNativeHeight;
    // Derived and not stored: invalid until the orientation or resolution
    // is set or the header is read.
    QSize size = QSize(-1, -1);
    // Font index (0 to 255) to InterfaceFont id.
    std::map<qint32, qint32> fonts;

    void updateSize();

    void read(InStream &in);
    void write(OutStream &out) const;

    // The stored fields; size follows from them.
    friend bool operator==(const InterfaceConfigurationHeader &a, const InterfaceConfigurationHeader &b)
    {
        return a.name == b.name && a.orientation == b.orientation && a.nativeWidth == b.nativeWidth &&
               a.nativeHeight == b.nativeHeight && a.fonts == b.fonts;
    }
};

// One touch-screen interface: the root of a graph of pages, page switchers
// and controls, each a record of its own array, linked by object id (-1
// for none). Look-ups through the links accept only an object of the
// expected class; anything else counts as absent.
class InterfaceConfiguration : public StoredRecord<InterfaceConfiguration, TypeCode::InterfaceConfiguration>,
                               public RenderableInterfaceObject
{
public:
    static constexpr quint32 arrayId = 22;

    struct References
    {
        // Of the pages: their referenceB and referenceA; of the buttons on
        // them: their reference. -1 is left out.
        std::set<qint32> pageReferencesB;
        std::set<qint32> pageReferencesA;
        std::set<qint32> buttonReferences;
    };

    // Takes the next value of the process-wide serial counter.
    InterfaceConfiguration();
    // A copy keeps the serial of its original.
    InterfaceConfiguration(const InterfaceConfiguration &) = default;
    InterfaceConfiguration &operator=(const InterfaceConfiguration &) = default;

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderConfiguration(*this, nullptr); }

    const InterfaceConfigurationHeader &getHeader() const { return m_header; }
    const QString &getName() const { return m_header.name; }
    // Stored as one line.
    void setName(const QString &name);
    qint32 getOrientation() const { return m_header.orientation; }
    void setOrientation(qint32 orientation);
    // The larger of the two becomes the width, so orientation 1 is always
    // the wider shape.
    void setNativeResolution(quint16 a, quint16 b);
    QSize size() const { return m_header.size; }

    // -1 for an index without a font.
    qint32 fontId(qint32 index) const;
    // -1 removes the index's entry; another id is added only to an index
    // without one, and never as a 256th entry (logged and refused).
    void setFontId(qint32 index, qint32 fontId);

    quint32 getNumber() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    qint32 getThemeId() const { return m_themeId; }
    void setThemeId(qint32 id) { m_themeId = id; }
    qint32 getHomePageId() const { return m_homePageId; }
    void setHomePageId(qint32 id) { m_homePageId = id; }

    const std::vector<qint32> &getPageIds() const { return m_pageIds; }
    // Index -1, or one not below the count, appends. Gives the index used.
    qint32 insertPage(qint32 pageId, qint32 index);
    // The first occurrence; its index, or -1.
    qint32 removePage(qint32 pageId);
    // -1 for an index (as unsigned) not below the count.
    qint32 pageAt(qint32 index) const;
    qint32 indexOfPage(qint32 pageId) const;
    // Both indexes must be below the page count.
    void swapPages(qint32 a, qint32 b);

    const std::set<qint32> &getPageSwitcherIds() const { return m_pageSwitcherIds; }
    void addPageSwitcher(qint32 id) { m_pageSwitcherIds.insert(id); }
    void removePageSwitcher(qint32 id) { m_pageSwitcherIds.erase(id); }

    const QString &getTextOption() const { return m_textOption; }
    void setTextOption(const QString &text) { m_textOption = text; }
    qint32 getByteOption() const { return m_byteOption; }
    void setByteOption(qint32 value) { m_byteOption = value; }
    qint32 getIntOption() const { return m_intOption; }
    void setIntOption(qint32 value) { m_intOption = value; }
    bool getFlagOption() const { return m_flagOption; }
    void setFlagOption(bool flag) { m_flagOption = flag; }

    // Process-local, never stored.
    qint32 serial() const { return m_serial; }
    qint32 renewSerial();

    // Copies of the skins that the controls of the configuration's pages
    // name in its theme, one per control, by item type; among equal item
    // types the later control's skin stands first. Current database.
    QMultiMap<qint32, InterfaceSkin> skinsInUse() const;
    References referencesInUse(quint32 databaseId) const;

    static Archive::ConstObjectPtr<InterfacePage> getPage(qint32 id, quint32 databaseId);
    static Archive::ConstObjectPtr<InterfaceButton> getButton(qint32 id, quint32 databaseId);

    // The stored fields; the serial is not one.
    friend bool operator==(const InterfaceConfiguration &a, const InterfaceConfiguration &b)
    {
        return a.m_header == b.m_header && a.m_number == b.m_number && a.m_themeId == b.m_themeId &&
               a.m_pageIds == b.m_pageIds && a.m_pageSwitcherIds == b.m_pageSwitcherIds &&
               a.m_homePageId == b.m_homePageId && a.m_textOption == b.m_textOption &&
               a.m_byteOption == b.m_byteOption && a.m_intOption == b.m_intOption && a.m_flagOption == b.m_flagOption;
    }

private:
    InterfaceConfigurationHeader m_header;
    quint32 m_number = 0;
    qint32 m_themeId = -1;
    std::vector<qint32> m_pageIds;
    std::set<qint32> m_pageSwitcherIds;
    qint32 m_homePageId = -1;
    QString m_textOption;
    qint32 m_byteOption = 3;
    qint32 m_intOption = 0;
    bool m_flagOption = false;
    qint32 m_serial;
};

// A font that interface configurations use, by its index in their tables.
class InterfaceFont : public StoredRecord<InterfaceFont, TypeCode::InterfaceFont>
{
public:
    static constexpr quint32 arrayId = 39;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 getNumber() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    qint32 getIndex() const { return m_index; }
    void setIndex(qint32 index) { m_index = index; }
    const QUuid &getFileUuid() const { return m_fileUuid; }
    void setFileUuid(const QUuid &uuid) { m_fileUuid = uuid; }
    const QString &getFamily() const { return m_family; }
    void setFamily(const QString &family) { m_family = family; }

    friend bool operator==(const InterfaceFont &, const InterfaceFont &) = default;

private:
    QString m_name;
    quint32 m_number = 0;
    // Stored as one byte, from format 120 on.
    qint32 m_index = 0;
    QUuid m_fileUuid;
    QString m_family;
};

} // namespace Forvane
