/*
 * Builds the content of the issues popover from the tracker's model: two explaining labels above a
 * list whose rows the delegate paints in two parts. The list caches the size of all its rows;
 * while it is visible a change only marks that cache as stale, and hiding drops it. The tracker's
 * change signal and each show both run refresh, which hides labels and list together while there
 * are no issues. A double-click turns the row's target into an event posted to the application
 * object.
 */
#include "shell/gui/issues_widget.h"

#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/issues/issues_model.h"
#include "shell_views_kit/object_edit_request_event.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shared by the delegate's sizeHint, which adds it to a row, and paint, which takes it off the top
// again; the two must agree or the text below is cut.
constexpr int titleHeight = 20;

} // namespace

IssuesListView::IssuesListView(QWidget *parent) : QListView(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void IssuesListView::setModel(QAbstractItemModel *newModel)
{
    // Done before the base class replaces model(): otherwise the old model would go on dropping
    // the size hint for rows that are no longer shown here.
    if (QAbstractItemModel *old = model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(newModel);
    if (!newModel)
        return;
    connect(newModel, &QAbstractItemModel::modelReset, this, &IssuesListView::invalidateSizeHint);
    connect(newModel, &QAbstractItemModel::rowsInserted, this, &IssuesListView::invalidateSizeHint);
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, &IssuesListView::invalidateSizeHint);
}

void IssuesListView::invalidateSizeHint()
{
    // A visible list keeps its size; the flag leaves the work to hideEvent.
    if (isVisible()) {
        m_dropHintWhenHidden = true;
        return;
    }
    // A width of -1 fails the test in sizeHint, so the next call measures the rows again;
    // updateGeometry makes the layout ask for it.
    m_cachedHint = QSize(-1, -1);
    updateGeometry();
}

void IssuesListView::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    if (!m_dropHintWhenHidden)
        return;
    m_cachedHint = QSize(-1, -1);
    updateGeometry();
    m_dropHintWhenHidden = false;
}

QSize IssuesListView::sizeHint() const
{
    // An empty model gives a height of 0, which does not count as cached, so an empty list is
    // measured again on each call.
    if (m_cachedHint.width() > 0 && m_cachedHint.height() > 0)
        return m_cachedHint;
    int height = 0;
    int width = 0;
    if (QAbstractItemModel *items = model()) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const QModelIndex index = items->index(row, 0);
            if (!index.isValid())
                continue;
            const QRect rect = visualRect(index);
            // QRect's bottom is its last pixel row, hence the + 1: a row from 0 to 39 with a
            // spacing of 2 adds 4 + 39 + 1 = 44.
            height += 2 * spacing() + rect.bottom() - rect.top() + 1;
            width = std::max(width, sizeHintForIndex(index).width());
        }
    }
    // Room for the vertical scroll bar is counted in whether it shows or not: rows 200 wide,
    // spacing 2 and a bar of 16 give 220.
    m_cachedHint = QSize(width + 2 * spacing() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), height);
    return m_cachedHint;
}

void IssuesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (option->state & QStyle::State_MouseOver)
        option->backgroundBrush = option->palette.brush(QPalette::Highlight);
}

QSize IssuesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, titleHeight);
}

void IssuesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    painter->save();
    painter->setFont(bold);
    QRect title = option.rect;
    // The bottom is inclusive: from top 0 the title ends at 19, and the base class paints the rest
    // from 20 on.
    title.setBottom(title.top() + titleHeight - 1);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(IssuesModel::TitleRole).toString());
    painter->restore();
    QStyleOptionViewItem rest = option;
    rest.rect.setTop(rest.rect.top() + titleHeight);
    QStyledItemDelegate::paint(painter, rest, index);
}

IssuesWidgetBase::IssuesWidgetBase(AbstractIssueTracker *tracker) : m_tracker(tracker)
{
    setObjectName(QStringLiteral("IssuesWidget"));
    m_intro = new QLabel;
    m_intro->setWordWrap(true);
    m_hint = new QLabel;
    m_hint->setWordWrap(true);
    // Needs both labels, so it stays behind their creation.
    retranslate();
    m_list = new IssuesListView(this);
    m_list->setFrameStyle(0);
    m_list->setIconSize(QSize(16, 16));
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    m_list->setModel(tracker->model());
    // The view does not take ownership of a delegate; this widget does, as its parent.
    m_list->setItemDelegate(new IssuesDelegate(this));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &IssuesWidgetBase::onDoubleClicked);
    // A widget of its own, so that refresh can hide the content while this one stays visible and
    // still gets its showEvent.
    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_intro);
    contentLayout->addWidget(m_hint);
    contentLayout->addWidget(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_content);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(tracker, &AbstractIssueTracker::issuesChanged, this, &IssuesWidgetBase::refresh);
    refresh();
}

void IssuesWidgetBase::refresh()
{
    m_content->setVisible(m_tracker->hasIssues());
}

void IssuesWidgetBase::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void IssuesWidgetBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void IssuesWidgetBase::retranslate()
{
    m_intro->setText(tr("There are issues that may need resolving to ensure correct behaviour."));
    m_hint->setText(tr("Double-click on an issue to navigate to the affected object."));
}

void IssuesWidgetBase::onDoubleClicked(const QModelIndex &index)
{
    const QVariant value = index.data(IssuesModel::TargetRole);
    if (!value.metaType().isValid())
        return;
    // Starts as no object at all, so a value of some other type ends at the test below.
    Archive::ObjectTag tag{Archive::noObjectId, Archive::noObjectId, Archive::noObjectId};
    if (value.canConvert<Archive::ObjectTag>())
        tag = value.value<Archive::ObjectTag>();
    if (tag.databaseId == Archive::noObjectId || tag.arrayId == Archive::noObjectId ||
        tag.objectId == Archive::noObjectId)
        return;
    // The event queue takes ownership of the event and delivers it once the double-click has been
    // handled.
    QCoreApplication::postEvent(QCoreApplication::instance(), new ObjectEditRequestEvent(tag.arrayId, tag.objectId));
}
