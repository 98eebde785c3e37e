#include "playlist_views/override_view_widget.h"

#include "kiv/playlist.h"
#include "orvello_test/array_changes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(OverrideViewWidget, TakesTheCallsOfTheOverrideViewThroughItsInterface)
{
    ViewCallLog::entries().clear();
    auto view = std::make_unique<OverrideViewWidget>(nullptr, nullptr);
    OrvelloView &asView = *view;
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("overrideToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    EXPECT_TRUE(view->isActive());
    // The override page has no read-only state.
    for (int level : {0, 1, 2, 255}) {
        view->setAccessLevel(level);
        EXPECT_FALSE(asView.isReadOnly()) << level;
    }
    ViewCallLog::entries().clear();
    asView.onOverridePropertiesChanged(Archive::ObjectChangeSignal(0, 0, 2, {}, {}));
    asView.onPlaylistArrayChanged(
        Archive::ArrayChange<Kiv::Playlist>(OrvelloTest::addedRecordSignal<Kiv::Playlist>(Kiv::Playlist::arrayId)));
    asView.onArchiveEdit();
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 2, {}, {}));
    asView.deactivate();

    // The page is only told that playlists changed, not how.
    const QStringList expected{"override.onOverridePropertiesChanged(0,2)", "override.onPlaylistArrayChanged",
                               "override.onArchiveEdit", "override.deactivate"};
    EXPECT_EQ(ViewCallLog::entries(), expected);
}

} // namespace
