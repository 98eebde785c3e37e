#include "controllers_views/projects_view_widget.h"

#include "application_framework/gui/notifications/notification_controller.h"
#include "application_framework/gui/style/look_resources.h"
#include "application_framework/gui/widgets/action_group_label.h"
#include "controller_network/node_controller.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/project_item_models.h"
#include "edit_commands/edit_access.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/project_commands.h"
#include "kiv/media_metadata_source.h"
#include "kiv/password_store.h"
#include "kiv/product_identity.h"
#include "kiv/project_revision.h"
#include "kiv/view_states.h"
#include "net/socket.h"
#include "shell_views_kit/node_login_widget.h"
#include "shell_views_kit/orvello_view_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/elided_label.h"
#include "talvik_widgets/high_resolution.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

// Resources of a static library are registered only when something names
// their initialiser, outside any namespace.
static void registerControllersViewsResources()
{
    Q_INIT_RESOURCE(controllers_views);
}

namespace {

using Forvane::NodeKey;

QPixmap lockPixmap()
{
    registerControllersViewsResources();
    Tamsel::initialiseLookResources();
    return QIcon(QStringLiteral("qnta:/icons/locked.svg")).pixmap(16, 16);
}

constexpr int projectCapacity = 200;
const QString logName = QStringLiteral("controllers");

// Imports without metadata when the application has no provider.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

Kiv::MediaMetaDataSource &metaDataSource()
{
    static NoMetaData none;
    Kiv::MediaMetaDataSource *source = EditCommands::mediaMetaDataSource();
    return source ? *source : none;
}

template<class Command, class... Args>
void pushChecked(Args &&...args)
{
    auto *command = new Command(std::forward<Args>(args)...);
    if (!command->precheck()) {
        delete command;
        return;
    }
    UndoController::instance()->push(command);
}

// The remembered id of a table column; 0 for a column whose state is not
// kept.
int columnId(int column)
{
    for (const auto &pair : ProjectsViewWidget::rememberedColumns)
        if (pair[1] == column)
            return pair[0];
    return 0;
}

Archive::ConstObjectPtr<Kiv::ProjectViewState> viewState()
{
    return Archive::getConstObject<Kiv::ProjectViewState>(Kiv::ProjectViewState::objectId);
}

BitSet toBitSet(const boost::dynamic_bitset<> &bits)
{
    BitSet ids(bits.size());
    for (std::size_t bit = bits.find_first(); bit != boost::dynamic_bitset<>::npos; bit = bits.find_next(bit))
        ids.set(bit);
    return ids;
}

} // namespace

// ---- the table's header ----

namespace {

// The table's header sets a title of several words ("Serial Number",
// "Location Data State") on two lines, broken where the longest line is
// shortest, or on three where the page is too narrow for two: twelve columns
// then fit a 1024 pixel screen in the words of any language.
class TwoLineHeaderView : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

    int lines() const { return m_lines; }
    void setLines(int lines)
    {
        if (std::exchange(m_lines, lines) != lines && model() && count() > 0)
            headerDataChanged(Qt::Horizontal, 0, count() - 1);
    }

