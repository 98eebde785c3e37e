/*
 * Gathers the contents of an interface configuration, its pages and its first font into plain
 * values that can be stored and read back. The constructors take a snapshot from archive objects:
 * the interface data walks the configuration's page list and builds one page value for each page
 * it finds, and the page value in turn consults its configuration and page switcher. Objects that
 * can't be found leave defaults or gaps rather than stopping the work. The read and write methods
 * must keep the same field order, with reading also accepting older formats.
 */
#include "forvane/interface/configuration/new_interface_data.h"

#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/pages/interface_page.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/log.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(NavigationButtonData)
ORVELLO_ATTACH_VALUE(NewInterfacePageData)
ORVELLO_ATTACH_VALUE(NewInterfaceData)

// ---- NavigationButtonData ----

void NavigationButtonData::read(InStream &in)
{
    kind = in.readUInt8();
    // The target is stored unsigned, so -1, meaning no target, is written as 0xFFFFFFFF and
    // restored by this cast.
    targetId = qint32(in.readUInt32());
}

void NavigationButtonData::write(OutStream &out) const
{
    out.writeUInt8(quint8(kind)).writeUInt32(quint32(targetId));
}

// ---- NewInterfacePageData ----

NewInterfacePageData::NewInterfacePageData(const InterfacePage &page)
    : name(page.getName()),
      referenceA(page.getReferenceA()),
      number(page.getNumber()),
      backgroundColour(page.getBackgroundColour()),
      backgroundGradient(page.getBackgroundGradient()),
      referenceB(page.getReferenceB()),
      pageStyle(page.getPageStyle()),
      pageText(page.getPageText()),
      pageSwitcherId(page.getPageSwitcherId()),
      controlIds(page.getControlIds())
{
    // The page itself doesn't know whether it is the home page; the configuration does. The flag
    // is therefore worked out by comparing ids, and a configuration that can't be found makes it
    // false.
    if (page.getConfigurationId() != -1) {
        const auto configuration = Archive::getConstObject<InterfaceConfiguration>(quint32(page.getConfigurationId()));
        isHomePage = configuration && configuration->getHomePageId() == qint32(page.getObjectId());
    }
    // A gradient takes precedence over the plain colour, so the colour copied above is emptied
    // when a gradient is set.
    if (!backgroundGradient.isNull())
        backgroundColour.clear();
    const NavigationButtons &navigation = page.getNavigation();
    // The page's navigation supplies only the kinds, in order; the targets all start at 0.
    for (const quint8 kind : navigation.buttons)
        navigationButtons.emplace_back(kind, 0);

    const auto pageSwitcher = pageSwitcherId == -1
                                  ? Archive::ConstObjectPtr<InterfacePageSwitcher>()
                                  : Archive::getConstObject<InterfacePageSwitcher>(quint32(pageSwitcherId));
    // The switcher's values win over the page's own, hence the early return before the fallback
    // below.
    if (pageSwitcher) {
        navigationValueA = pageSwitcher->getNavigationValueA();
        navigationValueB = pageSwitcher->getNavigationValueB();
        return;
    }
    // A missing switcher is logged, but its id is kept, and the page's own navigation values are
    // used as if none were named.
    if (pageSwitcherId != -1) {
        logString(
            LogLevel::Warning,
            QStringLiteral("Page \"%1\" names page switcher %2, which does not exist.").arg(name).arg(pageSwitcherId));
    }
    // A page without buttons leaves both values as they were initialised.
    if (!navigation.buttons.empty()) {
        navigationValueA = navigation.navigationValueA;
        navigationValueB = navigation.navigationValueB;
    }
}

void NewInterfacePageData::clearNavigationTarget(qint32 id)
{
    for (NavigationButtonData &button : navigationButtons) {
        // The target is compared only for kind 3. For id 12, a kind 3 button aimed at 12 gets -1,
        // while a button of another kind keeps its 12.
        if (button.kind == 3 && button.targetId == id)
            button.targetId = -1;
    }
}

void NewInterfacePageData::clearPageSwitcher(qint32 id)
{
    if (pageSwitcherId == id)
        pageSwitcherId = -1;
}

void NewInterfacePageData::read(InStream &in)
{
    in.read(name);
    referenceA = qint32(in.readUInt32());
    in.read(extraBytesA);
    number = qint32(in.readUInt32());
    in.read(isHomePage).read(backgroundColour);
    backgroundGradient.read(in);
    referenceB = qint32(in.readUInt32());
    pageStyle = in.readUInt8();
    in.read(extraBytesB).read(pageText);
    navigationValueA = in.readUInt8();
    navigationValueB = in.readUInt8();
    in.read(extraValue);
    pageSwitcherId = qint32(in.readUInt32());
    // The newer format keeps the controls as a list, with their order and any repeats.
    if (in.since(440)) {
        readIntVector(in, controlIds);
    } else {
        // Older formats stored a set, which has no order of its own, so the ids from it arrive
        // ascending and without repeats.
        std::set<quint32> stored;
        readIntSet(in, stored);
        const std::set<qint32> ids(stored.begin(), stored.end());
        controlIds.insert(controlIds.end(), ids.begin(), ids.end());
    }
    in.read(navigationButtons);
}

