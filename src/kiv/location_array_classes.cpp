// The classes of the location database's arrays that hold one kind of
// record each, declared so that a load refuses any other record found in
// their files. The misc and view-state arrays hold several kinds and the
// object folders hold folders of every kind; those take what they find.
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/array_classes.h"

namespace {

template<class T>
void declare()
{
    Archive::declareArrayClass(QStringLiteral("Kiv"), T::arrayId, T::staticTypeCode());
}

[[maybe_unused]] const bool declared = [] {
    declare<Kiv::Project>();
    declare<Kiv::Panorama>();
    declare<Kiv::Playlist>();
    declare<Scheduling::Event>();
    declare<Quorl::SchedulingEvent>();
    declare<Kiv::PanoramaContentInstance>();
    declare<Kiv::MediaResource>();
    declare<Kiv::User>();
    return true;
}();

} // namespace