    static QString wrapped(const QString &text, const QFontMetrics &metrics, int lines)
    {
        const QStringList words = text.split(QLatin1Char(' '));
        const qsizetype gaps = words.size() - 1;
        if (gaps < 1 || lines < 2 || gaps > 10)
            return text;
        QString best = text;
        int bestWidth = metrics.horizontalAdvance(text);
        int bestBreaks = 0;
        // Each set of gaps to break at, of at most lines - 1 gaps.
        for (unsigned breaks = 1; breaks < (1u << gaps); ++breaks) {
            const int count = std::popcount(breaks);
            if (count > lines - 1)
                continue;
            QStringList set{words.first()};
            for (qsizetype gap = 0; gap < gaps; ++gap) {
                if (breaks & (1u << gap))
                    set.append(words[gap + 1]);
                else
                    set.last() += QLatin1Char(' ') + words[gap + 1];
            }
            int width = 0;
            for (const QString &line : set)
                width = std::max(width, metrics.horizontalAdvance(line));
            if (width < bestWidth || (width == bestWidth && count < bestBreaks)) {
                bestWidth = width;
                bestBreaks = count;
                best = set.join(QLatin1Char('\n'));
            }
        }
        return best;
    }

protected:
    // The section as wide as its longer line and its margins. The room for
    // the sort arrow goes to the section that shows it, not to every one:
    // the arrow shows on one column at a time.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!model() || orientation() != Qt::Horizontal)
            return size;
        QStyleOptionHeader option;
        initStyleOption(&option);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        const QString text = model()->headerData(logicalIndex, orientation()).toString();
        const QFontMetrics metrics = sectionMetrics(logicalIndex);
        const QString lines = wrapped(text, metrics, m_lines);
        const QSize textSize = metrics.size(0, lines);
        // The label's room is the section less a margin each side, and
        // less the arrow's room where the arrow shows; a pixel for rounding.
        size.setWidth(textSize.width() + 2 * margin + 1);
        if (lines != text)
            size.rheight() += textSize.height() - metrics.size(0, text).height();
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            size.rwidth() += arrowRoom(margin, metrics);
        return size;
    }

    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (orientation() != Qt::Horizontal)
            return;
        const QString lines = wrapped(option->text, option->fontMetrics, m_lines);
        if (lines == option->text)
            return;
        // The style elides a text as one line: each line is elided here, in
        // a column the user made narrower than its title.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        int room = sectionSize(logicalIndex) - 2 * margin;
        if (option->sortIndicator != QStyleOptionHeader::None)
            room -= arrowRoom(margin, option->fontMetrics);
        QStringList elided = lines.split(QLatin1Char('\n'));
        for (QString &line : elided)
            line = option->fontMetrics.elidedText(line, Qt::ElideRight, std::max(room, 0));
        option->text = elided.join(QLatin1Char('\n'));
        if (auto *withMode = qstyleoption_cast<QStyleOptionHeaderV2 *>(option))
            withMode->textElideMode = Qt::ElideNone;
    }

private:
    // What the style keeps beside the title for the arrow: half the
    // section's height and two margins.
    int arrowRoom(int margin, const QFontMetrics &metrics) const
    {
        return (m_lines * metrics.height() + 2 * margin) / 2 + 2 * margin;
    }

    int m_lines = 2;

    QFontMetrics sectionMetrics(int logicalIndex) const
    {
        const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        return font.isValid() && font.canConvert<QFont>() ? QFontMetrics(qvariant_cast<QFont>(font)) : fontMetrics();
    }
};

} // namespace

// ---- ControllerDelegate ----

ControllerDelegate::ControllerDelegate(QObject *parent) : QStyledItemDelegate(parent), m_lock(lockPixmap())
{
}

QWidget *ControllerDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (index.column() != ControllerModel::AddressColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("^((?:(?!-)[A-Za-z0-9-]+(?<!-)\\.)*(?:(?!-)[A-Za-z0-9-]+(?<!-))(?:\\:([0-9]+))?)?$")),
        editor));
    editor->setPlaceholderText(QCoreApplication::translate("ProjectsViewWidget", "IP/Hostname(:Port)"));
    return editor;
}

// The address editor is at least as wide as its hint, in every language,
// however narrow the column: it then reaches over the next cells.
void ControllerDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || index.column() != ControllerModel::AddressColumn)
        return;
    const QMargins margins = line->textMargins();
    // The line edit's own inner margins on each side, and a little room.
    constexpr int innerMargins = 2 * 4 + 4;
    const int wanted = line->fontMetrics().horizontalAdvance(line->placeholderText()) + margins.left() +
                       margins.right() + innerMargins;
    if (line->width() < wanted)
        line->resize(wanted, line->height());
}

void ControllerDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == ControllerModel::AddressColumn) {
        line->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ControllerDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == ControllerModel::AddressColumn) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ControllerDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Selected rows keep the model's colours: red stays red.
    const QPalette::ColorGroup group =
        option->state & QStyle::State_Enabled
            ? (option->state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    const QBrush text = option->palette.brush(group, QPalette::Text);
    for (QPalette::ColorGroup each : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        option->palette.setBrush(each, QPalette::HighlightedText, text);
    // The padlock of a row that asks a login stands before the status text,
    // which follows it rather than running under it; the column's width
    // counts it.
    if (index.column() == ControllerModel::StatusColumn && !index.data(ControllerModel::NoLoginNeededRole).toBool()) {
        option->icon = QIcon(m_lock);
        option->decorationSize = (QSizeF(m_lock.size()) / m_lock.devicePixelRatio()).toSize();
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
}

void ControllerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

bool ControllerDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString own = index.data(Qt::ToolTipRole).toString();
    // Measured as the view measures its columns: the cell's own rectangle
    // would bound the text it measures.
    const bool cut = !text.isEmpty() && view->sizeHintForIndex(index).width() > option.rect.width();
    if (!cut)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), own.isEmpty() ? text : text + QLatin1Char('\n') + own, view->viewport(),
                       option.rect);
    return true;
}

