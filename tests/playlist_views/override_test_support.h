#pragma once

// A location as an opened one has it, with playlists entered in the override
// page order, for the override page's tests.

#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/scoped_database.h"

#include <QUndoStack>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace OverrideTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Before the application starts. The page asks for the software scene graph
// itself, as the application draws it; asked of the whole process too, any
// other Qt Quick window of a test program is drawn alike.
inline bool useSoftwareRenderer()
{
    qputenv("QT_QUICK_BACKEND", "software");
    return true;
}

inline void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

inline QUndoStack &undoStack()
{
    return *UndoController::instance()->stack();
}

inline void editOverrideProperties(const std::function<void(Kiv::OverrideProperties &)> &edit)
{
    commitEdit([&] {
        edit(*Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId)
                  .as<Kiv::OverrideProperties>());
    });
}

inline Archive::ConstObjectPtr<Kiv::OverrideProperties> overrideProperties()
{
    return Archive::ConstObjectPtr<Kiv::OverrideProperties>(
        Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId));
}

inline Archive::ConstObjectPtr<Kiv::Playlist> playlist(quint32 id)
{
    return Archive::getConstObject<Kiv::Playlist>(id);
}

// The position of the playlist in the override page order.
inline std::optional<double> orderPosition(quint32 playlistId)
{
    const Archive::ConstObjectPtr<Kiv::PlaylistDirectory> directory(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    return directory ? directory->positionOf(playlistId) : std::nullopt;
}

// The playlist ids in the override page order.
inline std::vector<quint32> storedOrder()
{
    const Archive::ConstObjectPtr<Kiv::PlaylistDirectory> directory(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    std::vector<quint32> ids;
    for (const auto &[position, id] : directory->positions())
        ids.push_back(id);
    return ids;
}

class Location : public ::testing::Test
{
protected:
    Location()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        commitEdit([] { Kiv::ensureRootObjects(); });
        undoStack().clear();
    }
    ~Location() override { undoStack().clear(); }

    // Playlists named P01, P02, ... at positions 1, 2, ... of the order;
    // gives their ids.
    std::vector<quint32> addPlaylists(int count)
    {
        std::vector<quint32> ids;
        commitEdit([&] {
            auto &directory = *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                                   .as<Kiv::PlaylistDirectory>();
            for (int n = 0; n < count; ++n) {
                const int number = int(directory.size()) + 1;
                quint32 id = Archive::noObjectId;
                Archive::addObject(Kiv::Playlist::arrayId, id,
                                   Archive::ObjectPtr::make<Kiv::Playlist>(
                                       0, QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0'))));
                directory.insert(id, double(number));
                ids.push_back(id);
            }
        });
        return ids;
    }

    quint32 locationId() const { return m_location.id(); }

private:
    OrvelloTest::ScopedDatabase m_location;
};

} // namespace OverrideTest
