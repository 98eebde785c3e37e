/*
 * Checks the command that sets or clears the background image of the override view. The stored
 * properties hold a resource key and a path, and the resource manager counts references to the
 * key. Each push, undo and redo has to move both together, so the tests compare the stored pair
 * and the counts after a step and then check them against a rebuild.
 */
#include "media_library_test_support.h"

#include "edit_commands/override_background_command.h"
#include "kiv/override_properties.h"

namespace {

using namespace EditCommandsTest;

class OverrideBackgroundTest : public MediaLibraryTest
{
protected:
    // Reads the committed properties; a null key with an empty path stands for no image.
    static std::pair<QUuid, QString> background()
    {
        const auto properties = committedSingleton<Kiv::OverrideProperties>();
        return {properties->getBackgroundImageResourceKey(), properties->getBackgroundImagePath()};
    }

    static quint32 backgroundReferences(const QUuid &key)
    {
        return referenceCount(key, ResourceManager::OverrideBackground);
    }
};

TEST_F(OverrideBackgroundTest, SettingUndoingAndRedoingMovesOneReference)
{
    ASSERT_TRUE(pushChecked(new SetOverrideBackgroundImagePathCommand(file("first.png"))));
    const QUuid first = background().first;
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(undoStack().undoText(), "Set Override View Background Image");

    ASSERT_TRUE(pushChecked(new SetOverrideBackgroundImagePathCommand(file("second.png"))));
    const auto [second, secondPath] = background();
    EXPECT_EQ(secondPath, files.filePath("second.png"));
    // Counted once both images are imported, to show later that undo and redo add no entries.
    const std::size_t entries = resources().size();

    struct Step
    {
        bool undo;
        QUuid key;
        quint32 firstCount, secondCount;
    };
    // Walks back from the second image to the first and then to none, and forward again. The two
    // counts never add up to more than 1, because the image being replaced gives up its reference.
    for (const Step &step :
         {Step{true, first, 1, 0}, Step{true, QUuid(), 0, 0}, Step{false, first, 1, 0}, Step{false, second, 0, 1}}) {
        step.undo ? undoStack().undo() : undoStack().redo();
        EXPECT_EQ(background().first, step.key);
        EXPECT_EQ(backgroundReferences(first), step.firstCount);
        EXPECT_EQ(backgroundReferences(second), step.secondCount);
        expectMatchesRebuild();
    }
    // Redo reused the keys it held: nothing was imported again.
    EXPECT_EQ(resources().size(), entries);
}

TEST_F(OverrideBackgroundTest, AnImageWithKnownContentReusesItsKey)
{
    // Two files with different names but equal content share one key. The path stored is still
    // that of the chosen copy, and the clip and the background each hold their own reference.
    const quint32 clipId = addClip(0, file("clip.png", "the same picture"));
    ASSERT_TRUE(pushChecked(new SetOverrideBackgroundImagePathCommand(file("copy.png", "the same picture"))));
    const QUuid key = clip(clipId)->getSourceResourceKey();
    EXPECT_EQ(background().first, key);
    EXPECT_EQ(background().second, files.filePath("copy.png"));
    EXPECT_EQ(backgroundReferences(key), 1u);
    EXPECT_EQ(referenceCount(key, ResourceManager::MediaClipSource), 1u);
    expectMatchesRebuild();
}

TEST_F(OverrideBackgroundTest, ClearingIsRefusedWithoutAnImageAndUndoneWithOne)
{
    // An empty path means clearing, which is refused while no image is set.
    EXPECT_FALSE(pushChecked(new SetOverrideBackgroundImagePathCommand(QString())));
    ASSERT_TRUE(pushChecked(new SetOverrideBackgroundImagePathCommand(file("image.png"))));
    const auto set = background();
    // Choosing the same file again is let through.
    EXPECT_TRUE(SetOverrideBackgroundImagePathCommand(file("image.png")).precheck());

    ASSERT_TRUE(pushChecked(new SetOverrideBackgroundImagePathCommand(QString())));
    EXPECT_EQ(background(), std::make_pair(QUuid(), QString()));
    EXPECT_EQ(backgroundReferences(set.first), 0u);
    expectMatchesRebuild();
    undoStack().undo();
    // Undo must restore key and path as a pair, and with them the one reference that clearing had
    // dropped.
    EXPECT_EQ(background(), set);
    EXPECT_EQ(backgroundReferences(set.first), 1u);
    expectMatchesRebuild();
    EXPECT_EQ(prompter.count(), 0u);
}

} // namespace
