#pragma once

#include "talvik_core/archive/object_base.h"

#include <QAbstractListModel>

#include <utility>
#include <vector>

class AbstractIssueTracker;

// The issues of a tracker as a list, one row per object with issues, in the
// tracker's key order. Rebuilt whole at each publication: the list is short
// and shown in a popover, so row-wise updates would buy nothing.
class IssuesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role : int {
        // The object the issue belongs to (Archive::ObjectTag).
        KeyRole = Qt::UserRole + 1,
        // Its title (QString).
        TitleRole,
        // Where activating the issue navigates to (Archive::ObjectTag).
        TargetRole,
    };

    explicit IssuesModel(const AbstractIssueTracker *tracker);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Rows from the tracker's issues: {key, target}, an unset target being
    // the key itself.
    void rebuild();
    void clearRows();

private:
    using Row = std::pair<Archive::ObjectTag, Archive::ObjectTag>;

    const AbstractIssueTracker *m_tracker;
    std::vector<Row> m_rows;
};
