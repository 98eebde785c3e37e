/*
 * Remembers the interface manager's tabs, the data for a new interface and page data by key, and
 * streams them in that order. Pages of the new interface are not saved: writing strips them and
 * reading appends a default one. Page data is copied in under its key, and lookups of unknown keys
 * fall back to a shared default.
 */
#include "forvane/view_states/interface_manager_state.h"

#include "forvane/interface/pages/interface_page.h"
#include "talvik_core/archive/archive_api.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(InterfaceManagerState)

namespace {

const NewInterfacePageData &defaultPageData()
{
    static const NewInterfacePageData data;
    return data;
}

// The page data that follows its page's switcher.
constexpr qint32 followsPageSwitcher = 1;

} // namespace

void InterfaceManagerState::read(InStream &in)
{
    readTabBar(in);
    if (in.since(interfaceDataVersion)) {
        in.readRecord(m_interfaceData);
        // Older formats stored the pages of the interface they were taken
        // from; a new interface starts from one default page after them.
        if (in.until(pagesDroppedVersion))
            m_interfaceData.pages.clear();
        m_interfaceData.pages.emplace_back();
    }
    // Streams older than this leave the map as it was.
    if (in.since(pageDataVersion))
        in.readMap(TypeCode::Map, m_pageData);
}

void InterfaceManagerState::write(OutStream &out) const
{
    writeTabBar(out);
    // Stripping a copy leaves the live pages untouched by saving.
    NewInterfaceData withoutPages = m_interfaceData;
    withoutPages.pages.clear();
    out.writeRecord(withoutPages);
    out.writeMap(TypeCode::Map, m_pageData);
}

void InterfaceManagerState::setInterfaceData(const NewInterfaceData &data)
{
    m_interfaceData = data;
    m_interfaceData.pages.assign(1, NewInterfacePageData());
    // The single page just assigned is a default one, so switcher ids from the caller's data are
    // not carried over.
    m_interfaceData.pageSwitcherIds.clear();
}

const NewInterfacePageData &InterfaceManagerState::pageDataFor(quint32 key) const
{
    const auto found = m_pageData.find(key);
    // Returns a reference, either to the static default or into the map; the latter dangles once
    // removePageData erases that key.
    return found == m_pageData.end() ? defaultPageData() : found->second;
}

void InterfaceManagerState::setPageData(quint32 key, const NewInterfacePageData &data, qint32 pageId)
{
    NewInterfacePageData &stored = m_pageData[key];
    stored = data;
    // With another extraValue or a negative pageId, the switcher id copied from data stands. It
    // also stands when the lookup below yields no InterfacePage.
    if (stored.extraValue != followsPageSwitcher || pageId < 0)
        return;
    const Archive::ObjectPtr object = Archive::getCurrentObject(InterfacePage::arrayId, quint32(pageId));
    if (const auto *page = object.as<InterfacePage>())
        stored.pageSwitcherId = page->getPageSwitcherId();
}

bool InterfaceManagerState::removePageData(quint32 key)
{
    return m_pageData.erase(key) != 0;
}

void InterfaceManagerState::clearPageReference(quint32 key, qint32 id)
{
    // Uses find rather than operator[], so clearing under an unknown key adds no entry.
    if (const auto found = m_pageData.find(key); found != m_pageData.end())
        found->second.clearNavigationTarget(id);
}

void InterfaceManagerState::clearLinkedPage(quint32 key, qint32 id)
{
    if (const auto found = m_pageData.find(key); found != m_pageData.end())
        found->second.clearPageSwitcher(id);
}

} // namespace Forvane
