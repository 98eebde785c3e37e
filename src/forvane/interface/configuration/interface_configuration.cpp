/*
 * Loads, saves and edits the settings of one touch-screen interface, and follows its links to
 * pages, controls, skins and fonts. The read and write methods pass the same fields in the same
 * order; reading branches on the stream's format, while writing has a single layout. Links are
 * plain object ids with -1 for none, stored as unsigned 32-bit numbers, so -1 travels as
 * 0xFFFFFFFF and turns back on the cast. The collecting methods start from the page list, look up
 * the objects by id and skip those they can't find. The derived screen size is recomputed after
 * each change to the orientation or resolution.
 */
#include "forvane/interface/configuration/interface_configuration.h"

#include "forvane/interface/controls/interface_control.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/interface/themes/interface_theme.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/log.h"

#include <algorithm>
#include <atomic>

namespace Forvane {

ORVELLO_ATTACH_VALUE(InterfaceConfigurationHeader)
ORVELLO_ATTACH_RECORD(InterfaceConfiguration)
ORVELLO_ATTACH_RECORD(InterfaceFont)

namespace {

// Shared by all configurations in the process. fetch_add returns the value before the addition, so
// the first serial is 0, and being atomic it gives two threads different numbers.
std::atomic<qint32> configurationSerialCounter{0};

} // namespace

// ---- InterfaceConfigurationHeader ----

void InterfaceConfigurationHeader::updateSize()
{
    // The native sides stay as they are; only the derived size is turned. With 480 by 272,
    // orientation 1 gives 480 by 272 and any other value gives 272 by 480.
    size = orientation == 1 ? QSize(nativeWidth, nativeHeight) : QSize(nativeHeight, nativeWidth);
}

void InterfaceConfigurationHeader::read(InStream &in)
{
    in.read(name);
    orientation = in.readUInt8();
    // Older streams hold no resolution, so the members keep their present values, 480 by 272 in a
    // new header.
    if (in.since(373))
        in.read(nativeWidth).read(nativeHeight);
    // Has to come after both the orientation and the resolution, since the size is derived from
    // the two.
    updateSize();
    fonts.clear();
    if (in.until(101)) {
        // A font name of the days before font records.
        skipValue<QString>(in);
    } else if (in.before(120)) {
        // This format holds a single font id without an index. It is filed under index 0, and the
        // all-ones value, which is -1 as a signed id, leaves the table empty.
        const quint32 fontId = in.readUInt32();
        if (fontId != 0xFFFFFFFFu)
            fonts.emplace(0, qint32(fontId));
    } else {
        const quint8 count = in.readUInt8();
        for (quint8 i = 0; i < count; ++i) {
            // The index is read in its own statement because the order in which call arguments are
            // evaluated is not fixed. If an index repeats, the first entry wins, but the second id
            // is still taken from the stream, so the reads that follow stay in step.
            const qint32 index = in.readUInt8();
            fonts.try_emplace(index, qint32(in.readUInt32()));
        }
    }
}

void InterfaceConfigurationHeader::write(OutStream &out) const
{
    out.write(name).writeUInt8(quint8(orientation)).write(nativeWidth).write(nativeHeight);
    // One byte is enough because setFontId() refuses to go beyond 255 entries.
    out.writeUInt8(quint8(fonts.size()));
    for (const auto &[index, fontId] : fonts)
        out.writeUInt8(quint8(index)).writeUInt32(quint32(fontId));
}

// ---- InterfaceConfiguration ----

InterfaceConfiguration::InterfaceConfiguration() : m_serial(configurationSerialCounter.fetch_add(1))
{
}

void InterfaceConfiguration::read(InStream &in)
{
    in.read(m_header).read(m_number);
    m_themeId = qint32(in.readUInt32());
    readIntVector(in, m_pageIds);
    // readIntSet() is given unsigned ids here, so they pass through a temporary set and are cast
    // one by one; 0xFFFFFFFF would become -1.
    std::set<quint32> switchers;
    readIntSet(in, switchers);
    // The loop only inserts, so without this the ids from an earlier state would mix with those
    // just read.
    m_pageSwitcherIds.clear();
    for (const quint32 id : switchers)
        m_pageSwitcherIds.insert(qint32(id));
    m_homePageId = qint32(in.readUInt32());
    if (in.until(23)) {
        // A list the earliest formats kept and nothing reads any more.
        const quint16 count = in.readUInt16();
        // The entries are dropped, but their three fields must still be passed over in this order,
        // or the text option below would be read from the wrong position.
        for (quint16 i = 0; i < count; ++i) {
            skipValue<quint8>(in);
            skipValue<quint32>(in);
            skipValue<quint8>(in);
        }
    }
    in.read(m_textOption);
    m_byteOption = in.readUInt8();
    in.read(m_intOption);
    in.readSince(30, m_flagOption);
}

void InterfaceConfiguration::write(OutStream &out) const
{
    out.write(m_header).write(m_number).writeUInt32(quint32(m_themeId));
    writeIntVector(out, m_pageIds);
    // The frame is built by hand from a 32-bit count and the ids, as the counterpart of
    // readIntSet() in read().
    out.writeFramed(TypeCode::Set, [&] {
        out.writeUInt32(quint32(m_pageSwitcherIds.size()));
        for (const qint32 id : m_pageSwitcherIds)
            out.writeUInt32(quint32(id));
    });
    out.writeUInt32(quint32(m_homePageId)).write(m_textOption).writeUInt8(quint8(m_byteOption));
    out.write(m_intOption).write(m_flagOption);
}

void InterfaceConfiguration::setName(const QString &name)
{
    // The name is made a single line here and not in read(), which takes the stored text as it is.
    m_header.name = toSingleLine(name);
}

void InterfaceConfiguration::setOrientation(qint32 orientation)
{
    m_header.orientation = orientation;
    m_header.updateSize();
}

void InterfaceConfiguration::setNativeResolution(quint16 a, quint16 b)
{
    // The order of the arguments doesn't matter: 272, 480 and 480, 272 both store width 480 and
    // height 272. Portrait comes from the orientation alone.
    m_header.nativeWidth = std::max(a, b);
    m_header.nativeHeight = std::min(a, b);
    m_header.updateSize();
}

qint32 InterfaceConfiguration::fontId(qint32 index) const
{
    const auto it = m_header.fonts.find(index);
    return it == m_header.fonts.end() ? -1 : it->second;
}

void InterfaceConfiguration::setFontId(qint32 index, qint32 fontId)
{
    std::map<qint32, qint32> &fonts = m_header.fonts;
    // Removal is handled before the check for an occupied index, which would otherwise return
    // early and keep the entry.
    if (fontId == -1) {
        fonts.erase(index);
        return;
    }
    // An existing entry is not replaced. If index 0 holds font 5, setting font 7 leaves 5 in
    // place; a caller has to pass -1 first and then 7.
    if (fonts.count(index))
        return;
    // The stored count is one byte: a 256th font would write a count of 0
    // and the file would no longer read back.
    if (fonts.size() >= InterfaceConfigurationHeader::maxFontCount) {
        logString(LogLevel::Warning, QStringLiteral("Interface \"%1\" already uses %2 fonts; font %3 is not added.")
                                         .arg(m_header.name)
                                         .arg(InterfaceConfigurationHeader::maxFontCount)
                                         .arg(fontId));
        return;
    }
    fonts.emplace(index, fontId);
}

qint32 InterfaceConfiguration::insertPage(qint32 pageId, qint32 index)
{
    const qint32 count = qint32(m_pageIds.size());
    // With three pages, index 1 inserts before the second page and returns 1, while -1 and 3 both
    // append and return 3, the count taken before the insertion.
    if (index < 0 || index >= count) {
        m_pageIds.push_back(pageId);
        return count;
    }
    m_pageIds.insert(m_pageIds.begin() + index, pageId);
    return index;
}

qint32 InterfaceConfiguration::removePage(qint32 pageId)
{
    // If the id is listed twice, the later entry stays. The home page id is not touched, so a
    // caller removing the home page has to update it separately.
    const qint32 index = indexOfPage(pageId);
    if (index >= 0)
        m_pageIds.erase(m_pageIds.begin() + index);
    return index;
}

qint32 InterfaceConfiguration::pageAt(qint32 index) const
{
    // As unsigned, -1 becomes 4294967295, so this one comparison turns away negative indexes as
    // well as those past the end.
    return quint32(index) < m_pageIds.size() ? m_pageIds[std::size_t(index)] : -1;
}

qint32 InterfaceConfiguration::indexOfPage(qint32 pageId) const
{
    const auto it = std::find(m_pageIds.begin(), m_pageIds.end(), pageId);
    return it == m_pageIds.end() ? -1 : qint32(it - m_pageIds.begin());
}

void InterfaceConfiguration::swapPages(qint32 a, qint32 b)
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned number
    // and is caught the same way.
    std::swap(m_pageIds.at(std::size_t(a)), m_pageIds.at(std::size_t(b)));
}

