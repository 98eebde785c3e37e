#pragma once

#include "forvane/interface/configuration/new_interface_data.h"
#include "forvane/view_states/tab_bar_view_states.h"

#include <map>

namespace Forvane {

// The touch-interface manager's view state: its tab bar, the settings for a
// new interface and, per key, the settings for a new page.
class InterfaceManagerState
    : public StoredRecord<InterfaceManagerState, TypeCode::InterfaceManagerState, AbstractTabBarState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 3;
    // Streams before these format versions kept no page data, no interface
    // data; up to pagesDroppedVersion the stored interface pages are dropped.
    static constexpr quint16 pageDataVersion = 75;
    static constexpr quint16 interfaceDataVersion = 107;
    static constexpr quint16 pagesDroppedVersion = 349;

    void read(InStream &in) override;
    // The interface data is written without its pages.
    void write(OutStream &out) const override;

    NewInterfaceData &interfaceData() { return m_interfaceData; }
    const NewInterfaceData &interfaceData() const { return m_interfaceData; }
    // Keeps the fields of data with one default page and no page switchers.
    void setInterfaceData(const NewInterfaceData &data);

    const std::map<quint32, NewInterfacePageData> &getPageData() const { return m_pageData; }
    // The shared default settings when the key has none; asking creates none.
    const NewInterfacePageData &pageDataFor(quint32 key) const;
    // Stores a copy under the key. When the data follows its page's switcher
    // (extra value 1) and pageId names a page of the current database, the
    // stored copy takes that page's switcher.
    void setPageData(quint32 key, const NewInterfacePageData &data, qint32 pageId);
    bool removePageData(quint32 key);
    // Navigation buttons of the key's entry that lead to the id lead nowhere.
    void clearPageReference(quint32 key, qint32 id);
    // The key's entry forgets the page switcher when it is the id.
    void clearLinkedPage(quint32 key, qint32 id);

    friend bool operator==(const InterfaceManagerState &, const InterfaceManagerState &) = default;

private:
    NewInterfaceData m_interfaceData;
    std::map<quint32, NewInterfacePageData> m_pageData;
};

} // namespace Forvane
