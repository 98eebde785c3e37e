#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

class AbstractIssueTracker;
class QLabel;

// The list inside the issues popover. Its size hint is the size of all rows,
// and it stays put while the popover is shown: a popover that grows under the
// pointer moves what the user is about to click.
class IssuesListView : public QListView
{
    Q_OBJECT
public:
    explicit IssuesListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void invalidateSizeHint();

    mutable QSize m_cachedHint{-1, -1};
    bool m_dropHintWhenHidden = false;
};

// One issue: its title in bold on a line of its own, the problems below.
class IssuesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The content of the issues popover; a double-click asks the views to open the
// object behind the issue.
class IssuesWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit IssuesWidgetBase(AbstractIssueTracker *tracker);

    IssuesListView *listView() const { return m_list; }
    QWidget *content() const { return m_content; }

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onDoubleClicked(const QModelIndex &index);
    void retranslate();

    QLabel *m_intro = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_content = nullptr;
    IssuesListView *m_list = nullptr;
    AbstractIssueTracker *m_tracker;
};