qint32 InterfaceConfiguration::renewSerial()
{
    // Copies share a serial, so this is how a copy gets a number of its own. Equality ignores the
    // change.
    m_serial = configurationSerialCounter.fetch_add(1);
    return m_serial;
}

QMultiMap<qint32, InterfaceSkin> InterfaceConfiguration::skinsInUse() const
{
    QMultiMap<qint32, InterfaceSkin> skins;
    if (m_themeId == -1)
        return skins;
    // Skin names mean something only within a theme, so without one the result is empty and no
    // page is visited.
    const auto theme = Archive::getConstObject<InterfaceTheme>(quint32(m_themeId));
    if (!theme)
        return skins;
    for (const qint32 pageId : m_pageIds) {
        const auto page = getPage(pageId, 0);
        if (!page)
            continue;
        for (const qint32 controlId : page->getControlIds()) {
            const Archive::ConstObjectPtr<InterfaceControl> control(
                Archive::getObject(InterfaceControl::arrayId, quint32(controlId)));
            if (!control || control->getSkinName().isEmpty())
                continue;
            const qint32 itemType = control->itemType();
            // The lookup needs both the item type and the name. A name the theme lacks adds
            // nothing; a found skin is copied, so the result doesn't depend on the theme staying
            // loaded.
            if (const InterfaceSkin *skin = theme->getSkin(itemType, control->getSkinName()))
                skins.insert(itemType, *skin);
        }
    }
    return skins;
}

