#pragma once

#include "forvane/view_state_base.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"

#include <map>
#include <utility>
#include <vector>

namespace Forvane {

// The older, combined form of the editor view states: one record holding
// side by side what later projects keep as separate view-state records.
// Object 1 of array 0 of an imported project; the repair of old projects
// copies its parts into the separate records.
class UserInterfaceState : public StoredRecord<UserInterfaceState, TypeCode::UserInterfaceState>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 1;
    // Streams before these format versions end after the tab bars, hold no
    // export texts, no second plain tab bar.
    static constexpr quint16 reportTablesVersion = 2;
    static constexpr quint16 exportTextSetsVersion = 18;
    static constexpr quint16 tabBarBVersion = 62;
    // Up to this format a DALI fixture key kept its 16-bit value in bytes 3
    // and 4 rather than 1 and 2.
    static constexpr quint16 oldDaliKeyLastVersion = 36;

    struct TabBar
    {
        std::vector<qint32> tabIds;
        qint32 currentTabId = -1;

        void read(InStream &in);
        void write(OutStream &out) const;
        friend bool operator==(const TabBar &, const TabBar &) = default;
    };

    using PlanTransforms = std::map<quint32, PlanTransformData>;
    // A fixture-or-group key, kept as its 64-bit value (kind in the lowest
    // byte), with a flag.
    using KeyFlag = std::pair<quint64, bool>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    std::vector<qint32> idListA;
    std::vector<qint32> idListB;
    std::vector<KeyFlag> keyFlags;
    TabBar planTabsA;
    PlanTransforms planTransformsA;
    TabBar tabBarA;
    TabBar planTabsB;
    PlanTransforms planTransformsB;
    TabBar tabBarB;
    TabBar timelineTabs;
    std::map<quint32, TimelineTransformData> timelineTransforms;
    TabBar valueListTabs;
    std::vector<qint32> valueList;
    TabBar tabBarC;
    std::vector<ReportTable> reportTables;
    ExportTextSets exportTextSets;

    // The key as a current project stores it.
    static quint64 convertOldDaliKey(quint64 key);

    friend bool operator==(const UserInterfaceState &, const UserInterfaceState &) = default;
};

} // namespace Forvane
