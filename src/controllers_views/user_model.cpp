/*
 * Presents the user accounts of one database as a two-column table, display name first and access
 * level second. load() copies ids and names into the base class's rows, and later array changes
 * are applied to those rows without a fresh load. The access level is not kept in a row: data()
 * reads it from the archive when a view asks for it. A separate filter proxy drops the row whose
 * object id equals one given number.
 */
#include "controllers_views/user_model.h"

#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <vector>

UserModel::UserModel(quint32 databaseId, QObject *parent) : ArchiveObjectModel(parent), m_databaseId(databaseId)
{
}

void UserModel::load()
{
    if (m_loaded)
        return;
    // Gathered before the reset begins, so the archive is read while views still see the old rows.
    // A read that throws part way leaves the users collected up to then.
    std::vector<Row> rows;
    try {
        for (Archive::ArrayIterator<Kiv::User> it(Archive::getArray(Kiv::User::arrayId, m_databaseId)); it.advance();) {
            const quint32 id = it->getObjectId();
            rows.push_back(Row{id, Kiv::getUserDisplayName(id, m_databaseId), {}});
        }
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The users of database %u cannot be read: %s", m_databaseId, error.what());
    }
    beginResetModel();
    // Rows that changes brought in while unloaded are replaced by the array's
    // own order.
    BitSet all(static_cast<std::size_t>(rowCount()));
    all.set();
    {
        // The base's own row signals would otherwise reach views in the middle of the reset. The
        // inner scope lifts the block before endResetModel(), whose signal the views need.
        const QSignalBlocker blocker(this);
        removeRows(all);
        appendObjects(rows);
    }
    endResetModel();
    m_loaded = true;
}

void UserModel::unload()
{
    if (!m_loaded)
        return;
    beginResetModel();
    BitSet all(static_cast<std::size_t>(rowCount()));
    all.set();
    {
        const QSignalBlocker blocker(this);
        removeRows(all);
    }
    endResetModel();
    m_loaded = false;
}

void UserModel::onUserArrayChanged(const Archive::ArrayChange<Kiv::User> &change)
{
    applyArrayChange(change, [](uint32_t id) { return Kiv::getUserDisplayName(id, 0); });
    // The base announces the name column only; the level may have changed too.
    for (const auto &[oldUser, newUser] : change.modified()) {
        // Negative when the model has no row for that user; there is then nothing to announce.
        const int row = rowForObjectId(newUser->getObjectId());
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, 1));
    }
}

int UserModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant UserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QCoreApplication::translate("ArchiveObjectModel", "User");
    case 1: return QCoreApplication::translate("ArchiveObjectModel", "Access Level");
    default: return {};
    }
}

QVariant UserModel::data(const QModelIndex &index, int role) const
{
    // A missing user or a failed read gives an empty cell. Column 0 and the other roles go to the
    // base.
    if (role == Qt::DisplayRole && index.column() == 1) {
        const Row *row = rowAt(index.row());
        if (!row)
            return {};
        try {
            const Archive::ConstObjectPtr<Kiv::User> user =
                Archive::getConstObject<Kiv::User>(row->objectId, m_databaseId);
            if (user)
                return Kiv::accessLevelName(user->getAccessLevel());
        } catch (const Archive::archive_exception &error) {
            logLine(LogLevel::Error, "User %u cannot be read: %s", row->objectId, error.what());
        }
        return {};
    }
    return ArchiveObjectModel::data(index, role);
}

FilterIdUserModel::FilterIdUserModel(quint32 excludedUserId, QObject *parent)
    : QSortFilterProxyModel(parent), m_excludedUserId(excludedUserId)
{
}

void FilterIdUserModel::setExcludedUserId(quint32 userId)
{
    m_excludedUserId = userId;
    // Makes the proxy test its rows again; without it the row of the former id would stay hidden.
    invalidateFilter();
}

bool FilterIdUserModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    if (index.isValid() && index.data(ArchiveObjectModel::ObjectIdRole).toUInt() == m_excludedUserId)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
