/*
 * Presents the tracker's issues as list rows. The model stores only the key and target of each row
 * and asks the tracker for title and problems when a view reads them. Rows change only in rebuild
 * and clearRows, so the tracker must call one of them after its issues change, and it must outlive
 * the model's use.
 */
#include "kiv/issues/issues_model.h"

#include "kiv/issues/abstract_issue_tracker.h"

#include <QVariant>

IssuesModel::IssuesModel(const AbstractIssueTracker *tracker) : m_tracker(tracker)
{
}

int IssuesModel::rowCount(const QModelIndex &parent) const
{
    // A list: rows under the root only, so views never see a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant IssuesModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || index.model() != this || std::size_t(index.row()) >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[std::size_t(index.row())];
    // The issue may have been dropped since the last rebuild, because rows follow only at
    // publication. Such a row shows empty text, while its key and target still come from the row.
    const AbstractIssueTracker::IssueEntry *entry = m_tracker->findIssue(row.first);
    switch (role) {
    case Qt::DisplayRole: return entry ? entry->problems.join(QLatin1Char('\n')) : QString();
    case KeyRole: return QVariant::fromValue(row.first);
    case TitleRole: return entry ? entry->title : QString();
    case TargetRole: return QVariant::fromValue(row.second);
    default: return QVariant();
    }
}

void IssuesModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(m_tracker->issues().size());
    for (const auto &[key, entry] : m_tracker->issues()) {
        const Archive::ObjectTag &target = entry.target;
        // One unset part makes the whole target unusable, so a partly filled tag also falls back
        // to the key.
        const bool targetUnset = target.databaseId == Archive::noObjectId || target.arrayId == Archive::noObjectId ||
                                 target.objectId == Archive::noObjectId;
        m_rows.emplace_back(key, targetUnset ? key : target);
    }
    endResetModel();
}

void IssuesModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
