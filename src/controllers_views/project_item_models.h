#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/core/progress_tracker.h"

#include <QAbstractListModel>
#include <QString>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace Kiv {
class Project;
}

// Lists records found inside every imported project revision of the
// location, one row per record, labelled by its name. The rows of one
// revision stand together; a revision added or replaced later goes to the
// end until the next activation.
class ProjectItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct ItemEntry
    {
        quint32 projectId = 0;
        quint32 objectId = 0;
        QString name;
    };
    using ItemCallback = std::function<void(ItemEntry &entry)>;

    explicit ProjectItemModel(QObject *parent = nullptr);
    ~ProjectItemModel() override;

    // Calls back once per listed record of the revision, in row order.
    virtual void collectItems(const Kiv::Project &project, const ItemCallback &callback) const = 0;

    void activateProject(ProgressHandler &progress);
    void deactivateProject();
    void onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row must exist.
    QString getItemName(int row) const;
    // The row must exist.
    const ItemEntry &entryAt(int row) const;

private:
    struct ByObjectId
    {};
    struct ByProjectId
    {};
    using Store = boost::multi_index_container<
        ItemEntry,
        boost::multi_index::indexed_by<boost::multi_index::random_access<>,
                                       boost::multi_index::ordered_non_unique<
                                           boost::multi_index::tag<ByObjectId>,
                                           boost::multi_index::member<ItemEntry, quint32, &ItemEntry::objectId>>,
                                       boost::multi_index::ordered_non_unique<
                                           boost::multi_index::tag<ByProjectId>,
                                           boost::multi_index::member<ItemEntry, quint32, &ItemEntry::projectId>>>>;

    std::vector<ItemEntry> collect(const Kiv::Project &project) const;
    void removeRevisions(const std::vector<quint32> &projectIds);
    void appendEntries(std::vector<ItemEntry> entries);

    std::unique_ptr<Store> m_store;
};

// Every timeline of every imported revision; an unnamed one reads
// "Timeline <number>".
class TimelineModel : public ProjectItemModel
{
    Q_OBJECT
public:
    using ProjectItemModel::ProjectItemModel;
    void collectItems(const Kiv::Project &project, const ItemCallback &callback) const override;
};

// The triggers that their project marks for listing.
class TriggerModel : public ProjectItemModel
{
    Q_OBJECT
public:
    using ProjectItemModel::ProjectItemModel;
    void collectItems(const Kiv::Project &project, const ItemCallback &callback) const override;
};

// The location's imported project revisions (array 1) by name.
class ProjectModel : public ArchiveObjectModel
{
    Q_OBJECT
public:
    using ArchiveObjectModel::ArchiveObjectModel;

    void activateProject();
    void deactivateProject();
    void refreshNames();
    void onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
};
