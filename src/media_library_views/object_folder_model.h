#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/transponder.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include <boost/dynamic_bitset.hpp>
#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <optional>
#include <utility>

class QMimeData;

// Registers the library's icons (under "qnta:/icons/") once.
void initialiseMediaLibraryResources();

namespace Forvane {
class ObjectFolder;
}

// Every folder and folder item below a root folder of the location's object
// folders (array 4) as one flat list, each row knowing the folder it lies in.
// Views look at it through an ObjectFolderFilterModel, which picks the rows
// of one folder and sorts them; the row order here means nothing.
class ObjectFolderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ItemTypeRole = 257,
        ObjectIdRole = 258,
        ParentFolderRole = 259,
        MediaMissingRole = 260,
        FilePathRole = 262,
        DetailsRole = 263,
    };
    // Item types: the archive array of the row's object.
    static constexpr quint32 MediaClipItem = 3;
    static constexpr quint32 FolderItem = 4;
    static constexpr quint32 folderArrayId = 4;

    struct Row
    {
        quint32 itemType = 0;
        quint32 objectId = 0;
        qint32 parentFolder = -1;
        QString name;
    };

    ObjectFolderModel(qint32 rootFolderId, QObject *parent = nullptr);
    ~ObjectFolderModel() override;

    qint32 rootFolderId() const { return m_rootFolderId; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Drops go through ObjectFolderFilterModel, which knows the folder shown.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    void reset();
    void clear();
    void onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change);
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);

    QModelIndex indexOfFolder(qint32 folderId, int column = 0) const;
    QModelIndex indexOfObject(const Archive::ObjectTag &tag, int column = 0) const;
    // (item type, object id).
    static std::pair<qint32, qint32> objectAt(const QModelIndex &index);
    static qint32 itemTypeAt(const QModelIndex &index);
    // Folders and clips are numbered apart, so an id names a clip only
    // together with the row's type: the clip id of a row that is a clip, or
    // nothing for a folder. A row without a type (a list of clips alone)
    // counts as a clip.
    static std::optional<quint32> mediaClipIdAt(const QModelIndex &index);
    // The first row of a flat list (folders and clips, or clips alone) that
    // is the clip; -1 when none is.
    static int rowOfMediaClip(const QAbstractItemModel &model, quint32 clipId);

    // The drop of a library payload or of files into the folder; the base
    // takes nothing.
    virtual bool dropIntoFolder(const QMimeData *data, qint32 folderId, int row, Qt::DropAction action);

signals:
    // Bit n stands for folder n.
    void aboutToRemoveFolders(const boost::dynamic_bitset<> &folders);

protected:
    virtual void afterPopulate() {}
    virtual void clearItemCache() {}
    virtual Row makeItemRow(const Archive::ObjectTag &item, qint32 parentFolder) = 0;

    const Row *rowAt(int row) const;
    // -1 when absent.
    int rowOf(quint32 itemType, quint32 objectId) const;
    void appendRow(const Row &row);
    void removeRowAt(int row);
    // Changes the name and the parent of a row in place.
    void updateRow(int row, const QString &name, qint32 parentFolder);
    bool hasValidRow(const QModelIndex &index) const;

private:
    struct Key
    {};
    using Rows = boost::multi_index_container<
        Row, boost::multi_index::indexed_by<
                 boost::multi_index::random_access<>,
                 boost::multi_index::ordered_unique<
                     boost::multi_index::tag<Key>,
                     boost::multi_index::composite_key<Row, boost::multi_index::member<Row, quint32, &Row::itemType>,
                                                       boost::multi_index::member<Row, quint32, &Row::objectId>>>>>;

    void populate(qint32 folderId, int depth);

    Rows m_rows;
    qint32 m_rootFolderId;
    QIcon m_folderIcon;
};

// The rows of one folder of an ObjectFolderModel, or while searching of the
// folder and every folder below it, with folders first (media clips first
// while searching) and names in natural order.
class ObjectFolderFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ObjectFolderFilterModel(QObject *parent = nullptr);

    qint32 folder() const { return m_folderId; }
    void setFolder(qint32 folderId);
    bool isRecursive() const { return m_recursive; }
    void setRecursive(bool recursive);

    QModelIndex indexOfObject(const Archive::ObjectTag &tag) const;
    // (-1, -1) when the source is no ObjectFolderModel.
    std::pair<qint32, qint32> objectAt(const QModelIndex &index) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void collectFolders(qint32 folderId, int depth);

    qint32 m_folderId = -1;
    QSet<qint32> m_folders;
    bool m_recursive = false;
};

// Every media clip of the library in one list; folder rows only when asked.
class MediaClipFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MediaClipFilterModel(QObject *parent = nullptr);

    void setFoldersShown(bool shown) { m_foldersShown = shown; }
    bool foldersShown() const { return m_foldersShown; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_foldersShown = false;
};
