#pragma once

#include "talvik_core/archive/archive_command.h"

#include <QString>
#include <QUuid>

// Chooses or clears the override page's background image. The image file
// is kept in the location's resource index with one reference of the
// override background kind; redo and undo are one exchange of the page's
// key and path with the pair the command holds, so the file is imported
// only on the first run.
class SetOverrideBackgroundImagePathCommand : public ArchiveCommand
{
public:
    // An empty path clears the image.
    explicit SetOverrideBackgroundImagePathCommand(const QString &path, QUndoCommand *parent = nullptr);

    // Refuses to clear a page that has no image. Choosing the same file
    // again is let through.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    QUuid m_resourceKey;
    QString m_path;
};
