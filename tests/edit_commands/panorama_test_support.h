#pragma once

// A location with panoramas, content instances on them, imported project
// revisions for the content to come from and playlists that play clips on
// the panoramas; and the media resources that such a location must hold,
// worked out from the records themselves.

#include "edit_commands_test_support.h"

#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/array_iterator.h"

#include <QPoint>
#include <QSize>
#include <QUuid>

#include <map>
#include <optional>
#include <initializer_list>
#include <set>
#include <tuple>
#include <vector>

namespace PanoramaTest {

using namespace EditCommandsTest;

inline BitSet idSet(std::initializer_list<quint32> ids, std::size_t width = 50)
{
    BitSet set(width);
    for (const quint32 id : ids)
        set.set(id);
    return set;
}

// Every clip is known to last ten seconds.
class TenSecondClips : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override
    {
        Kiv::MediaMetaData data;
        data.duration = 10000;
        return data;
    }
};

// What a media resource stands for: (playlist, action, instance) and clip.
using ResourceFor = std::tuple<quint32, quint32, quint32, quint32>;

class PanoramaLocationTest : public LocationTest
{
protected:
    quint32 addPanorama(QSize size = QSize(1920, 1080), const QString &name = QString())
    {
        Kiv::Panorama panorama(++m_panoramaNumber, name);
        panorama.setSize(size);
        return OrvelloTest::commitRecord(Kiv::Panorama::arrayId, panorama);
    }

    quint32 addProject(const QUuid &uuid = QUuid::createUuid())
    {
        Kiv::Project project;
        project.setProjectUuid(uuid);
        return OrvelloTest::commitRecord(Kiv::Project::arrayId, project);
    }

    quint32 addInstance(quint32 panoramaId, QPoint position = QPoint(), QSize size = QSize(100, 100),
                        qint32 stackingOrder = 0)
    {
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setContentTarget(0);
        instance.setCompositionId(1);
        instance.setPosition(position);
        instance.setWidth(quint16(size.width()));
        instance.setHeight(quint16(size.height()));
        instance.setZOrder(stackingOrder);
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            const Archive::ObjectPtr added =
                Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id,
                                   Archive::ObjectPtr::make<Kiv::PanoramaContentInstance>(instance));
            KivOperations::updateContentInstanceResources(metaData, *added.as<Kiv::PanoramaContentInstance>(),
                                                          KivOperations::ContentResourceUpdate::Add);
        });
        return id;
    }

    // A playlist on the panorama with one media action per clip id (-1 for
    // an action without a clip), stored as the playlist commands store one.
    quint32 addPlaylist(qint32 panoramaId, const std::vector<quint32> &clipIds)
    {
        Kiv::Playlist playlist;
        playlist.setPanoramaId(panoramaId);
        quint32 position = 0;
        for (const quint32 clipId : clipIds)
            playlist.insertPlayAction(Kiv::MediaPlayAction(clipId), Kiv::Playlist::Main, position++);
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            const Archive::ObjectPtr added =
                Archive::addObject(Kiv::Playlist::arrayId, id, Archive::ObjectPtr::make<Kiv::Playlist>(playlist));
            KivOperations::addPlaylistUsages(metaData, *added.as<Kiv::Playlist>(), false);
        });
        return id;
    }

    void openTabs(const std::vector<qint32> &tabs, qint32 current)
    {
        commitEdit([&] {
            auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                               .as<Kiv::PanoramaViewState>();
            state.setTabIds(tabs);
            state.setCurrentTabId(current);
        });
    }

    static std::vector<qint32> tabs() { return committedSingleton<Kiv::PanoramaViewState>()->getTabIds(); }
    static qint32 currentTab() { return committedSingleton<Kiv::PanoramaViewState>()->getCurrentTabId(); }

    static Archive::ConstObjectPtr<Kiv::Panorama> panorama(quint32 id) { return committed<Kiv::Panorama>(id); }
    static Archive::ConstObjectPtr<Kiv::PanoramaContentInstance> instance(quint32 id)
    {
        return committed<Kiv::PanoramaContentInstance>(id);
    }

    // The resources the location holds, as what each stands for.
    static std::set<ResourceFor> storedResources()
    {
        std::set<ResourceFor> found;
        for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getArray(Kiv::MediaResource::arrayId));
             it.advance();) {
            const Kiv::MediaResourceKey &key = it->getKey();
            found.emplace(key.playlistId, key.actionId, key.contentInstanceId, it->getMediaClipId());
        }
        return found;
    }

    // The resources the playlists and instances call for: one for each
    // media action with a clip of a playlist on an instance's panorama.
    static std::set<ResourceFor> expectedResources()
    {
        std::set<ResourceFor> expected;
        for (Archive::ArrayIterator<Kiv::Playlist> playlist(Archive::getArray(Kiv::Playlist::arrayId));
             playlist.advance();) {
            for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> instance(
                     Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
                 instance.advance();) {
                if (instance->getPanoramaId() != playlist->getPanoramaId())
                    continue;
                for (const quint32 actionId : playlist->getPlayActionIds(Kiv::Playlist::All)) {
                    const auto *action = dynamic_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(actionId));
                    if (action && action->getMediaClipId() != Archive::noObjectId)
                        expected.emplace(playlist.objectId(), actionId, instance.objectId(), action->getMediaClipId());
                }
            }
        }
        return expected;
    }

    // Each resource's key in the usage index leads back to it.
    static void expectResourcesIndexed()
    {
        const auto usage = committedSingleton<Kiv::MediaResourceUsage>();
        std::size_t count = 0;
        for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getArray(Kiv::MediaResource::arrayId));
             it.advance();) {
            EXPECT_EQ(usage->getResourceId(it->getKey()), it.objectId());
            ++count;
        }
        EXPECT_EQ(usage->getEntryCount(), count);
    }

    // The resource UUIDs by what they stand for.
    static std::map<ResourceFor, QUuid> resourceUuids()
    {
        std::map<ResourceFor, QUuid> uuids;
        for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getArray(Kiv::MediaResource::arrayId));
             it.advance();) {
            const Kiv::MediaResourceKey &key = it->getKey();
            uuids.emplace(ResourceFor{key.playlistId, key.actionId, key.contentInstanceId, it->getMediaClipId()},
                          it->getUuid());
        }
        return uuids;
    }

    TenSecondClips metaData;

private:
    quint32 m_panoramaNumber = 0;
};

} // namespace PanoramaTest
