/*
 * Stores pages and page switchers, reads their older layouts, and keeps the rules that tie their
 * fields together. Both classes share one header format and hold links as ids, not pointers, so a
 * page's name is looked up in the archive when it is asked for. A theme change reaches the
 * switcher field by field, and a field the user has altered stays as it is. Each read must follow
 * the field order of its write, with version checks where older streams differ. The switcher also
 * gives the button limit for a position, orientation and screen size.
 */
#include "forvane/interface/pages/interface_page.h"

#include "forvane/interface/controls/themed_value.h"
#include "forvane/interface/themes/interface_theme.h"
#include "forvane/interface/touch_screens.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace Forvane {

ORVELLO_ATTACH_VALUE(NavigationButtons)
ORVELLO_ATTACH_RECORD(InterfacePage)
ORVELLO_ATTACH_RECORD(InterfacePageSwitcher)

namespace {

// Before format 300 the header was its bare name and number (a number only
// from format 3 on).
NumberedName readPageHeader(InStream &in, bool numberStored)
{
    if (in.since(300)) {
        NumberedName header;
        in.readFramed(TypeCode::UserObjectId, [&] { header.read(in); });
        return header;
    }
    // The name lies before the number in the stream, so each is read in its own statement; as
    // constructor arguments their order of evaluation would not be guaranteed.
    const QString name = in.readString();
    const qint32 number = numberStored ? qint32(in.readUInt32()) : 0;
    return NumberedName(number, name);
}

void writePageHeader(OutStream &out, const NumberedName &header)
{
    out.writeFramed(TypeCode::UserObjectId, [&] { header.write(out); });
}

std::vector<qint32>::const_iterator findId(const std::vector<qint32> &ids, qint32 id)
{
    return std::find(ids.begin(), ids.end(), id);
}

Gradient defaultSwitcherGradient()
{
    Gradient gradient;
    gradient.setName(QString());
    gradient.setStops({{0.0, RGBData::fromArgb(0x00000000)},
                       {0.3, RGBData::fromArgb(0x003f3f3f)},
                       {1.0, RGBData::fromArgb(0x00000000)}});
    return gradient;
}

// A theme value compared with the current one by the value's own equality.
template<class T>
void adoptComparedValue(const InterfaceTheme &theme, const InterfaceTheme *previous, const char *key, T &field)
{
    const QString name = QString::fromLatin1(key);
    const QVariant next = theme.getItemValue(InterfacePageSwitcher::themeItemType, name);
    if (!next.isValid())
        return;
    if (previous) {
        // The old value is converted to T before comparing, so T's own operator decides and not
        // QVariant's. If the previous theme gave #b2b2b2 and the field still holds it, the new
        // value is taken; a field set to #ffffff is kept.
        const QVariant before = previous->getItemValue(InterfacePageSwitcher::themeItemType, name);
        if (!before.isValid() || !(before.value<T>() == field))
            return;
    }
    field = next.value<T>();
}

} // namespace

// ---- NavigationButtons ----

void NavigationButtons::read(InStream &in)
{
    navigationValueA = in.readUInt8();
    navigationValueB = in.readUInt8();
    readByteVector(in, buttons);
}

void NavigationButtons::write(OutStream &out) const
{
    // One byte each, so the values must lie within 0 to 255; the cast keeps only the low eight
    // bits, and 256 would be read back as 0.
    out.writeUInt8(quint8(navigationValueA)).writeUInt8(quint8(navigationValueB));
    writeByteVector(out, buttons);
}

// ---- InterfacePage ----

void InterfacePage::read(InStream &in)
{
    m_header = readPageHeader(in, in.since(3));
    if (in.until(40))
        skipValue<qint32>(in);
    m_referenceA = qint32(in.readUInt32());
    in.read(m_backgroundColour);
    m_backgroundGradient.read(in);
    m_gradientMode = qint32(in.readUInt32());
    m_referenceB = qint32(in.readUInt32());
    m_pageStyle = in.readUInt8();
    if (in.since(440)) {
        readIntVector(in, m_controlIds);
    } else {
        // Older pages kept their controls as a set: ascending order.
        std::set<quint32> stored;
        readIntSet(in, stored);
        // The ids were stored unsigned and are sorted again as signed: 5 and 4294967295 come out
        // as -1, 5.
        std::set<qint32> ids;
        for (const quint32 id : stored)
            ids.insert(qint32(id));
        m_controlIds.assign(ids.begin(), ids.end());
    }
    // Ids are stored as unsigned words; the cast turns 0xFFFFFFFF back into -1, no link.
    m_pageSwitcherId = qint32(in.readUInt32());
    m_configurationId = qint32(in.readUInt32());
    in.read(m_pageText).read(m_navigation);
}

