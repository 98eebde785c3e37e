#pragma once

// A location database with the derived usage records in place, as a location
// is when it has been opened, for the tests of the usage tracking.

#include "location_record_support.h"

#include "kiv/media_resource.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/root_objects.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace KivUsageTest {

// The singletons of an opened location, the usage records among them.
inline void addRootObjects(quint32 databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    Kiv::ensureRootObjects(databaseId);
    transaction.commit();
}

inline void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

template<class T>
Archive::ConstObjectPtr<T> committedUsage()
{
    return Archive::ConstObjectPtr<T>(Archive::getObject(T::arrayId, T::objectId));
}

// A playlist with media actions of the clips, section by section.
inline Kiv::Playlist playlistPlaying(quint32 number, std::initializer_list<quint32> mainClips,
                                     std::initializer_list<quint32> startClips = {},
                                     std::initializer_list<quint32> endClips = {})
{
    Kiv::Playlist playlist(number, QString());
    const auto fill = [&playlist](qint32 section, std::initializer_list<quint32> clips) {
        if (section != Kiv::Playlist::Main && clips.size() > 0)
            playlist.addSection(section);
        for (quint32 clip : clips)
            playlist.insertPlayAction(Kiv::MediaPlayAction(clip), section, 0xFFFFFFFFu);
    };
    fill(Kiv::Playlist::Main, mainClips);
    fill(Kiv::Playlist::Start, startClips);
    fill(Kiv::Playlist::End, endClips);
    return playlist;
}

// A location database, made the default, as the open hook leaves it.
class UsageLocation : public KivTest::ScopedLocationDatabase
{
public:
    UsageLocation() { addRootObjects(id()); }
};

} // namespace KivUsageTest
