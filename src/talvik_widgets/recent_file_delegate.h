#pragma once

#include <QAbstractItemDelegate>
#include <QFileIconProvider>

namespace Talvik {

// Paints the rows of a recent-file list: a file icon, the file name in a
// larger bold font, the full path under it (shortened in the middle when too
// long) and, on the row about to be opened automatically, an "Auto-load in"
// caption over the seconds left. Rows without a path show their text alone.
// Not to be confused with RecentFilesDelegate of the application framework,
// which draws a plain three-line list of recent files.
class RecentFileDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    // The model roles the delegate reads beside display and decoration.
    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int SecondsLeftRole = Qt::UserRole + 2;

    explicit RecentFileDelegate(QObject *parent = nullptr);

    bool showPath() const { return m_showPath; }
    void setShowPath(bool show);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The icon of a file for a row: the platform's when it has one, else the
    // kit's own drawing of a document.
    static QIcon fileIcon(const QFileIconProvider &provider, const QString &path);

private:
    bool m_showPath = true;
    QFileIconProvider m_iconProvider;
};

} // namespace Talvik
