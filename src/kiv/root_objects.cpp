/*
 * Goes through a fixed table of slots and puts a default-made record into each one that does not
 * already hold the right class. A row ties an array and object id to a class, told by its
 * type_info, and to a function that makes it. Each row is handled by a lookup, a class check and
 * then a replace or an add, so a second run finds the classes in place and changes nothing.
 */
#include "kiv/root_objects.h"

#include "forvane/object_folder.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_resource.h"
#include "kiv/override_properties.h"
#include "kiv/password_store.h"
#include "kiv/playlist_directory.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api.h"

#include <array>
#include <memory>
#include <typeinfo>

using Forvane::ObjectFolder;

namespace Kiv {

namespace {

struct RootObjectRow
{
    quint32 arrayId;
    quint32 objectId;
    // Several of these records share the archive's base code, so the class
    // is told by its dynamic type.
    const std::type_info &type;
    std::unique_ptr<Archive::ObjectBase> (*make)();
};

// T needs a default constructor and must derive from ObjectBase. The lambda captures nothing,
// which lets it become the plain function pointer in make.
template<class T>
RootObjectRow rootObjectRow(quint32 arrayId, quint32 objectId)
{
    return {arrayId, objectId, typeid(T),
            []() -> std::unique_ptr<Archive::ObjectBase> { return std::make_unique<T>(); }};
}

// The singletons in the order they are made.
const std::array<RootObjectRow, 15> &rootObjectRows()
{
    // The type reference in a row has no default, so a size larger than the list does not compile:
    // a new singleton needs its row and a new count.
    static const std::array<RootObjectRow, 15> rows = {
        rootObjectRow<PasswordStore>(PasswordStore::arrayId, PasswordStore::objectId),
        rootObjectRow<OverrideProperties>(OverrideProperties::arrayId, OverrideProperties::objectId),
        rootObjectRow<PlaylistDirectory>(playlistDirectoryArrayId, playlistDirectoryObjectId),
        rootObjectRow<ResourceManager>(ResourceManager::arrayId, ResourceManager::objectId),
        rootObjectRow<MediaClipUsage>(MediaClipUsage::arrayId, MediaClipUsage::objectId),
        rootObjectRow<ObjectFolderUsage>(ObjectFolderUsage::arrayId, ObjectFolderUsage::objectId),
        rootObjectRow<PanoramaUsage>(PanoramaUsage::arrayId, PanoramaUsage::objectId),
        rootObjectRow<PlaylistUsage>(PlaylistUsage::arrayId, PlaylistUsage::objectId),
        rootObjectRow<ProjectUsage>(ProjectUsage::arrayId, ProjectUsage::objectId),
        rootObjectRow<MediaResourceUsage>(MediaResourceUsage::arrayId, MediaResourceUsage::objectId),
        rootObjectRow<UserUsage>(UserUsage::arrayId, UserUsage::objectId),
        rootObjectRow<PanoramaViewState>(PanoramaViewState::arrayId, PanoramaViewState::objectId),
        rootObjectRow<ProjectViewState>(ProjectViewState::arrayId, ProjectViewState::objectId),
        rootObjectRow<ScheduleViewState>(ScheduleViewState::arrayId, ScheduleViewState::objectId),
        rootObjectRow<ObjectFolder>(ObjectFolder::locationArrayId, 0),
    };
    return rows;
}

void ensureRootObject(const RootObjectRow &row, quint32 databaseId)
{
    const Archive::ObjectPtr present = Archive::getCurrentObject(row.arrayId, row.objectId, databaseId);
    // typeid compares the exact class, so a record of a class derived from the row's is replaced
    // too.
    if (present.isObject() && typeid(*present.object()) == row.type)
        return;
    Archive::ObjectPtr made(row.make());
    if (present.isObject()) {
        // The slot is taken by another class: the replacement passes on the sequence of the record
        // just looked up.
        Archive::replaceObject(row.arrayId, row.objectId, present.getSequence(), std::move(made), databaseId);
        return;
    }
    quint32 objectId = row.objectId;
    Archive::addObject(row.arrayId, objectId, std::move(made), databaseId);
}

} // namespace

void ensureRootObjects(quint32 databaseId)
{
    for (const RootObjectRow &row : rootObjectRows())
        ensureRootObject(row, databaseId);
}

} // namespace Kiv
