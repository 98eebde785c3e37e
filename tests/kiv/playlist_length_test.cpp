/*
 * Checks the length of a playlist in whole seconds, first with a plain function that supplies clip
 * lengths and then with durations taken from media metadata. Only the main section counts. Each
 * clip adds its length and two fades, a delay adds its time, and one more fade is added at the
 * end.
 */
#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/playlist_length.h"

#include "known_durations.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace {

using KivTest::KnownDurations;

using Kiv::Playlist;

// The comma fold inserts the actions from left to right into the main section, which a new
// playlist already has; the start and end sections must be added first.
template<class... Actions>
Playlist playlistWith(qint32 fade, const Actions &...main)
{
    Playlist playlist(1, QString());
    playlist.setFade(fade);
    (playlist.insertPlayAction(main, Playlist::Main, 0xFFFFFFFFu), ...);
    return playlist;
}

qint32 tenSeconds(quint32)
{
    return 10000;
}

TEST(PlaylistLengthTest, MainSectionWithFadesInWholeSeconds)
{
    struct Case
    {
        Playlist playlist;
        qint64 seconds;
    };
    const Kiv::MediaPlayAction clip(4);
    const Kiv::DelayPlayAction shortDelay(999);
    const Kiv::IntensityPlayAction intensity;
    // The sum is cut to seconds once, at the end. In the last row two clips give 2 × (10000 + 2 ×
    // 500) = 22000, the delay 999 and the closing fade 500: 23499 ms, hence 23.
    const Case cases[] = {
        {playlistWith(2000), 2},
        {playlistWith(2000, clip), 16},
        {playlistWith(0, shortDelay), 0},
        {playlistWith(500, clip, shortDelay, intensity, clip), 23},
    };
    for (const Case &c : cases)
        EXPECT_EQ(playlistLengthSeconds(c.playlist, tenSeconds), c.seconds);
}

TEST(PlaylistLengthTest, StartAndEndSectionsDoNotCount)
{
    Playlist playlist = playlistWith(0, Kiv::DelayPlayAction(3000));
    playlist.addSection(Playlist::Start);
    playlist.addSection(Playlist::End);
    playlist.insertPlayAction(Kiv::MediaPlayAction(1), Playlist::Start, 0);
    playlist.insertPlayAction(Kiv::DelayPlayAction(5000), Playlist::End, 0);
    EXPECT_EQ(playlistLengthSeconds(playlist, tenSeconds), 3);
}

TEST(PlaylistLengthTest, ClipLengthFunctionMustBeGiven)
{
    const Playlist playlist = playlistWith(0, Kiv::MediaPlayAction(1));
    // The empty braces make an empty std::function, which throws when it is called; the playlist
    // needs a clip for that to happen.
    EXPECT_THROW(playlistLengthSeconds(playlist, {}), std::bad_function_call);
}

TEST(PlaylistLengthTest, ClipDurationsComeFromTheMetaData)
{
    KnownDurations metaData;
    metaData.durations[1] = 30000;
    const Playlist playlist =
        playlistWith(1000, Kiv::MediaPlayAction(1), Kiv::MediaPlayAction(2), Kiv::DelayPlayAction(4000));
    // Clip 2 has not been looked at yet: its fades count, its length not.
    EXPECT_EQ(KivOperations::getPlaylistLength(metaData, playlist), (2000 + 30000 + 2000 + 4000 + 1000) / 1000);
    // Compared before the second call, so the list holds one request for each clip, in playlist
    // order.
    EXPECT_EQ(metaData.asked, (std::vector<std::pair<quint32, bool>>{{1, true}, {2, true}}));

    metaData.durations[2] = 6000;
    EXPECT_EQ(KivOperations::getPlaylistLength(metaData, playlist), 45);
}

TEST(PlaylistLengthTest, ClipsBeyondTheMillisecondRangeDoNotWrapRound)
{
    KnownDurations metaData;
    // Widened to qint64 before adding, as the sum would overflow a qint32. The result is held at
    // the limit, 2147483 s; unlimited it would be 2147484, and wrapped round it would be negative.
    metaData.durations[1] = qint64(std::numeric_limits<qint32>::max()) + 1000;
    const Playlist playlist = playlistWith(0, Kiv::MediaPlayAction(1));
    EXPECT_EQ(KivOperations::getPlaylistLength(metaData, playlist), std::numeric_limits<qint32>::max() / 1000);
}

} // namespace