void InterfacePage::write(OutStream &out) const
{
    writePageHeader(out, m_header);
    out.writeUInt32(quint32(m_referenceA)).write(m_backgroundColour);
    m_backgroundGradient.write(out);
    out.writeUInt32(quint32(m_gradientMode)).writeUInt32(quint32(m_referenceB)).writeUInt8(quint8(m_pageStyle));
    writeIntVector(out, m_controlIds);
    out.writeUInt32(quint32(m_pageSwitcherId)).writeUInt32(quint32(m_configurationId));
    out.write(m_pageText).write(m_navigation);
}

// Colour and gradient exclude each other, so the old gradient is cleared here and the mode goes
// back to -1 with it.
void InterfacePage::setBackgroundColour(const QString &colour)
{
    m_backgroundColour = colour;
    m_backgroundGradient = Gradient();
    m_gradientMode = -1;
}

void InterfacePage::setBackgroundGradient(const Gradient &gradient)
{
    m_backgroundGradient = gradient;
    // Only a page in mode -1 is given mode 0. A page already in mode 2 keeps that mode when its
    // gradient is replaced.
    if (m_gradientMode == -1)
        m_gradientMode = 0;
    m_backgroundColour = gradient.isNull() ? QStringLiteral("#ffffff") : QString();
}

void InterfacePage::addControl(qint32 id)
{
    if (findId(m_controlIds, id) == m_controlIds.end())
        m_controlIds.push_back(id);
}

void InterfacePage::removeControl(qint32 id)
{
    const auto it = findId(m_controlIds, id);
    if (it != m_controlIds.end())
        m_controlIds.erase(it);
}

QString InterfacePage::displayName(qint32 pageId, bool *usedFallback)
{
    if (pageId == -1)
        return QString();
    const auto page = Archive::getConstObject<InterfacePage>(quint32(pageId));
    if (!page)
        return QString();
    // *usedFallback is written only once a page is found; both early returns leave it untouched,
    // so the caller should set it beforehand.
    const bool fallback = page->getName().isEmpty();
    if (usedFallback)
        *usedFallback = fallback;
    if (!fallback)
        return page->getName();
    return QCoreApplication::translate("InterfacePage", "Page %1").arg(page->getNumber());
}

// ---- InterfacePageSwitcher ----

InterfacePageSwitcher::InterfacePageSwitcher() : m_backgroundGradient(defaultSwitcherGradient())
{
}

void InterfacePageSwitcher::read(InStream &in)
{
    // Up to format 13 switchers had no header; the repair numbers them.
    if (in.since(14))
        m_header = readPageHeader(in, true);
    m_navigationValueA = in.readUInt8();
    m_navigationValueB = in.readUInt8();
    readIntVector(in, m_pageIds);
    // Formats up to 3 held one more word here, which is read only to reach the configuration id.
    if (in.until(3))
        skipValue<quint32>(in);
    m_configurationId = qint32(in.readUInt32());
    m_backgroundGradient.read(in);
    in.read(m_backgroundOpacity).read(m_buttonFontSize);
    // Below format 76 the stream has no family, and the field keeps its value, DejaVu Sans in a
    // new switcher.
    in.readSince(76, m_fontFamily);
    in.read(m_buttonTextColour).read(m_buttonHighlight).read(m_buttonHighlightOpacity);
    in.read(m_showPageNames).read(m_showTime).read(m_showDate);
    in.read(m_timeFormat).read(m_dateFormat).read(m_dateTimeAtEnd).read(m_dateTimeFontSize);
}

void InterfacePageSwitcher::write(OutStream &out) const
{
    writePageHeader(out, m_header);
    out.writeUInt8(quint8(m_navigationValueA)).writeUInt8(quint8(m_navigationValueB));
    writeIntVector(out, m_pageIds);
    out.writeUInt32(quint32(m_configurationId));
    m_backgroundGradient.write(out);
    out.write(m_backgroundOpacity).write(m_buttonFontSize).write(m_fontFamily);
    out.write(m_buttonTextColour).write(m_buttonHighlight).write(m_buttonHighlightOpacity);
    out.write(m_showPageNames).write(m_showTime).write(m_showDate);
    out.write(m_timeFormat).write(m_dateFormat).write(m_dateTimeAtEnd).write(m_dateTimeFontSize);
}

