#pragma once

#include "forvane/test_schedule.h"
#include "record_kit/record_base.h"

#include <QtGlobal>

#include <map>
#include <optional>

namespace Forvane {

// The project's remote-device-management settings: per key an optional
// test schedule. The one schedule that projects before format 604 held
// lives under allDevicesKey.
class RdmProjectProperties : public StoredRecord<RdmProjectProperties, TypeCode::RdmProjectProperties>
{
public:
    static constexpr quint32 allDevicesKey = 0xFFFFFFFFu;

    using Schedules = std::map<quint32, std::optional<TestSchedule>>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const Schedules &getSchedules() const { return m_schedules; }
    // Empty when the key is absent or holds no schedule.
    std::optional<TestSchedule> getSchedule(quint32 key) const;
    void setSchedule(quint32 key, const std::optional<TestSchedule> &schedule) { m_schedules[key] = schedule; }
    // A key already present keeps its schedule.
    void addKey(quint32 key) { m_schedules.try_emplace(key); }
    bool hasSchedule(quint32 key) const { return getSchedule(key).has_value(); }
    bool containsKey(quint32 key) const { return m_schedules.count(key) != 0; }

    friend bool operator==(const RdmProjectProperties &, const RdmProjectProperties &) = default;

private:
    Schedules m_schedules;
};

} // namespace Forvane
