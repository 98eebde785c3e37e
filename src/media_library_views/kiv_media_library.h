#pragma once

#include "media_library_views/media_library_widget_types.h"

#include <QStringList>
#include <Qt>

class MediaClipModel;
class QMimeData;

// The location's media library: the "Media" tab over the media clip model,
// the folders of array 4, and the drag of library items.
namespace KivMediaLibrary {

// The file patterns the import and replace dialogs offer.
const QStringList &mediaFilePatterns();
// "Media files (...)" then "All files (*.*)".
QString mediaFilterText();
// Where the import and replace dialogs start and remember.
inline constexpr char lastMediaClipKey[] = "File/LastMediaClip";

class MediaClipType : public MediaLibraryWidgetMediaType
{
public:
    explicit MediaClipType(MediaClipModel *model);

    MediaLibraryWidgetMediaType *clone() const override;
    QString getTitle() const override;
    qint32 getRootFolderId() const override { return 0; }
    QSortFilterProxyModel *createFilterModel(QAbstractItemModel *source, QObject *parent) const override;
    QItemSelectionModel *createSelectionModel(QAbstractItemModel *model) const override;
    void notify(QItemSelectionModel *, qint32, qint32) override {}
    void importMedia(qint32 folderId, QWidget *parent) override;
    void replaceMedia(qint32 objectId, QWidget *parent) override;
    void editItem(const Archive::ObjectTag &, int) override {}

    MediaClipModel *model() const { return m_model; }

private:
    MediaClipModel *m_model;
};

class ObjectFolderStrategy : public MediaLibraryWidgetObjectFolderStrategy
{
public:
    void createFolder(qint32 parentFolderId) override;
    void deleteFolders(const std::set<Archive::ObjectTag> &items) override;
    QString getFolderName(qint32 folderId) const override;
};

// Runs the drag of library items with copy and move allowed; the action the
// drop target took.
Qt::DropAction execDrag(QObject *source, QMimeData *data);

} // namespace KivMediaLibrary
