#pragma once

#include "talvik_core/archive/object_base.h"

#include <QString>
#include <QtGlobal>

#include <set>

class QAbstractItemModel;
class QItemSelectionModel;
class QObject;
class QSortFilterProxyModel;
class QWidget;

// What one tab of the media library shows and how it makes, replaces and
// edits its items. The tab keeps the model the type serves.
class MediaLibraryWidgetMediaType
{
public:
    explicit MediaLibraryWidgetMediaType(QAbstractItemModel *model) : sourceModel(model) {}
    virtual ~MediaLibraryWidgetMediaType();

    virtual MediaLibraryWidgetMediaType *clone() const = 0;
    virtual QString getTitle() const = 0;
    virtual qint32 getRootFolderId() const = 0;
    virtual QSortFilterProxyModel *createFilterModel(QAbstractItemModel *source, QObject *parent) const = 0;
    virtual QItemSelectionModel *createSelectionModel(QAbstractItemModel *model) const = 0;
    virtual void notify(QItemSelectionModel *selection, qint32 a, qint32 b) = 0;
    virtual void importMedia(qint32 folderId, QWidget *parent) = 0;
    virtual void replaceMedia(qint32 objectId, QWidget *parent) = 0;
    virtual void editItem(const Archive::ObjectTag &item, int flags) = 0;

    QAbstractItemModel *sourceModel;
};

// The folder edits of the media library, shared by its tabs.
class MediaLibraryWidgetObjectFolderStrategy
{
public:
    virtual ~MediaLibraryWidgetObjectFolderStrategy();

    virtual void createFolder(qint32 parentFolderId) = 0;
    // Folders and items alike, as {0, item type, object id}.
    virtual void deleteFolders(const std::set<Archive::ObjectTag> &items) = 0;
    // Empty for -1.
    virtual QString getFolderName(qint32 folderId) const = 0;
};