void NewInterfacePageData::write(OutStream &out) const
{
    // The field order must match read(). There is no format check here: the controls are written
    // as a list, the form that read() expects from format 440 on.
    out.write(name).writeUInt32(quint32(referenceA)).write(extraBytesA).writeUInt32(quint32(number));
    out.write(isHomePage).write(backgroundColour);
    backgroundGradient.write(out);
    out.writeUInt32(quint32(referenceB)).writeUInt8(quint8(pageStyle)).write(extraBytesB).write(pageText);
    out.writeUInt8(quint8(navigationValueA)).writeUInt8(quint8(navigationValueB)).write(extraValue);
    out.writeUInt32(quint32(pageSwitcherId));
    writeIntVector(out, controlIds);
    out.write(navigationButtons);
}

// ---- NewInterfaceData ----

NewInterfaceData::NewInterfaceData(qint32 configurationId)
{
    // An id of -1 skips the lookup and ends in the same warning as an id that leads nowhere.
    const auto configuration = configurationId == -1
                                   ? Archive::ConstObjectPtr<InterfaceConfiguration>()
                                   : Archive::getConstObject<InterfaceConfiguration>(quint32(configurationId));
    if (!configuration) {
        logString(LogLevel::Warning,
                  QStringLiteral("Interface configuration %1 does not exist; new-interface data keeps its defaults.")
                      .arg(configurationId));
        return;
    }
    const InterfaceConfigurationHeader &header = configuration->getHeader();
    name = header.name;
    orientation = header.orientation;
    nativeWidth = header.nativeWidth;
    nativeHeight = header.nativeHeight;
    // Cleared only once the configuration is known to exist, so the early return above leaves the
    // initial pages untouched.
    pages.clear();
    for (const qint32 pageId : configuration->getPageIds()) {
        const auto page = Archive::getConstObject<InterfacePage>(quint32(pageId));
        if (!page) {
            logString(LogLevel::Warning,
                      QStringLiteral("Interface \"%1\" lists page %2, which does not exist.").arg(name).arg(pageId));
            // A missing page leaves no placeholder, so positions can differ from the
            // configuration's list: for ids 4, 9 and 6 with 9 missing, page 6 lands at position 1
            // instead of 2.
            continue;
        }
        pages.emplace_back(*page);
    }
    pageSwitcherIds = configuration->getPageSwitcherIds();
    // Only the font at index 0 is carried over. Without it, or if its record can't be found, the
    // family and name keep their defaults.
    const qint32 fontId = configuration->fontId(0);
    if (fontId == -1)
        return;
    if (const auto font = Archive::getConstObject<InterfaceFont>(quint32(fontId))) {
        fontFamily = font->getFamily();
        fontName = font->getName();
    }
}

void NewInterfaceData::read(InStream &in)
{
    in.read(name);
    orientation = in.readUInt8();
    // Older streams have no resolution, so both sides keep the values they already had.
    if (in.since(373))
        in.read(nativeWidth).read(nativeHeight);
    in.read(fontFamily).read(fontName).read(extraText);
    // The counterpart of writing the pages as a vector in write(). Old pages are dropped first,
    // then each new one is added with its defaults and read in place, so fields that its format
    // lacks keep those defaults.
    in.readFramed(TypeCode::Vector, [&] {
        pages.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            pages.emplace_back();
            in.read(pages.back());
        }
    });
    std::set<quint32> switchers;
    readIntSet(in, switchers);
    // The ids are read unsigned and converted to signed here; the assignment replaces the former
    // set instead of adding to it.
    pageSwitcherIds = std::set<qint32>(switchers.begin(), switchers.end());
}

void NewInterfaceData::write(OutStream &out) const
{
    out.write(name).writeUInt8(quint8(orientation)).write(nativeWidth).write(nativeHeight);
    out.write(fontFamily).write(fontName).write(extraText).write(pages);
    // The ids are signed in memory, so the set's frame is written by hand with a 32-bit count and
    // unsigned ids, to suit readIntSet() in read().
    out.writeFramed(TypeCode::Set, [&] {
        out.writeUInt32(quint32(pageSwitcherIds.size()));
        for (const qint32 id : pageSwitcherIds)
            out.writeUInt32(quint32(id));
    });
}

} // namespace Forvane