void InterfacePageSwitcher::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    // Three fields go through adoptComparedValue, which compares in the field's own type; the rest
    // compare as QVariant. Each is decided alone: if the user has turned on the time but not
    // touched the date format, only the date format follows the new theme. The font family takes
    // no part.
    adoptComparedValue(theme, previous, "backgroundGradient", m_backgroundGradient);
    adoptComparedValue(theme, previous, "buttonTextColour", m_buttonTextColour);
    adoptComparedValue(theme, previous, "buttonHighlight", m_buttonHighlight);
    adoptThemedField(theme, previous, themeItemType, "backgroundOpacity", m_backgroundOpacity);
    adoptThemedField(theme, previous, themeItemType, "buttonFontSize", m_buttonFontSize);
    adoptThemedField(theme, previous, themeItemType, "buttonHighlightOpacity", m_buttonHighlightOpacity);
    adoptThemedField(theme, previous, themeItemType, "showPageNames", m_showPageNames);
    adoptThemedField(theme, previous, themeItemType, "showTime", m_showTime);
    adoptThemedField(theme, previous, themeItemType, "showDate", m_showDate);
    adoptThemedField(theme, previous, themeItemType, "timeFormat", m_timeFormat);
    adoptThemedField(theme, previous, themeItemType, "dateFormat", m_dateFormat);
    adoptThemedField(theme, previous, themeItemType, "dateTimeAtEnd", m_dateTimeAtEnd);
    adoptThemedField(theme, previous, themeItemType, "dateTimeFontSize", m_dateTimeFontSize);
}

bool InterfacePageSwitcher::containsPage(qint32 id) const
{
    return findId(m_pageIds, id) != m_pageIds.end();
}

qint32 InterfacePageSwitcher::indexOfPage(qint32 id) const
{
    const auto it = findId(m_pageIds, id);
    return it == m_pageIds.end() ? -1 : qint32(it - m_pageIds.begin());
}

void InterfacePageSwitcher::insertPage(qint32 id, quint32 index)
{
    // Unlike addControl, this does not look for the id first, so an id already present goes in
    // twice. With pages 7 and 9, inserting 8 at index 1 gives 7, 8, 9, and at index 2 gives 7, 9,
    // 8.
    if (index >= m_pageIds.size())
        m_pageIds.push_back(id);
    else
        m_pageIds.insert(m_pageIds.begin() + index, id);
}

qint32 InterfacePageSwitcher::removePage(qint32 id)
{
    const qint32 index = indexOfPage(id);
    if (index >= 0)
        m_pageIds.erase(m_pageIds.begin() + index);
    return index;
}

int InterfacePageSwitcher::buttonsAlongLongSide(int deviceType)
{
    // Any type other than medium and large takes the last figure, here 10; the three methods below
    // choose in the same way.
    return deviceType == TouchScreens::mediumScreenType ? 8 : deviceType == TouchScreens::largeScreenType ? 13 : 10;
}

int InterfacePageSwitcher::buttonsAlongShortSide(int deviceType)
{
    return deviceType == TouchScreens::mediumScreenType ? 6 : deviceType == TouchScreens::largeScreenType ? 11 : 6;
}

int InterfacePageSwitcher::buttonExtentLong(int deviceType)
{
    return deviceType == TouchScreens::mediumScreenType ? 90 : deviceType == TouchScreens::largeScreenType ? 77 : 48;
}

int InterfacePageSwitcher::buttonExtentShort(int deviceType)
{
    return deviceType == TouchScreens::mediumScreenType ? 78 : deviceType == TouchScreens::largeScreenType ? 67 : 42;
}

int InterfacePageSwitcher::maxButtonCount(int position, int orientation, const QSize &screenSize)
{
    if (orientation == 0)
        return 0;
    const int deviceType = TouchScreens::deviceTypeForScreenSize(screenSize);
    // Position and orientation together pick the side, and the device type then picks the figure.
    // On a large screen, position 2 gives 11 in landscape and 13 otherwise, since any orientation
    // that is neither 0 nor 1 counts as portrait.
    const bool landscape = orientation == 1;
    switch (position) {
    case 1:
    case 3: return landscape ? buttonsAlongLongSide(deviceType) : buttonsAlongShortSide(deviceType);
    case 2:
    case 4: return landscape ? buttonsAlongShortSide(deviceType) : buttonsAlongLongSide(deviceType);
    default: return 0;
    }
}

} // namespace Forvane
