/*
 * Checks that the content paths follow the root the shared project store holds when they are asked
 * for, first after set-up and then after a move.
 */
#include "media_sync/sync/store_content_folders.h"

#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/core/log.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class DroppedMessages : public MessageHandler
{
public:
    using MessageHandler::message;
    // A message sent through this handler fails the test with its text.
    void message(const QString &text) override { ADD_FAILURE() << text.toStdString(); }
};

TEST(StoreContentFolders, ServesTheFoldersOfTheActiveLocation)
{
    OrvelloTest::TempDir dir;
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(dir.path()));
    DroppedMessages messages;
    store.setRootFolder(messages);

    const StoreContentFolders folders;
    const QUuid project("{0b0c0d0e-1111-2222-3333-444455556666}");
    EXPECT_EQ(folders.contentFolderPath(), dir.path() + "/content");
    EXPECT_EQ(folders.commonFolderPath(), dir.path() + "/content/common");
    // The test never creates this folder itself.
    EXPECT_TRUE(QFileInfo(folders.commonFolderPath()).isDir());
    EXPECT_EQ(folders.controllerFolderPath(project, 3),
              dir.path() + "/content/{0b0c0d0e-1111-2222-3333-444455556666}/3/");

    // The same folders object is asked again, so a path cached at its construction would fail
    // here.
    store.setRootPath(dir.filePath("moved"));
    EXPECT_EQ(folders.contentFolderPath(), dir.filePath("moved") + "/content");
    // The store is a singleton that outlives this test.
    store.unloadAll();
}

} // namespace
