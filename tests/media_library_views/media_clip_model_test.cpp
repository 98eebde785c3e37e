#include "media_library_views/media_clip_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MediaClipModel, FollowsTheLocationAndTakesClipAndFolderChanges)
{
    MediaClipModel model(nullptr, nullptr);
    EXPECT_FALSE(model.isLoaded());
    model.reload();
    EXPECT_TRUE(model.isLoaded());

    const Archive::ArrayChangeSignal clips(0, 3, std::make_shared<Archive::ArrayChangeSet>());
    const Archive::ArrayChangeSignal folders(0, 4, std::make_shared<Archive::ArrayChangeSet>());
    model.onMediaClipArrayChanged(clips);
    model.onObjectFolderArrayChanged(folders);
    model.onObjectFolderArrayChanged(folders);
    EXPECT_EQ(model.mediaClipChangeCount(), 1);
    EXPECT_EQ(model.objectFolderChangeCount(), 2);

    model.clear();
    EXPECT_FALSE(model.isLoaded());
}

} // namespace
