#pragma once

// Playlists of the location built action by action for the playlist lists
// and the picker.

#include "../edit_commands/scheduled_event_test_support.h"

#include "kiv/play_action.h"
#include "kiv/playlist.h"

#include <functional>

namespace PlaylistViewsTest {

class PlaylistLocationTest : public EditCommandsTest::ScheduledEventTest
{
protected:
    // A stored playlist (listed in the override order) emptied of its
    // actions and then shaped by the edit.
    qint32 playlistWith(const std::function<void(Kiv::Playlist &)> &shape)
    {
        const qint32 id = addPlaylist();
        EditCommandsTest::commitEdit([&] {
            auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, quint32(id)).as<Kiv::Playlist>();
            for (const quint32 action : playlist->getPlayActionIds(Kiv::Playlist::Main))
                playlist->removePlayAction(action);
            shape(*playlist);
        });
        return id;
    }

    static void append(Kiv::Playlist &playlist, const Kiv::PlayAction &action, qint32 section = Kiv::Playlist::Main)
    {
        playlist.insertPlayAction(action, section, 0xFFFFFFFFu);
    }
};

} // namespace PlaylistViewsTest