InterfaceConfiguration::References InterfaceConfiguration::referencesInUse(quint32 databaseId) const
{
    References references;
    for (const qint32 pageId : m_pageIds) {
        const auto page = getPage(pageId, databaseId);
        if (!page)
            continue;
        // The sets merge repeats: two pages with the same reference give one entry.
        if (page->getReferenceB() != -1)
            references.pageReferencesB.insert(page->getReferenceB());
        if (page->getReferenceA() != -1)
            references.pageReferencesA.insert(page->getReferenceA());
        for (const qint32 controlId : page->getControlIds()) {
            // Buttons are a kind of control, so the page's control ids are tried one after
            // another, and a control that is not a button gives null and is passed over.
            const auto button = getButton(controlId, databaseId);
            if (button && button->getReference() != -1)
                references.buttonReferences.insert(button->getReference());
        }
    }
    return references;
}

Archive::ConstObjectPtr<InterfacePage> InterfaceConfiguration::getPage(qint32 id, quint32 databaseId)
{
    return Archive::ConstObjectPtr<InterfacePage>(Archive::getObject(InterfacePage::arrayId, quint32(id), databaseId));
}

Archive::ConstObjectPtr<InterfaceButton> InterfaceConfiguration::getButton(qint32 id, quint32 databaseId)
{
    // Buttons are looked up in the array of controls; the typed pointer then narrows the result to
    // the button class.
    return Archive::ConstObjectPtr<InterfaceButton>(
        Archive::getObject(InterfaceControl::arrayId, quint32(id), databaseId));
}

// ---- InterfaceFont ----

void InterfaceFont::read(InStream &in)
{
    in.read(m_name).read(m_number);
    // Older fonts carry no index and keep the present one, 0 in a new object. That matches the
    // header's reader, which files the single font of such formats under index 0.
    if (in.since(120))
        m_index = in.readUInt8();
    in.read(m_fileUuid).read(m_family);
}

void InterfaceFont::write(OutStream &out) const
{
    out.write(m_name).write(m_number).writeUInt8(quint8(m_index)).write(m_fileUuid).write(m_family);
}

} // namespace Forvane
