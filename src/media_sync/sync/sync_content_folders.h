#pragma once

#include <QString>
#include <QUuid>

// Where a sync publishes: the content folder of the imported-project store,
// which the sync web server serves, its common folder and the per-controller
// folders. The imported-project store answers these; tests give folders of
// their own.
class SyncContentFolders
{
public:
    virtual ~SyncContentFolders() = default;

    // No final "/".
    virtual QString contentFolderPath() const = 0;
    // No final "/".
    virtual QString commonFolderPath() const = 0;
    // The folder of one controller of a project (index -1: the project's
    // own folder); always ends with "/".
    virtual QString controllerFolderPath(const QUuid &project, int index) const = 0;
};