// ---- ProjectManagementWidget ----

ProjectManagementWidget::ProjectManagementWidget(QAbstractItemModel *projects, QWidget *parent)
    : ObjectManagementWidget(projectCapacity, parent)
{
    setDuplicateOptions(DuplicateEnabled, false);
    auto *sorted = new ArchiveObjectSortFilterModel(this);
    sorted->setDynamicSortFilter(true);
    sorted->setSourceModel(projects);
    sorted->sort(0, Qt::AscendingOrder);
    setModel(sorted);
}

void ProjectManagementWidget::openObject(const QModelIndex &)
{
}

int ProjectManagementWidget::objectId(const QModelIndex &index) const
{
    return int(index.data(ArchiveObjectModel::ObjectIdRole).toUInt());
}

void ProjectManagementWidget::deleteObjects(const BitSet &ids)
{
    if (ids.none())
        return;
    pushChecked<DeleteForvaneProjectsCommand>(ids);
}

QString ProjectManagementWidget::typeName() const
{
    return tr("Project");
}

// ---- ProjectsViewWidget ----

ProjectsViewWidget::ProjectsViewWidget(MediaClipModel *mediaClipModel, NodeController *nodeController, QWidget *parent)
    : Talvik::TranslatableWidget<QWidget>(parent),
      m_mediaClipModel(mediaClipModel),
      m_nodeController(nodeController),
      m_selectedProjects(projectCapacity),
      m_noIconPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed),
      m_iconPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)
{
    setObjectName(logName + QStringLiteral("View"));
    m_noIconPolicy.setRetainSizeWhenHidden(true);
    m_projectModel = new ProjectModel(this);
    m_controllerModel = new ControllerModel(nodeController, this);
    m_importAction = new QAction(this);
    m_importAction->setObjectName(QStringLiteral("importProjectAction"));
    m_deleteAction = new QAction(this);
    m_deleteAction->setObjectName(QStringLiteral("deleteProjectAction"));
    m_loginAction = new QAction(this);
    m_loginAction->setObjectName(QStringLiteral("loginAction"));
    m_webAction = new QAction(this);
    m_webAction->setObjectName(QStringLiteral("webInterfaceAction"));
    m_deleteAction->setEnabled(false);
    m_loginAction->setEnabled(false);
    m_webAction->setEnabled(false);
    // Two devices answer for the selected controller: the user says which
    // one it is. Shown only then, on the tool bar and in the table's menu.
    for (int i = 0; i < 2; ++i) {
        m_pickActions[i] = new QAction(this);
        m_pickActions[i]->setObjectName(QStringLiteral("pickClaimantAction%1").arg(i + 1));
        m_pickActions[i]->setVisible(false);
        connect(m_pickActions[i], &QAction::triggered, this, [this, i] { pickClaimant(i); });
    }
    connect(m_importAction, &QAction::triggered, this, &ProjectsViewWidget::importProject);
    connect(m_deleteAction, &QAction::triggered, this, &ProjectsViewWidget::deleteProjects);
    connect(m_loginAction, &QAction::triggered, this, &ProjectsViewWidget::authenticateNode);
    connect(m_webAction, &QAction::triggered, this, &ProjectsViewWidget::openWebInterface);
    createWidgets();
    // The tool bar shows in the window before the page is first polished.
    retranslate();
}

ProjectsViewWidget::~ProjectsViewWidget()
{
    // QWidget's destructor still moves the focus (it deactivates the page
    // shown as a window of its own); the handler reads this page.
    m_focusWatch.stop();
    // The table goes with QWidget's destructor, its header telling of its
    // geometry on the way: nothing of it reaches this page any more.
    if (m_table) {
        m_table->horizontalHeader()->disconnect(this);
        m_table->viewport()->removeEventFilter(this);
    }
    NotificationController::removeObserver(m_observerKey);
    for (const QMetaObject::Connection &connection : std::as_const(m_nodeConnections))
        disconnect(connection);
    delete m_toolbar;
    delete m_management;
}

