/*
 * Asks the store singleton afresh on every call and keeps no path here, so callers get the folders
 * the store names at that moment.
 */
#include "media_sync/sync/store_content_folders.h"

#include "project_loading/forvane_project_store.h"

QString StoreContentFolders::contentFolderPath() const
{
    return ForvaneProjectStore::instance().contentFolderPath();
}

QString StoreContentFolders::commonFolderPath() const
{
    return ForvaneProjectStore::instance().commonFolderPath();
}

QString StoreContentFolders::controllerFolderPath(const QUuid &project, int index) const
{
    return ForvaneProjectStore::instance().controllerFolderPath(project, index);
}
