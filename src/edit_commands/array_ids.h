#pragma once

#include <QtGlobal>

namespace Kiv {
class OverrideProperties;
class Panorama;
class PanoramaContentInstance;
class Playlist;
class ScheduleViewState;
} // namespace Kiv

namespace Scheduling {
class Event;
} // namespace Scheduling

// The location array of an own record type, for the generic commands that
// take their array from a function. The argument is never looked at: the
// commands pass null. Defined for the six types below only.
template<class T>
quint32 getArrayIdForType(const T *object);

template<>
quint32 getArrayIdForType<Kiv::OverrideProperties>(const Kiv::OverrideProperties *);
template<>
quint32 getArrayIdForType<Kiv::Panorama>(const Kiv::Panorama *);
template<>
quint32 getArrayIdForType<Kiv::Playlist>(const Kiv::Playlist *);
template<>
quint32 getArrayIdForType<Scheduling::Event>(const Scheduling::Event *);
template<>
quint32 getArrayIdForType<Kiv::ScheduleViewState>(const Kiv::ScheduleViewState *);
template<>
quint32 getArrayIdForType<Kiv::PanoramaContentInstance>(const Kiv::PanoramaContentInstance *);