void ProjectsViewWidget::createWidgets()
{
    m_management = new ProjectManagementWidget(m_projectModel);
    m_manageAction = new Talvik::PopoverWidgetAction(m_management, this);
    m_manageAction->setObjectName(QStringLiteral("manageProjectsAction"));
    m_manageAction->setEnabled(false);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (m_manageAction->isEnabled())
            m_manageAction->showPopoverForWidget(m_toolbar->widgetForAction(m_manageAction));
    });

    m_statusIcon = new QLabel;
    m_statusIcon->setObjectName(QStringLiteral("statusIconLabel"));
    m_statusIcon->setSizePolicy(m_noIconPolicy);
    m_statusIcon->hide();
    m_statusText = new Talvik::ElidedLabel;
    m_statusText->setObjectName(QStringLiteral("statusTextLabel"));
    m_statusText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *statusLine = new QHBoxLayout;
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->addWidget(m_statusIcon);
    statusLine->addWidget(m_statusText, 1);
    m_observerKey = NotificationController::addObserver(
        [this](const NotificationId &id, NotificationController::SignalType, void *) { onNotification(id); });

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_controllerModel);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("controllerTable"));
    m_table->setHorizontalHeader(new TwoLineHeaderView(Qt::Horizontal, m_table));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setItemDelegate(new ControllerDelegate(m_table));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A list of records: the arrow keys walk its cells, Tab and Shift+Tab
    // leave it for the page's other controls, as they leave any list.
    m_table->setTabKeyNavigation(false);
    // F1 to F4 are the window's page keys wherever the focus is; the
    // platform's edit key (F2 here) must not also mean "edit this cell".
    // Return (below) and a double-click edit.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectsViewWidget::onSelectionChanged);
    // A selected row's controller comes online, asks for a login or is
    // logged in while the selection stays: what the actions offer follows.
    connect(m_proxy, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                const QItemSelectionModel *selection = m_table->selectionModel();
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    if (selection->rowIntersectsSelection(row)) {
                        onSelectionChanged();
                        return;
                    }
                }
            });
    // Rows that come later (a project's controllers, a renamed project)
    // bring texts the columns were not fitted to.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &ProjectsViewWidget::fitColumns);
    // So do the status texts that come and go (a claim, a contest, a lost
    // login): fitted once per turn of the event loop.
    connect(m_proxy, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.column() <= ControllerModel::LocationDataColumn &&
                    bottomRight.column() >= ControllerModel::OnlineColumn)
                    queueFitColumns();
            });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &ProjectsViewWidget::fitColumns);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionResized, this, &ProjectsViewWidget::saveColumnWidth);
    connect(header, &QHeaderView::sectionResized, this, [this](int logicalIndex) {
        if (!m_restoring)
            m_userSizedColumns.insert(logicalIndex);
    });
    // Titles of another language, and a table given more or less room.
    connect(header, &QHeaderView::geometriesChanged, this, &ProjectsViewWidget::queueFitColumns);
    // The sort arrow moves to another title, which needs its room.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ProjectsViewWidget::queueFitColumns);
    m_table->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ProjectsViewWidget::saveColumnSort);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->verticalHeader()->hide();
    // The Delete key in the table does what Delete Project does; an open
    // address editor keeps the key for its text.
    m_deleteAction->setShortcut(QKeySequence::Delete);
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_table->addAction(m_deleteAction);
    // F2 edits the current cell, as in any table, before the window's
    // shortcut for the same key takes it; so do Return and Enter.
    m_table->installEventFilter(this);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!m_pickActions[0]->isVisible())
            return;
        QMenu menu(m_table);
        menu.addAction(m_pickActions[0]);
        menu.addAction(m_pickActions[1]);
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    // The table reached by Tab shows its current cell, where the focus frame
    // is: scrolled away sideways (the table is wider than a small window),
    // the focus was nowhere to be seen. Once the view has taken the focus,
    // as it picks a current cell of its own when it had none.
    m_focusWatch.start(this, [this](QWidget *, QWidget *now) {
        if (now != m_table || !m_tabbedIn)
            return;
        m_tabbedIn = false;
        if (const QModelIndex current = m_table->currentIndex(); current.isValid())
            m_table->scrollTo(current);
    });

    m_emptyState = new QWidget;
    m_emptyState->setObjectName(QStringLiteral("emptyStateWidget"));
    auto *importButton = new QToolButton;
    importButton->setObjectName(QStringLiteral("importProjectButton"));
    importButton->setAutoRaise(true);
    importButton->setDefaultAction(m_importAction);
    auto *emptyLayout = new QHBoxLayout(m_emptyState);
    emptyLayout->addStretch();
    emptyLayout->addWidget(importButton, 0, Qt::AlignTop);
    emptyLayout->addStretch();

    m_tableContainer = new QWidget;
    m_tableContainer->setObjectName(QStringLiteral("tableContainer"));
    auto *containerLayout = new QVBoxLayout(m_tableContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addLayout(statusLine);
    containerLayout->addWidget(m_table, 1);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_tableContainer, 1);
    pageLayout->addWidget(m_emptyState, 1);
    m_emptyState->hide();

    m_caption = new ActionGroupLabel(QString());
    m_toolbar = new QToolBar;
    m_toolbar->setObjectName(logName + QStringLiteral("ToolBar"));
    m_toolbar->addWidget(m_caption);
    m_toolbar->addAction(m_importAction);
    m_toolbar->addAction(m_deleteAction);
    m_toolbar->addAction(m_manageAction);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_loginAction);
    m_toolbar->addAction(m_webAction);
    m_toolbar->addAction(m_pickActions[0]);
    m_toolbar->addAction(m_pickActions[1]);
    // The application's Sync action joins the bar where the shell places it.
}

