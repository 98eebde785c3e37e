/*
 * Gives the generic edit commands the number of the location array for six record types, one
 * explicit specialization per type. Each specialization passes its number through checkedArrayId,
 * so the compiler compares it with the number the record itself declares, and nothing is left to
 * check at run time.
 */
#include "edit_commands/array_ids.h"

#include "kiv/content_instance.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/view_states.h"
#include "scheduling/event/scheduled_event.h"

namespace {

// The records name their arrays themselves; the table must agree.
template<class T, quint32 Expected>
constexpr quint32 checkedArrayId()
{
    // T must be a complete type here, so a forward declaration is not enough and each record's
    // header is included above.
    static_assert(T::arrayId == Expected);
    return Expected;
}

} // namespace

template<>
quint32 getArrayIdForType<Kiv::OverrideProperties>(const Kiv::OverrideProperties *)
{
    return checkedArrayId<Kiv::OverrideProperties, 0>();
}

template<>
quint32 getArrayIdForType<Kiv::Panorama>(const Kiv::Panorama *)
{
    return checkedArrayId<Kiv::Panorama, 2>();
}

template<>
quint32 getArrayIdForType<Kiv::Playlist>(const Kiv::Playlist *)
{
    return checkedArrayId<Kiv::Playlist, 5>();
}

template<>
quint32 getArrayIdForType<Scheduling::Event>(const Scheduling::Event *)
{
    return checkedArrayId<Scheduling::Event, 6>();
}

template<>
quint32 getArrayIdForType<Kiv::ScheduleViewState>(const Kiv::ScheduleViewState *)
{
    return checkedArrayId<Kiv::ScheduleViewState, 7>();
}

template<>
quint32 getArrayIdForType<Kiv::PanoramaContentInstance>(const Kiv::PanoramaContentInstance *)
{
    return checkedArrayId<Kiv::PanoramaContentInstance, 8>();
}
