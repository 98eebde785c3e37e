#pragma once

#include "media_sync/sync/sync_content_folders.h"

// The folders of the imported-project store's current body, as the sync web
// server serves them. The store sits below the sync, so the sync adapts it
// here rather than the store knowing the sync's interface.
class StoreContentFolders : public SyncContentFolders
{
public:
    QString contentFolderPath() const override;
    QString commonFolderPath() const override;
    QString controllerFolderPath(const QUuid &project, int index) const override;
};