QWidget *ProjectsViewWidget::toolbarWidget() const
{
    return m_toolbar;
}

void ProjectsViewWidget::record(const QString &call)
{
    ViewCallLog::record(logName, call);
}

void ProjectsViewWidget::retranslate()
{
    const QString sibling = ProductIdentity::siblingProductName();
    m_importAction->setText(tr("Load %1...").arg(sibling));
    m_importAction->setIconText(tr("Load %1...").arg(sibling));
    m_deleteAction->setText(tr("Delete Project"));
    m_deleteAction->setIconText(tr("Delete"));
    m_loginAction->setText(tr("Login"));
    m_loginAction->setIconText(tr("Login"));
    m_webAction->setText(tr("Web Interface"));
    m_webAction->setIconText(tr("Web Interface"));
    m_manageAction->setText(tr("Manage Projects..."));
    m_manageAction->setIconText(tr("Manage..."));
    Talvik::setActionToolTip(m_manageAction, QKeySequence(Qt::CTRL | Qt::Key_G),
                             tr("Find and edit the %1 projects").arg(sibling));
    m_caption->setText(m_readOnly ? tr("Project - Read Only") : tr("Project"));
    fitColumns();
    if (!m_active)
        return;
    m_projectModel->refreshNames();
    m_controllerModel->refreshNames();
    // The rows stay selected through the new names: what the actions work on
    // is read from them again, so that no action is left enabled over an
    // emptied selection.
    onSelectionChanged();
}

void ProjectsViewWidget::applyHasProjects()
{
    quint32 count = 0;
    try {
        count = Archive::getArrayObjectCount(Kiv::Project::arrayId);
    } catch (const std::exception &error) {
        logLine(LogLevel::Error, "Controllers: counting the projects: %s", error.what());
    }
    m_hasProjects = count != 0;
    m_manageAction->setEnabled(!m_readOnly && m_hasProjects);
    m_table->setColumnHidden(ControllerModel::ReplicationColumn, false);
    m_tableContainer->setVisible(count != 0);
    m_emptyState->setVisible(count == 0);
}

void ProjectsViewWidget::activate(ProgressHandler &progress)
{
    record(QStringLiteral("activate"));
    m_active = true;
    m_projectModel->activateProject();
    m_controllerModel->activateProject(progress);
    applyHasProjects();
    const auto state = viewState();
    restoreColumnState(state.get());
    fitColumns();
    if (m_nodeController) {
        m_nodeConnections = {
            connect(m_nodeController, &NodeController::nodeFound, this, &ProjectsViewWidget::updateActions),
            connect(m_nodeController, &NodeController::nodeLost, this, &ProjectsViewWidget::updateActions),
            connect(m_nodeController, &NodeController::nodeConfigChanged, this, &ProjectsViewWidget::updatePickActions),
        };
    }
}

void ProjectsViewWidget::deactivate()
{
    record(QStringLiteral("deactivate"));
    m_active = false;
    m_hasProjects = false;
    m_manageAction->setEnabled(false);
    m_projectModel->deactivateProject();
    m_controllerModel->deactivateProject();
    m_selectedKeys.clear();
    m_selectedProjects.reset();
    m_selectedRows = 0;
    m_rowsNeedingLogin = 0;
    for (const QMetaObject::Connection &connection : std::as_const(m_nodeConnections))
        disconnect(connection);
    m_nodeConnections.clear();
}

