/*
 * Checks that the schedule view's playlist list follows the stored sort setting. The test commits
 * two playlists, gives them a user order that reverses their name order, and switches the override
 * properties to that order. It reads the view's sort model three times: after construction, after
 * activation, and after a change signal carrying the properties from before and after the switch.
 */
#include "schedule_views/schedule_view_widget.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The initializer runs the registration during static initialisation, ahead of the test body that
// opens the database.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

QStringList namesOf(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

// The schedule's playlist list takes the override page's order when the
// location asks for the user's order, and the name order otherwise.
TEST(SchedulePlaylistOrder, FollowsTheOverrideProperties)
{
    OrvelloTest::ScopedDatabase location(Archive::makeLocationFormat(INT_MAX, INT_MAX),
                                         Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId,
                                         OrvelloTest::ScopedDatabase::Default::Become);
    const quint32 alpha = location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(1, QStringLiteral("Alpha")));
    const quint32 beta = location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(2, QStringLiteral("Beta")));
    Archive::ObjectPtr before;
    Archive::ObjectPtr after;
    {
        Archive::EditTransaction transaction;
        // Comes first in the transaction because the next statement edits the playlist directory
        // by its fixed id.
        Kiv::ensureRootObjects();
        auto *order = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                          .as<Kiv::PlaylistDirectory>();
        // Beta gets the lower position, 1.0 against 2.0, so the user order is Beta, Alpha and
        // cannot be mistaken for the name order.
        order->insert(beta, 1.0);
        order->insert(alpha, 2.0);
        transaction.commit();
    }
    // Fetched between the two commits, while the user sort is not yet set; the signal at the end
    // needs this earlier state.
    before = Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId);
    {
        Archive::EditTransaction transaction;
        Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId)
            .as<Kiv::OverrideProperties>()
            ->setPlaylistSort(Kiv::OverrideProperties::User);
        transaction.commit();
    }
    after = Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId);

    PlaylistArchiveModel playlists;
    playlists.loadPlaylists();
    ScheduleViewWidget view(nullptr, &playlists);
    ASSERT_NE(view.playlistSortModel(), nullptr);
    // The user sort is already committed here, yet the view keeps the name order until it is
    // activated.
    EXPECT_EQ(namesOf(*view.playlistSortModel()), (QStringList{"Alpha", "Beta"}));
    ProgressHandler progress;
    static_cast<OrvelloView &>(view).activate(progress);
    EXPECT_EQ(namesOf(*view.playlistSortModel()), (QStringList{"Beta", "Alpha"}));

    // Back to the name order, as the override properties' change says.
    static_cast<OrvelloView &>(view).onOverridePropertiesChanged(Archive::ObjectChangeSignal(
        location.id(), Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, before, after));
    // The database still holds the user sort, so this order has to come from the objects in the
    // signal and not from a fresh read.
    EXPECT_EQ(namesOf(*view.playlistSortModel()), (QStringList{"Alpha", "Beta"}));
}

} // namespace
