#pragma once

// A location database with the derived usage records in place, as a location
// is when it has been opened, for the tests of the usage tracking.

#include "location_record_support.h"

#include "kiv/media_resource.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace KivUsageTest {

// The eight records of the usage array, new.
inline void addEmptyUsageRecords(quint32 databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    const auto add = [databaseId](quint32 objectId, std::unique_ptr<Archive::ObjectBase> record) {
        Archive::addObject(Kiv::usageArrayId, objectId, Archive::ObjectPtr(std::move(record)), databaseId);
    };
    add(Kiv::ResourceManager::objectId, std::make_unique<Kiv::ResourceManager>());
    add(Kiv::MediaClipUsage::objectId, std::make_unique<Kiv::MediaClipUsage>());
    add(Kiv::ObjectFolderUsage::objectId, std::make_unique<Kiv::ObjectFolderUsage>());
    add(Kiv::PanoramaUsage::objectId, std::make_unique<Kiv::PanoramaUsage>());
    add(Kiv::PlaylistUsage::objectId, std::make_unique<Kiv::PlaylistUsage>());
    add(Kiv::ProjectUsage::objectId, std::make_unique<Kiv::ProjectUsage>());
    add(Kiv::MediaResourceUsage::objectId, std::make_unique<Kiv::MediaResourceUsage>());
    add(Kiv::UserUsage::objectId, std::make_unique<Kiv::UserUsage>());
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

// A location database, made the default, with new usage records.
class UsageLocation : public KivTest::ScopedLocationDatabase
{
public:
    UsageLocation() { addEmptyUsageRecords(id()); }
};

} // namespace KivUsageTest
