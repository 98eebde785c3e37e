#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/containers/bit_vector.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractProxyModel;

// Tells a view about objects of one array, for example that one was just
// created. Derived events register their own type and add their own fields.
class ArchiveObjectEvent : public QEvent
{
public:
    // The id set holds exactly that id (none for 0xFFFFFFFF).
    ArchiveObjectEvent(QEvent::Type type, uint32_t arrayId, uint32_t objectId);

    // The id when exactly one is set, else 0xFFFFFFFF.
    uint32_t singleObjectId() const;

    QVariant payload;
    uint32_t arrayId;
    BitSet objectIds;
};

// The list model of the objects of one archive array that views share: one
// row per object with its id, display name and the object as last seen. A
// subclass listens to the array and passes its change sets to
// applyArrayChange.
class ArchiveObjectModel : public QAbstractListModel
{
public:
    static constexpr int ObjectIdRole = Qt::UserRole + 1;

    struct Row
    {
        uint32_t objectId = Archive::noObjectId;
        QString name;
        Archive::ObjectPtr object;
    };

    using NameFunction = std::function<QString(uint32_t objectId)>;
    // Whether a modification concerns the view (old, new); a modification it
    // turns down still refreshes the row's name and object, quietly.
    using ChangeFilter = std::function<bool(const Archive::ObjectPtr &oldObject, const Archive::ObjectPtr &newObject)>;

    explicit ArchiveObjectModel(QObject *parent = nullptr);
    ~ArchiveObjectModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int rowForObjectId(uint32_t objectId) const;
    // The row, or null for a row outside the model.
    const Row *rowAt(int row) const;

    // The index of the object in an ArchiveObjectModel, or in the source of a
    // proxy mapped through it; invalid otherwise.
    static QModelIndex indexForObjectId(const QAbstractItemModel *model, uint32_t objectId);
    // The proxy row of the object when the proxy's source is an
    // ArchiveObjectModel; -1 otherwise.
    static int proxyRowForObjectId(const QAbstractProxyModel *proxy, uint32_t objectId);

    // Brings the rows in line with one commit's changes: modified objects
    // that have a row are refreshed, removed ones lose their row, added ones
    // are appended.
    void applyArrayChange(const Archive::ArrayChangeSignal &change, const NameFunction &name,
                          const ChangeFilter &filter = {});

    // The same for the typed change set of one record type.
    template<class T>
    void applyArrayChange(const Archive::ArrayChange<T> &change, const NameFunction &name,
                          const ChangeFilter &filter = {})
    {
        for (const auto &[oldObject, newObject] : change.modified())
            refreshRow(newObject->getObjectId(), oldObject.toObjectPtr(), newObject.toObjectPtr(), name, filter);
        BitSet removed;
        for (const auto &oldObject : change.removed())
            markRow(removed, oldObject->getObjectId());
        removeRows(removed);
        std::vector<Row> added;
        for (const auto &newObject : change.added())
            added.push_back(Row{newObject->getObjectId(), name(newObject->getObjectId()), newObject.toObjectPtr()});
        appendObjects(added);
    }

    using QAbstractListModel::removeRows;
    // Removes the rows whose bits are set, one notification per run.
    void removeRows(const BitSet &rows);
    // Appends the rows whose ids are not in the model yet.
    void appendObjects(const std::vector<Row> &rows);

private:
    struct ById
    {};
    using Rows = boost::multi_index_container<
        Row, boost::multi_index::indexed_by<
                 boost::multi_index::random_access<>,
                 boost::multi_index::ordered_unique<boost::multi_index::tag<ById>,
                                                    boost::multi_index::member<Row, uint32_t, &Row::objectId>>>>;

    void refreshRow(uint32_t objectId, const Archive::ObjectPtr &oldObject, const Archive::ObjectPtr &newObject,
                    const NameFunction &name, const ChangeFilter &filter);
    void markRow(BitSet &rows, uint32_t objectId) const;

    Rows m_rows;
};

// Sorts the rows of an ArchiveObjectModel by name, in natural order; a row
// whose id is 0xFFFFFFFF (a "none" entry) comes first.
class ArchiveObjectSortFilterModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
