#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/array_change.h"

#include <QSortFilterProxyModel>

namespace Kiv {
class User;
}

// The users of one location database: a row per account with its display
// name and its access level. Rows stay in the order they came: the loaded
// ones in array order, later ones appended.
class UserModel : public ArchiveObjectModel
{
public:
    explicit UserModel(quint32 databaseId = 0, QObject *parent = nullptr);

    void load();
    void unload();
    bool isLoaded() const { return m_loaded; }
    quint32 databaseId() const { return m_databaseId; }

    // Runs whether or not the model is loaded, so that a model loaded later
    // starts from the same rows.
    void onUserArrayChanged(const Archive::ArrayChange<Kiv::User> &change);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    quint32 m_databaseId;
    bool m_loaded = false;
};

// Hides the row of one user id.
class FilterIdUserModel : public QSortFilterProxyModel
{
public:
    explicit FilterIdUserModel(quint32 excludedUserId = quint32(-1), QObject *parent = nullptr);

    void setExcludedUserId(quint32 userId);
    quint32 excludedUserId() const { return m_excludedUserId; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    quint32 m_excludedUserId;
};
