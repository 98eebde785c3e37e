/*
 * Traces a content instance to the imported project, controller and folder that its output belongs
 * to, through lookups that each need the result of the one before.
 */
#include "media_sync/build/content_output.h"

#include "forvane/output/composition.h"
#include "kiv/content_instance.h"
#include "kiv/project_revision.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/archive_api.h"

namespace PlaylistBuilder {

std::optional<ContentOutput> findContentOutput(const Kiv::PanoramaContentInstance &instance)
{
    const auto project = Archive::getConstObject<Kiv::Project>(quint32(instance.getProjectId()));
    if (!project)
        return std::nullopt;
    const ForvaneProjectStore &store = ForvaneProjectStore::instance();
    // The composition id counts within the project's own database, so that database has to be
    // found first. A negative id ends the search here, before the cast to unsigned below could
    // turn it into a large, valid-looking one.
    const qint32 databaseId = store.databaseIdForProject(project->getProjectUuid());
    if (databaseId < 0)
        return std::nullopt;
    const auto composition =
        Archive::getConstObject<Forvane::Composition>(instance.getCompositionId(), quint32(databaseId));
    if (!composition)
        return std::nullopt;
    ContentOutput output;
    output.projectUuid = project->getProjectUuid();
    output.controllerId = composition->getReferenceId();
    output.folder = store.controllerFolderPath(output.projectUuid, qint32(output.controllerId));
    return output;
}

} // namespace PlaylistBuilder
