/*
 * Runs the override view against a scratch location database, from activation through showing,
 * hiding and an edit to deactivation. The database supplies the grid size and the playlists, the
 * archive model loads them, and the view's page model splits them into pages. Loading comes before
 * activation, and a later edit needs both a reload and onArchiveEdit() before the page count
 * follows.
 */
#include "playlist_views/override_view_widget.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/scoped_database.h"
#include "override_test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const bool softwareRenderer = OverrideTest::useSoftwareRenderer();

// The override page over the GUI's playlist model: it pages the playlists
// as the location's grid says and follows the controllers only while shown.
TEST(OverridePageModels, PagesFollowTheLocationAndFeedbackTheVisibility)
{
    // Declared first so that it outlives the model and the view, which are destroyed before it.
    OrvelloTest::ScopedDatabase location(Archive::makeLocationFormat(INT_MAX, INT_MAX),
                                         Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId,
                                         OrvelloTest::ScopedDatabase::Default::Become);
    {
        Archive::EditTransaction transaction;
        Kiv::ensureRootObjects();
        auto *properties = Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId)
                               .as<Kiv::OverrideProperties>();
        // One row of two columns makes two playlists a page, so the four added below fill two
        // pages.
        properties->setRowCount(1);
        properties->setColumnCount(2);
        transaction.commit();
    }
    for (quint32 n = 1; n <= 4; ++n)
        location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(n, QStringLiteral("P%1").arg(n)));

    PlaylistArchiveModel playlists;
    OverrideViewWidget view(nullptr, &playlists);
    ASSERT_NE(view.pageModel(), nullptr);
    playlists.loadPlaylists();
    ProgressHandler progress;
    static_cast<OrvelloView &>(view).activate(progress);
    EXPECT_EQ(view.pageModel()->getPageCount(), 2u);
    EXPECT_EQ(view.pageModel()->rowCount(), 2);

    view.show();
    EXPECT_TRUE(playlists.isFeedbackRunning());
    view.hide();
    EXPECT_FALSE(playlists.isFeedbackRunning());

    // A new playlist is paged after the edit that made it.
    location.commit(Kiv::Playlist::arrayId, Kiv::Playlist(5, QStringLiteral("P5")));
    playlists.loadPlaylists();
    // The reload alone leaves the old page count standing; onArchiveEdit() brings it to three for
    // five playlists.
    EXPECT_EQ(view.pageModel()->getPageCount(), 2u);
    view.onArchiveEdit();
    EXPECT_EQ(view.pageModel()->getPageCount(), 3u);
    // Pages count from zero: page 2 is the third and holds the one playlist left after two full
    // pages.
    view.pageModel()->setCurrentPage(2);
    EXPECT_EQ(view.pageModel()->rowCount(), 1);

    static_cast<OrvelloView &>(view).deactivate();
    EXPECT_EQ(view.pageModel()->getPageCount(), 0u);
}

} // namespace