void ProjectsViewWidget::setAccessLevel(int level)
{
    record(QStringLiteral("setAccessLevel(%1)").arg(level));
    m_accessLevel = level;
    // Only a level that may import projects edits them; every other one,
    // nobody logged in included, reads.
    m_readOnly = !EditAccess::mayEdit(level, EditAccess::ProjectArea);
    m_controllerModel->setReadOnly(m_readOnly);
    m_table->setSelectionMode(m_readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    if (m_readOnly)
        m_table->clearSelection();
    updateActions();
    retranslate();
}

void ProjectsViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(QStringLiteral("onProjectsArrayChanged(+%1 ~%2 -%3)")
               .arg(change.added().size())
               .arg(change.modified().size())
               .arg(change.removed().size()));
    if (!m_active)
        return;
    m_projectModel->onProjectArrayChanged(change);
    m_controllerModel->onProjectArrayChanged(change);
    applyHasProjects();
    fitColumns();
}

void ProjectsViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(QStringLiteral("onUiStateChanged(%1,%2)").arg(change.arrayId).arg(change.objectId));
    if (change.arrayId != Kiv::ProjectViewState::arrayId || change.objectId != Kiv::ProjectViewState::objectId)
        return;
    const Archive::ConstObjectPtr<Kiv::ProjectViewState> state(change.newObject);
    restoreColumnState(state.get());
}

void ProjectsViewWidget::queueFitColumns()
{
    if (std::exchange(m_fitQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            fitColumns();
        },
        Qt::QueuedConnection);
}

void ProjectsViewWidget::fitColumns()
{
    // Each column as wide as its title (set on two lines) and its widest
    // cell. Where the table is narrower than all of them, the widest columns
    // (a long project name, the last load's date) give up their room first,
    // never below their titles: the columns stay in view, and a cut cell
    // tells its whole text in its tool tip.
    QHeaderView *header = m_table->horizontalHeader();
    const auto state = m_active ? viewState() : Archive::ConstObjectPtr<Kiv::ProjectViewState>();
    const int room = m_table->isVisible() ? m_table->viewport()->width() : 1024;
    struct Fit
    {
        int column;
        int least;
        int wanted;
    };
    std::vector<Fit> fits;
    int kept = 0;
    auto *titles = static_cast<TwoLineHeaderView *>(header);
    const bool restoring = std::exchange(m_restoring, true);
    // Titles on two lines, on three where the page lacks the room for two.
    for (const int lines : {2, 3}) {
        titles->setLines(lines);
        fits.clear();
        kept = 0;
        int least = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int id = columnId(column);
            if (m_userSizedColumns.count(column) || (id != 0 && state && state->getColumnWidth(quint16(id)) >= 0)) {
                kept += header->sectionSize(column);
                continue;
            }
            const int title = header->sectionSizeHint(column);
            const int cells = static_cast<QAbstractItemView *>(m_table)->sizeHintForColumn(column);
            fits.push_back({column, title, std::max(title, cells)});
            least += title;
        }
        if (kept + least <= room)
            break;
    }
    // The largest width W that no column needs to exceed so that all fit:
    // each column takes min(wanted, max(least, W)).
    const auto total = [&](int cap) {
        int sum = kept;
        for (const Fit &fit : fits)
            sum += std::min(fit.wanted, std::max(fit.least, cap));
        return sum;
    };
    int cap = 0;
    for (const Fit &fit : fits)
        cap = std::max(cap, fit.wanted);
    if (total(cap) > room) {
        int low = 0;
        int high = cap;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (total(middle) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        cap = low;
    }
    for (const Fit &fit : fits) {
        const int width = std::min(fit.wanted, std::max(fit.least, cap));
        if (header->sectionSize(fit.column) != width)
            header->resizeSection(fit.column, width);
    }
    m_restoring = restoring;
}

