#include "forvane/output/rdm_project_properties.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(RdmProjectProperties)

namespace {

// Before 604 a project held one schedule for all its devices.
constexpr quint16 firstScheduleMapVersion = 604;

} // namespace

void RdmProjectProperties::read(InStream &in)
{
    m_schedules.clear();
    if (in.before(firstScheduleMapVersion)) {
        in.read(m_schedules[allDevicesKey]);
        return;
    }
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint32 key = in.readUInt32();
            std::optional<TestSchedule> &entry = m_schedules[key];
            // A key stored twice keeps its earlier schedule unless the later
            // entry brings one.
            if (auto schedule = in.read<std::optional<TestSchedule>>())
                entry = std::move(schedule);
        }
    });
}

void RdmProjectProperties::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_schedules);
}

std::optional<TestSchedule> RdmProjectProperties::getSchedule(quint32 key) const
{
    const auto it = m_schedules.find(key);
    return it == m_schedules.end() ? std::nullopt : it->second;
}

} // namespace Forvane