void ProjectsViewWidget::restoreColumnState(const Kiv::ProjectViewState *state)
{
    if (!state || m_saving)
        return;
    m_restoring = true;
    QHeaderView *header = m_table->horizontalHeader();
    const int dpi = Talvik::screenDpi();
    for (const auto &[id, column] : rememberedColumns) {
        const qint32 width = state->getColumnWidth(quint16(id));
        if (width >= 0)
            header->resizeSection(column, int(double(dpi) * width / 72));
        if (state->getSortColumn() == id)
            header->setSortIndicator(column, state->getSortOrder() ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    m_restoring = false;
}

void ProjectsViewWidget::saveColumnWidth(int logicalIndex, int, int newSize)
{
    const int id = columnId(logicalIndex);
    if (m_restoring || !m_active || id == 0)
        return;
    const qint32 points = qint32(newSize * 72 / Talvik::screenDpi());
    const auto state = viewState();
    if (state && state->getColumnWidth(quint16(id)) == points)
        return;
    m_saving = true;
    Archive::runTransaction([&] {
        Archive::ObjectPtr edited =
            Archive::editObject(Kiv::ProjectViewState::arrayId, Kiv::ProjectViewState::objectId);
        if (auto *record = edited.as<Kiv::ProjectViewState>())
            record->setColumnWidth(quint16(id), points);
    });
    m_saving = false;
}

void ProjectsViewWidget::saveColumnSort(int logicalIndex, Qt::SortOrder order)
{
    const int id = columnId(logicalIndex);
    if (m_restoring || !m_active || id == 0)
        return;
    const bool descending = order == Qt::DescendingOrder;
    const auto state = viewState();
    if (state && state->getSortColumn() == id && state->getSortOrder() == descending)
        return;
    m_saving = true;
    Archive::runTransaction([&] {
        Archive::ObjectPtr edited =
            Archive::editObject(Kiv::ProjectViewState::arrayId, Kiv::ProjectViewState::objectId);
        if (auto *record = edited.as<Kiv::ProjectViewState>()) {
            record->setSortColumn(quint16(id));
            record->setSortOrder(descending);
        }
    });
    m_saving = false;
}

void ProjectsViewWidget::onSelectionChanged()
{
    m_selectedKeys.clear();
    m_selectedProjects.reset();
    m_rowsNeedingLogin = 0;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    m_selectedRows = int(rows.size());
    for (const QModelIndex &row : rows) {
        const QString serial = row.data(ControllerModel::SerialRole).toString();
        if (!serial.isEmpty())
            m_selectedKeys.insert(NodeKey(row.data(ControllerModel::TypeRole).value<NodeKey::TypeVariant>(), serial));
        const uint projectId = row.data(ControllerModel::ProjectIdRole).toUInt();
        if (projectId < m_selectedProjects.size())
            m_selectedProjects.set(projectId);
        if (!row.data(ControllerModel::NoLoginNeededRole).toBool())
            ++m_rowsNeedingLogin;
    }
    updateActions();
}

QUrl ProjectsViewWidget::webPageUrl(const NodeInfo &info)
{
    QUrl url;
    if (info.webPort != 0) {
        url.setScheme(QStringLiteral("http"));
        url.setPort(info.webPort);
    } else if (info.secureWebPort != 0) {
        url.setScheme(QStringLiteral("https"));
        url.setPort(info.secureWebPort);
    } else {
        return {};
    }
    const QString ip = Net::plainAddress(info.sourceAddress.ip()).toString();
    url.setHost(info.has(NodeInfo::Direct) && !info.host.isEmpty() ? info.host : ip);
    url.setPath(QStringLiteral("/default/"));
    return url;
}

void ProjectsViewWidget::updateActions()
{
    const bool editable = !m_readOnly;
    const int keys = int(m_selectedKeys.size());
    // Without a project the popover would list nothing.
    m_manageAction->setEnabled(editable && m_hasProjects);
    m_importAction->setEnabled(editable);
    m_deleteAction->setEnabled(editable && m_selectedRows > 0);
    m_loginAction->setEnabled(editable && keys == 1 && m_rowsNeedingLogin == 1);
    bool web = false;
    if (editable && keys == 1 && m_nodeController) {
        const NodeInfo info = m_nodeController->getNodeInfo(*m_selectedKeys.begin());
        const bool reachable = !info.sourceAddress.ip().isNull() || !info.aerwynTexts[0].isNull();
        web = reachable && (info.webPort != 0 || info.secureWebPort != 0);
    }
    m_webAction->setEnabled(web);
    updatePickActions();
}

void ProjectsViewWidget::updatePickActions()
{
    std::optional<NodeController::Claimants> claimants;
    if (!m_readOnly && m_selectedKeys.size() == 1 && m_nodeController)
        claimants = m_nodeController->contestedClaimants(*m_selectedKeys.begin());
    const QHostAddress addresses[2] = {claimants ? claimants->first : QHostAddress(),
                                       claimants ? claimants->second : QHostAddress()};
    for (int i = 0; i < 2; ++i) {
        m_pickActions[i]->setData(addresses[i].toString());
        m_pickActions[i]->setText(tr("Use the Device at %1").arg(addresses[i].toString()));
        m_pickActions[i]->setIconText(tr("Use %1").arg(addresses[i].toString()));
        m_pickActions[i]->setVisible(claimants.has_value());
    }
}

void ProjectsViewWidget::pickClaimant(int which)
{
    if (m_readOnly || m_selectedKeys.size() != 1 || !m_nodeController)
        return;
    const NodeKey key = *m_selectedKeys.begin();
    if (!m_nodeController->pickClaimant(key, QHostAddress(m_pickActions[which]->data().toString())))
        return;
    logLine(LogLevel::Notice, "Controllers: the user picked %s for %s",
            qPrintable(m_pickActions[which]->data().toString()), qPrintable(key.getSerial()));
    updatePickActions();
}

void ProjectsViewWidget::importProject()
{
    if (m_readOnly)
        return;
    QString path;
    if (m_selectedProjects.count() == 1) {
        const auto project = Archive::getConstObject<Kiv::Project>(quint32(m_selectedProjects.find_first()));
        if (project)
            path = project->getPath();
    }
    pushChecked<ImportForvaneProjectsCommand>(metaDataSource(), path);
}

void ProjectsViewWidget::deleteProjects()
{
    if (m_readOnly || m_selectedProjects.none())
        return;
    pushChecked<DeleteForvaneProjectsCommand>(toBitSet(m_selectedProjects));
}

void ProjectsViewWidget::authenticateNode()
{
    if (m_selectedKeys.size() != 1)
        return;
    if (!m_loginWidget) {
        m_loginWidget = new NodeLoginWidget(m_nodeController, this);
        m_loginWidget->setObjectName(QStringLiteral("nodeLoginWidget"));
        m_loginWidget->setLoginHandler(
            [this](const NodeKey &key, const QString &user, const QString &password) { onLogin(key, user, password); });
        // The overlay hides with the focus in it, which would then go on to
        // whatever follows in the window; the user goes on in the table.
        connect(m_loginWidget, &NodeLoginWidget::accepted, this, &ProjectsViewWidget::focusTable);
        connect(m_loginWidget, &NodeLoginWidget::rejected, this, &ProjectsViewWidget::focusTable);
    }
    m_loginWidget->setNode(*m_selectedKeys.begin());
    m_loginWidget->show();
    m_loginWidget->raise();
}

void ProjectsViewWidget::onLogin(const NodeKey &key, const QString &user, const QString &password)
{
    onSelectionChanged();
    const bool stored = Archive::runTransaction([&] {
        Archive::ObjectPtr edited = Archive::editObject(Kiv::PasswordStore::arrayId, Kiv::PasswordStore::objectId);
        if (auto *store = edited.as<Kiv::PasswordStore>())
            store->setCredentials(key, user, password);
    });
    if (!stored)
        logLine(LogLevel::Error, "Controllers: the login to %s could not be remembered", qPrintable(key.getSerial()));
}

void ProjectsViewWidget::focusTable()
{
    if (m_table->isVisible())
        m_table->setFocus(Qt::OtherFocusReason);
}

bool ProjectsViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize)
        queueFitColumns();
    if (watched == m_table && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        m_tabbedIn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    }
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return Talvik::TranslatableWidget<QWidget>::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QModelIndex current = m_table->currentIndex();
    const bool editable = current.isValid() && (current.flags() & Qt::ItemIsEditable);
    // The view only reports Return as an activation, which nothing here
    // takes; the keypad's Enter comes with its modifier.
    const bool enter = (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
                       (key->key() == Qt::Key_Enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    if (enter && editable) {
        // The Return that commits a typed address comes on to the table
        // while its editor is still open (it closes from a queued call): it
        // is the editor's, and must not open the editor again.
        if (!m_table->indexWidget(current))
            m_table->edit(current);
        return true;
    }
    return Talvik::TranslatableWidget<QWidget>::eventFilter(watched, event);
}

void ProjectsViewWidget::openWebInterface()
{
    if (m_selectedKeys.empty() || !m_nodeController)
        return;
    const QUrl url = webPageUrl(m_nodeController->getNodeInfo(*m_selectedKeys.begin()));
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

void ProjectsViewWidget::onNotification(const QUuid &id)
{
    if (id != ControllerModel::controllerCountNotificationId())
        return;
    const std::shared_ptr<Notification> notification = NotificationController::getNotification(id);
    if (!notification) {
        m_statusIcon->setSizePolicy(m_noIconPolicy);
        m_statusIcon->hide();
        m_statusText->clear();
        return;
    }
    QIcon icon = notification->icon;
    if (icon.isNull())
        icon = NotificationController::levelIcon(notification->level);
    if (icon.isNull()) {
        m_statusIcon->setSizePolicy(m_noIconPolicy);
        m_statusIcon->hide();
    } else {
        m_statusIcon->setPixmap(icon.pixmap(22, 22));
        m_statusIcon->setSizePolicy(m_iconPolicy);
        m_statusIcon->show();
    }
    m_statusText->setText(notification->text());
}
