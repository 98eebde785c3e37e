/*
 * Shows the outputs of the archive's projects as a tree, marks where they are placed, and lets the
 * user place, remove, restack and drag them. rebuild() fills the model, and the change handlers
 * then keep it in step with the archive. m_placements maps an instance id to its output row and
 * panorama; refreshCheckState() turns that map into the usage marks that the filter and the drag
 * code read. Edits leave as undoable commands, and the tree follows once the archive reports the
 * change. The map holds raw row pointers, so code that deletes rows has to drop their entries too.
 */
#include "panorama_views/project_contents_widget.h"

#include "edit_commands/content_instance_commands.h"
#include "edit_commands/panorama_size_commands.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/pixel_matrix.h"
#include "kiv/content_instance.h"
#include "kiv/display_names.h"
#include "kiv/panorama.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/view_states.h"
#include "panorama_views/output_placement.h"
#include "panorama_views/panorama_actions.h"
#include "record_kit/enum_names.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/input/search_field.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>

#include <algorithm>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString projectContentMimeType = QStringLiteral("application/x-com-quentacontrols-projectcontentdata");
// Stored as the content target of project, group and controller rows. It lies outside the targets
// 0 to 7 that buildChildren() tries on a composition, and outputRowFor() gives no row to an
// instance that carries it.
constexpr quint8 notAnOutput = 254;

// Takes over a command made with new: when the precheck fails the command is deleted here and does
// not reach the undo controller. Callers must therefore not touch the pointer afterwards.
bool pushChecked(ArchiveCommand *command)
{
    if (!command->precheck()) {
        delete command;
        return false;
    }
    UndoController::instance()->push(command);
    return true;
}

int kindOf(const QModelIndex &index)
{
    return index.data(ProjectContentsWidget::RowKindRole).toInt();
}

// The project row above an output row.
QModelIndex projectRowOf(const QModelIndex &index)
{
    // A project row is its own result, since it has no parent. Only parent() is used, so the walk
    // works on source and filter indexes alike, and an invalid index comes back invalid.
    QModelIndex row = index;
    while (row.parent().isValid())
        row = row.parent();
    return row;
}

// Builds a row that starts unmarked. The id means a project, matrix, controller or composition
// depending on the kind, so it identifies a row only together with the kind and, for composition
// outputs, the target. Only the two output kinds stay draggable.
QStandardItem *makeRow(const QString &text, int kind, int target, quint32 id)
{
    auto *row = new QStandardItem(text);
    row->setEditable(false);
    row->setData(kind, ProjectContentsWidget::RowKindRole);
    row->setData(target, ProjectContentsWidget::ContentTargetRole);
    row->setData(id, ProjectContentsWidget::IdRole);
    row->setData(QVariant::fromValue(ProjectContentsWidget::NoPanorama), ProjectContentsWidget::TargetUsageRole);
    row->setData(QIcon(), Qt::DecorationRole);
    if (kind != ProjectContentsWidget::PixelMatrixRow && kind != ProjectContentsWidget::CompositionOutputRow)
        row->setDragEnabled(false);
    return row;
}

// Used both when the rows are built and when they are renamed after a language switch, so that the
// two paths give the same wording.
QString outputText(quint32 compositionId, quint8 target, qint32 databaseId)
{
    return getCompositionDisplayName(qint32(compositionId), true, nullptr, quint32(databaseId)) +
           QStringLiteral(" - ") + contentTargetName(qint8(target));
}

ProjectContentsWidget::TargetUsage usageOf(const QStandardItem *row)
{
    return row->data(ProjectContentsWidget::TargetUsageRole).value<ProjectContentsWidget::TargetUsage>();
}

} // namespace

// ---- the models and the view ----

QStringList ProjectContentsItemModel::mimeTypes() const
{
    return {projectContentMimeType};
}

// Packs one output for a drag, or returns null when the selection cannot be dragged: several rows,
// a row that is no output, or an output already on the current panorama. The filter model maps its
// indexes to the source before calling this, so the roles are read from the source rows.
QMimeData *ProjectContentsItemModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.size() != 1)
        return nullptr;
    const QModelIndex index = indexes.front();
    const int target = index.data(ProjectContentsWidget::ContentTargetRole).toInt();
    const int kind = kindOf(index);
    if (target == notAnOutput ||
        (kind != ProjectContentsWidget::PixelMatrixRow && kind != ProjectContentsWidget::CompositionOutputRow))
        return nullptr;
    if (usedOnCurrentPanorama && usedOnCurrentPanorama(index))
        return nullptr;
    const qint32 projectId = qint32(projectRowOf(index).data(ProjectContentsWidget::IdRole).toUInt());
    const quint32 outputId = index.data(ProjectContentsWidget::IdRole).toUInt();
    const qint64 size = ProjectContentsWidget::getOutputSize(projectId, outputId, quint8(target));
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // A reader must take five qint32 values in this order: project, content target, width, height,
    // output id. The packed size is split here, with the width in the low half and the height in
    // the high half.
    out << projectId << qint32(target) << qint32(size & 0xffffffff) << qint32(size >> 32) << qint32(outputId);
    auto *data = new QMimeData;
    data->setData(projectContentMimeType, payload);
    return data;
}

// The filter must be rerun by hand because the flag is no part of the base class's filter
// settings.
void ProjectContentsFilterModel::setHideUnusedRows(bool hide)
{
    m_hideUnused = hide;
    invalidateFilter();
}

// Keeps a row when it matches itself or when some descendant does, so the path down to a match
// stays visible. The reverse does not hold: a matching controller does not bring in outputs that
// fail the test. With the pattern "Wall", an output named "1: Wall - Secondary" keeps its
// controller, group and project, while a sibling without "Wall" goes.
bool ProjectContentsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString pattern = filterRegularExpression().pattern();
    // With no pattern and no hiding there is nothing to test, so the descent through the children
    // is skipped.
    if (pattern.isEmpty() && !m_hideUnused)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    const QModelIndex index = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    if (!index.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    for (int child = 0; child < sourceModel()->rowCount(index); ++child) {
        if (filterAcceptsRow(child, index))
            return true;
    }
    const QRegularExpression expression = filterRegularExpression();
    // An invalid expression counts as a match, so a half-typed pattern such as "(" leaves the tree
    // as it was instead of emptying it.
    const bool textMatches = !expression.isValid() || expression.match(index.data().toString()).hasMatch();
    if (!m_hideUnused)
        return textMatches;
    // Hiding keeps rows marked for the current panorama only; an output used solely on other
    // panoramas is hidden as well. Parents carry marks too, because mark() climbs to the project
    // row.
    const auto usage = index.data(ProjectContentsWidget::TargetUsageRole).value<ProjectContentsWidget::TargetUsage>();
    return textMatches &&
           (usage == ProjectContentsWidget::CurrentPanorama || usage == ProjectContentsWidget::CurrentAndOtherPanorama);
}

ProjectContentsItemView::ProjectContentsItemView(QWidget *parent) : QTreeView(parent)
{
    connect(this, &QTreeView::expanded, this, &ProjectContentsItemView::onExpanded);
}

// A row's name is never cut short ("1: Wall - P..."): names that tell the
// outputs of one server apart differ at their ends. The column is as wide
// as the widest row shown, filling the panel where that is narrower and
// scrolling sideways where the panel is narrower than the names.
void ProjectContentsItemView::updateGeometries()
{
    if (!m_fittingColumn && model()) {
        // Changing the header's minimum section size can lead back into updateGeometries(). The
        // flag makes such a nested call skip the fitting and go straight to the base class, which
        // ends the recursion.
        m_fittingColumn = true;
        // sizeHintForColumn() can return -1, which must not reach the header as a width.
        const int widest = std::max(sizeHintForColumn(0), 0);
        if (header()->minimumSectionSize() != widest)
            header()->setMinimumSectionSize(widest);
        m_fittingColumn = false;
    }
    QTreeView::updateGeometries();
}

// A row's text or mark changes without any row coming or going (a language
// switch renames the outputs, placing one adds its mark): the column is
// fitted again, once for a burst of changes.
void ProjectContentsItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    static const QList<int> sizing{Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole, Qt::SizeHintRole};
    // An empty role list means that anything may have changed, so it counts as a size change. A
    // change of the usage role alone needs no new layout, as it is not drawn.
    const bool resizes =
        roles.isEmpty() || std::any_of(roles.begin(), roles.end(), [](int role) { return sizing.contains(role); });
    if (resizes)
        scheduleDelayedItemsLayout();
}

// Where the panel is narrower than a name, the part scrolled out of sight is
// told by the row's tool tip.
bool ProjectContentsItemView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    // A row with a tool tip of its own keeps it; only rows without one get the full name.
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return QTreeView::viewportEvent(event);
    const QRect row = visualRect(index);
    // The rectangle the whole name would need, starting where the row's content starts. With a
    // start at x = 60 and a hint 180 wide it reaches to 240, so in a viewport 200 wide the tip is
    // shown.
    const QRect needed(row.topLeft(), QSize(sizeHintForIndex(index).width(), row.height()));
    if (viewport()->rect().contains(needed)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), row);
    return true;
}

// Opens branches that offer no choice, so that the user need not click through them. expand()
// emits expanded() again for a row that was closed, which carries the opening further down. A
// project with one group holding one controller thus opens down to the outputs with a single
// click.
void ProjectContentsItemView::onExpanded(const QModelIndex &index)
{
    for (int row = 0; row < model()->rowCount(index); ++row) {
        const QModelIndex child = model()->index(row, 0, index);
        if (model()->rowCount(child) == 1)
            expand(child);
    }
    if (model()->rowCount(index) == 1)
        expand(model()->index(0, 0, index));
}

// Replaces the base class's drag so that nothing starts when the model refuses the selection. The
// tree has one column, so one selected row yields the one index that mimeData() asks for.
void ProjectContentsItemView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = model()->mimeData(selectedIndexes());
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions);
}

// ---- the panel ----

ProjectContentsWidget::ProjectContentsWidget(Kiv::MediaMetaDataSource &metaData, QWidget *parent)
    : QWidget(parent), m_metaData(metaData)
{
    setObjectName(QStringLiteral("projectContents"));
    setMinimumWidth(200);
    PanoramaActions::ensureResources();
    // NoPanorama has no entry here; setUsage() gives such rows an empty icon instead.
    m_icons[CurrentPanorama] = QIcon(QStringLiteral("qnta:/icons/project_content_one.svg"));
    m_icons[OtherPanorama] = QIcon(QStringLiteral("qnta:/icons/project_content_one_other.svg"));
    m_icons[CurrentAndOtherPanorama] = QIcon(QStringLiteral("qnta:/icons/project_content_multiple.svg"));
    m_icons[MultipleOtherPanorama] = QIcon(QStringLiteral("qnta:/icons/project_content_multiple_other.svg"));

    m_addAction = new QAction(QIcon(QStringLiteral("qnta:/icons/add.svg")), QString(), this);
    m_addAction->setEnabled(false);
    m_expandAllAction = new QAction(QIcon(QStringLiteral("qnta:/icons/expand_all.svg")), QString(), this);
    m_expandGroupsAction = new QAction(QIcon(QStringLiteral("qnta:/icons/expand_groups.svg")), QString(), this);
    m_collapseAllAction = new QAction(QIcon(QStringLiteral("qnta:/icons/collapse_all.svg")), QString(), this);
    m_hideUnusedAction = new QAction(QIcon(QStringLiteral("qnta:/icons/hide_unused_rows.svg")), QString(), this);
    m_hideUnusedAction->setCheckable(true);
    QAction *removeAction = PanoramaActions::removeFromPanorama();
    removeAction->setIcon(QIcon(QStringLiteral("qnta:/icons/remove.svg")));

    m_model = new ProjectContentsItemModel(this);
    // The model knows nothing of panoramas, so it asks the panel through this callback whether an
    // output may still be dragged.
    m_model->usedOnCurrentPanorama = [this](const QModelIndex &index) { return isUsedOnCurrentPanorama(index); };
    m_filter = new ProjectContentsFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setFilterKeyColumn(0);
    // filterAcceptsRow() descends into the children itself, so Qt's own recursive filtering stays
    // off.
    m_filter->setRecursiveFilteringEnabled(false);
    // The selection lives on the filter model, not on the source. Indexes taken from it must be
    // mapped to the source before they are compared with rows in m_placements, and mapped back
    // before selecting.
    m_selection = new QItemSelectionModel(m_filter, this);

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new QHBoxLayout(buttons);
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    buttonLayout->setContentsMargins(spacing, 0, spacing, 0);
    buttonLayout->addStretch();
    const std::pair<const char *, QAction *> tools[] = {
        {"addToPanoramaButton", m_addAction},       {"removeFromPanoramaButton", removeAction},
        {"expandAllButton", m_expandAllAction},     {"expandGroupsButton", m_expandGroupsAction},
        {"collapseAllButton", m_collapseAllAction}, {"hideUnusedRowsButton", m_hideUnusedAction}};
    for (const auto &[name, action] : tools) {
        auto *button = new QToolButton(buttons);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();

    m_search = new Talvik::SearchField(this);
    // The typed text is a pattern ("^Wall", "Facade|Front"); the model keeps
    // its case-insensitive option with each new pattern, and a pattern that
    // is not (yet) valid hides nothing.
    connect(m_search, &QLineEdit::textChanged, m_filter,
            qOverload<const QString &>(&QSortFilterProxyModel::setFilterRegularExpression));

    m_view = new ProjectContentsItemView(this);
    m_view->setModel(m_filter);
    // This must follow setModel(), which gives the view a new selection model of its own and would
    // replace this one.
    m_view->setSelectionModel(m_selection);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setHeaderHidden(true);
    // An output's row stands four levels in (project, "Controllers", its
    // server): at the style's indentation of 20 pixels a level, "1: Wall -
    // Secondary" with its mark ended past the panel's least width of 200.
    // The branch arrows need no more than 12.
    m_view->setIndentation(std::min(m_view->indentation(), 12));
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDropIndicatorShown(false);
    m_view->setExpandsOnDoubleClick(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);

    connect(m_addAction, &QAction::triggered, this, &ProjectContentsWidget::addToPanorama);
    connect(m_expandAllAction, &QAction::triggered, m_view, &QTreeView::expandAll);
    connect(m_expandGroupsAction, &QAction::triggered, this, &ProjectContentsWidget::expandGroups);
    connect(m_collapseAllAction, &QAction::triggered, m_view, &QTreeView::collapseAll);
    connect(m_hideUnusedAction, &QAction::toggled, this, &ProjectContentsWidget::setHideUnusedRows);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ProjectContentsWidget::onSelectionChanged);
    // The actions were made with empty texts; this call gives them their first ones.
    retranslate();
}

ProjectContentsWidget::~ProjectContentsWidget() = default;

// Applies the interface language to the actions and to the rows already in the tree. Rows are
// renamed in place and not rebuilt, so the pointers in m_placements, the selection and the
// expanded branches survive. The blocker silences only this panel's own signals; the view still
// hears of the new texts from the model.
void ProjectContentsWidget::retranslate()
{
    const QSignalBlocker blocker(this);
    const auto set = [](QAction *action, const char *text) {
        action->setText(tr(text));
        action->setToolTip(tr(text));
    };
    set(m_addAction, QT_TR_NOOP("Add to Panorama"));
    set(m_expandAllAction, QT_TR_NOOP("Expand All"));
    set(m_expandGroupsAction, QT_TR_NOOP("Expand Groups"));
    set(m_collapseAllAction, QT_TR_NOOP("Collapse All"));
    set(m_hideUnusedAction, QT_TR_NOOP("Hide Unused Rows"));
    PanoramaActions::retranslate();
    PanoramaActions::removeFromPanorama()->setToolTip(PanoramaActions::removeFromPanorama()->text());
    for (int p = 0; p < m_model->rowCount(); ++p) {
        QStandardItem *project = m_model->item(p);
        for (int g = 0; g < project->rowCount(); ++g) {
            QStandardItem *group = project->child(g);
            group->setText(kindOf(group->index()) == PixelMatricesGroup ? tr("Pixel Matrices") : tr("Controllers"));
        }
        renameOutputs(project);
    }
}

void ProjectContentsWidget::renameOutputs(QStandardItem *projectRow)
{
    // Unnamed matrices and controllers, and the content targets, are named
    // in the interface's language.
    const auto revision = Archive::getConstObject<Kiv::Project>(projectRow->data(IdRole).toUInt());
    if (!revision)
        return;
    // Without a database for the project the names cannot be looked up, so the rows keep their
    // present texts.
    const qint32 database = Kiv::databaseIdForProject(revision->getProjectUuid());
    if (database == -1)
        return;
    const quint32 db = quint32(database);
    for (int g = 0; g < projectRow->rowCount(); ++g) {
        QStandardItem *group = projectRow->child(g);
        for (int r = 0; r < group->rowCount(); ++r) {
            QStandardItem *row = group->child(r);
            const quint32 id = row->data(IdRole).toUInt();
            switch (kindOf(row->index())) {
            case PixelMatrixRow: row->setText(Forvane::pixelMatrixDisplayName(id, nullptr, db)); break;
            case ControllerRow:
                row->setText(Forvane::getControllerDisplayName(id, true, 0, nullptr, db));
                for (int o = 0; o < row->rowCount(); ++o) {
                    QStandardItem *output = row->child(o);
                    output->setText(outputText(output->data(IdRole).toUInt(),
                                               quint8(output->data(ContentTargetRole).toInt()), database));
                }
                break;
            default: break;
            }
        }
    }
}

// Key presses arrive here when the focused child has not handled them, so Backspace in the search
// field still edits the text. Delete and Backspace are consumed even if nothing is removed, for
// instance in read-only mode; other keys stay ignored and travel on to the parent.
bool ProjectContentsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        event->ignore();
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeFromPanorama();
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QWidget::event(event);
}

void ProjectContentsWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    // One output on the current panorama is enough to offer the stacking commands here, whereas
    // updateActions() wants the whole selection placed. A mixed selection works because
    // selectedPlacedInstances() leaves out rows without an instance.
    bool anyUsed = false;
    for (const QModelIndex &index : selectedSourceRows())
        anyUsed = anyUsed || (isOutputRow(index) && isUsedOnCurrentPanorama(index));
    PanoramaActions::sendToFront()->setEnabled(anyUsed);
    PanoramaActions::sendToBack()->setEnabled(anyUsed);
    QMenu menu(this);
    menu.addAction(PanoramaActions::sendToFront());
    menu.addAction(PanoramaActions::sendToBack());
    menu.exec(event->globalPos());
}

// ---- building ----

void ProjectContentsWidget::rebuild()
{
    {
        // Order matters inside this block: instances find their rows by searching the tree, so the
        // projects must be in first. Rows are appended, so the model has to be empty beforehand,
        // as clear() leaves it.
        const QSignalBlocker blocker(this);
        for (Archive::ArrayIterator<Kiv::Project> it(Archive::getArray(Kiv::Project::arrayId)); it.advance();)
            addProject(*it, false);
        if (m_model->rowCount() == 1)
            m_view->expandAll();
        // The current panorama must be known before refreshCheckState() runs below, since it
        // decides between the "current" and "other" marks.
        m_havePanoramas = Archive::getArrayObjectCount(Kiv::Panorama::arrayId) > 0;
        if (const auto state = Archive::getConstObject<Kiv::PanoramaViewState>(Kiv::PanoramaViewState::objectId))
            m_currentPanoramaId = quint32(state->getCurrentTabId());
        for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
                 Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
             it.advance();)
            addContentInstance(*it);
    }
    refreshCheckState();
    updateActions();
}

// Rows and placements go together, because the placements point at the rows that the model
// deletes.
void ProjectContentsWidget::clear()
{
    const QSignalBlocker blocker(this);
    m_model->clear();
    m_currentPanoramaId = Archive::noObjectId;
    m_placements.clear();
}

void ProjectContentsWidget::addProject(const Kiv::Project &project, bool withPlacements)
{
    // QStandardItemModel::clear() drops the columns along with the rows, so the single column is
    // set up again for the first project.
    if (m_model->columnCount() == 0)
        m_model->setColumnCount(1);
    QStandardItem *row = makeRow(project.getName(), ProjectRow, notAnOutput, project.getObjectId());
    m_model->appendRow(row);
    buildChildren(row, project);
    // A project that yields neither matrices nor listed controllers, or whose database is not
    // found, is not shown at all.
    if (!row->hasChildren()) {
        m_model->removeRow(row->row());
        return;
    }
    // Needed when a project is built again after removeProject(), which threw its placements away.
    // rebuild() passes false because it adds the instances of all projects itself in one pass.
    if (withPlacements) {
        for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
                 Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
             it.advance();) {
            if (quint32(it->getProjectId()) == project.getObjectId())
                addContentInstance(*it);
        }
        refreshCheckState();
    }
}

// Puts the matrices group first and the controllers group last, and leaves out a group that would
// be empty. outputRowFor() relies on this order when it looks only at the first or the last child.
void ProjectContentsWidget::buildChildren(QStandardItem *projectRow, const Kiv::Project &project)
{
    const qint32 database = Kiv::databaseIdForProject(project.getProjectUuid());
    if (database == -1)
        return;
    const quint32 db = quint32(database);
    Archive::ArrayIterator<Forvane::PixelMatrix> matrices(Archive::getArray(Forvane::PixelMatrix::arrayId, db));
    // The first advance() tests for content and already stands on the first matrix, hence the
    // do-while: a plain loop calling advance() again would skip that matrix.
    if (matrices.advance()) {
        QStandardItem *group = makeRow(tr("Pixel Matrices"), PixelMatricesGroup, notAnOutput, Archive::noObjectId);
        projectRow->appendRow(group);
        do {
            group->appendRow(makeRow(Forvane::pixelMatrixDisplayName(matrices.objectId(), nullptr, db), PixelMatrixRow,
                                     Kiv::PanoramaContentInstance::pixelMatrixTarget, matrices.objectId()));
        } while (matrices.advance());
    }
    Archive::ArrayIterator<Forvane::Controller> controllers(Archive::getArray(Forvane::Controller::arrayId, db));
    if (!controllers.advance())
        return;
    QStandardItem *group = makeRow(tr("Controllers"), ControllersGroup, notAnOutput, Archive::noObjectId);
    projectRow->appendRow(group);
    do {
        const quint8 kind = controllers->getKind();
        // In a do-while, continue jumps to the condition, so advance() still runs and a skipped
        // controller cannot stall the loop.
        if (kind != 4 && kind != 5)
            continue;
        group->appendRow(makeRow(Forvane::getControllerDisplayName(controllers.objectId(), true, 0, nullptr, db),
                                 ControllerRow, notAnOutput, controllers.objectId()));
    } while (controllers.advance());
    // When no controller was accepted the group is taken out again, and the compositions need no
    // look because they could hang under nothing.
    if (!group->hasChildren()) {
        projectRow->removeRow(group->row());
        return;
    }
    for (Archive::ArrayIterator<Forvane::Composition> it(Archive::getArray(Forvane::Composition::arrayId, db));
         it.advance();) {
        // A composition belongs under the controller whose id equals its reference id. One that
        // refers to a controller left out above finds no row and is skipped.
        QStandardItem *controller = nullptr;
        for (int r = 0; r < group->rowCount() && !controller; ++r) {
            if (group->child(r)->data(IdRole).toUInt() == it->getReferenceId())
                controller = group->child(r);
        }
        if (!controller)
            continue;
        // One row per content target the composition really has: with targets 0 and 2 it gives two
        // rows that share the composition id and differ in the target.
        for (quint8 target = 0; target < 8; ++target) {
            if (!it->findContentTarget(target))
                continue;
            controller->appendRow(
                makeRow(outputText(it.objectId(), target, database), CompositionOutputRow, target, it.objectId()));
        }
    }
}

void ProjectContentsWidget::removeProject(quint32 projectId)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem *row = m_model->item(r);
        if (row->data(IdRole).toUInt() != projectId)
            continue;
        // Placements are erased before the row, since projectRowOf() has to walk up from rows that
        // still exist. After removeRow() the pointers would dangle.
        for (auto it = m_placements.begin(); it != m_placements.end();) {
            if (projectRowOf(it->second.row->index()) == row->index())
                it = m_placements.erase(it);
            else
                ++it;
        }
        m_model->removeRow(r);
        return;
    }
}

// Finds the tree row for what an instance shows, or null when its project or output is not listed.
// The target decides which group is searched and whether the matrix id or the composition id is
// compared.
QStandardItem *ProjectContentsWidget::outputRowFor(const Kiv::PanoramaContentInstance &instance) const
{
    const quint8 target = instance.getContentTarget();
    if (target == notAnOutput)
        return nullptr;
    QStandardItem *project = nullptr;
    for (int r = 0; r < m_model->rowCount() && !project; ++r) {
        if (m_model->item(r)->data(IdRole).toInt() == instance.getProjectId())
            project = m_model->item(r);
    }
    if (!project || !project->hasChildren())
        return nullptr;
    if (target == Kiv::PanoramaContentInstance::pixelMatrixTarget) {
        // The matrices group, if there is one, is the first child. In a project with controllers
        // only, child 0 is the controllers group, and the kind check below rejects its rows.
        QStandardItem *group = project->child(0);
        for (int r = 0; r < group->rowCount(); ++r) {
            QStandardItem *row = group->child(r);
            if (kindOf(row->index()) == PixelMatrixRow && row->data(IdRole).toUInt() == instance.getPixelMatrixId())
                return row;
        }
        return nullptr;
    }
    // The controllers group, if there is one, is the last child; a project with matrices only
    // fails the kind check and gives null.
    QStandardItem *group = project->child(project->rowCount() - 1);
    if (kindOf(group->index()) != ControllersGroup)
        return nullptr;
    for (int c = 0; c < group->rowCount(); ++c) {
        QStandardItem *controller = group->child(c);
        for (int r = 0; r < controller->rowCount(); ++r) {
            QStandardItem *row = controller->child(r);
            if (row->data(IdRole).toUInt() == instance.getCompositionId() &&
                row->data(ContentTargetRole).toInt() == target)
                return row;
        }
    }
    return nullptr;
}

// Records the placement but leaves the marks alone, so refreshCheckState() has to follow. An
// instance without a row is not recorded, and a known id is overwritten.
void ProjectContentsWidget::addContentInstance(const Kiv::PanoramaContentInstance &instance)
{
    if (QStandardItem *row = outputRowFor(instance))
        m_placements[instance.getObjectId()] = Placement{row, quint32(instance.getPanoramaId())};
}

void ProjectContentsWidget::removeContentInstance(quint32 instanceId)
{
    if (instanceId != Archive::noObjectId)
        m_placements.erase(instanceId);
}

// ---- usage ----

void ProjectContentsWidget::setUsage(QStandardItem *row, TargetUsage usage)
{
    row->setData(QVariant::fromValue(usage), TargetUsageRole);
    row->setData(usage == NoPanorama ? QIcon() : m_icons[usage], Qt::DecorationRole);
}

// Recomputes the marks from m_placements in two passes: first the whole tree is reset, then each
// output and panorama pair is marked. Starting from nothing is needed because mark() only ever
// raises a mark. Call it after a change of the placements or of the current panorama.
void ProjectContentsWidget::refreshCheckState()
{
    std::vector<QStandardItem *> pending;
    for (int r = 0; r < m_model->rowCount(); ++r)
        pending.push_back(m_model->item(r));
    while (!pending.empty()) {
        QStandardItem *row = pending.back();
        pending.pop_back();
        if (usageOf(row) != NoPanorama)
            setUsage(row, NoPanorama);
        for (int c = 0; c < row->rowCount(); ++c)
            pending.push_back(row->child(c));
    }
    // One mark per output row and panorama, however many instances show it
    // there.
    std::set<std::pair<quint32, QStandardItem *>> marked;
    for (const auto &[id, placement] : m_placements)
        marked.emplace(placement.panoramaId, placement.row);
    for (const auto &[panorama, row] : marked)
        mark(row, panorama, false);
    // The filter reads the marks, and a parent's visibility depends on its descendants, so the
    // filtering is done again for the whole tree.
    m_filter->invalidate();
}

// Adds one panorama to a row's mark and repeats this for each ancestor. Take an output on
// panoramas 2 and 3: with 1 current, the first call sets OtherPanorama, the second
// MultipleOtherPanorama. With 3 current, the second call gives CurrentAndOtherPanorama. The flag
// tells the parents that a row below has just become "multiple".
void ProjectContentsWidget::mark(QStandardItem *row, quint32 panoramaId, bool flag)
{
    while (row) {
        const TargetUsage usage = usageOf(row);
        TargetUsage next = usage;
        if (panoramaId == m_currentPanoramaId) {
            if (usage == NoPanorama)
                next = CurrentPanorama;
            else if (usage == OtherPanorama || usage == MultipleOtherPanorama)
                next = CurrentAndOtherPanorama;
        } else if (usage == NoPanorama) {
            next = OtherPanorama;
        } else if (usage == CurrentPanorama) {
            next = CurrentAndOtherPanorama;
        } else if (usage == OtherPanorama) {
            // A parent goes to "multiple" only together with a row beneath it. Two outputs of one
            // controller, both on panorama 2 alone, reach the controller twice; the second time
            // the flag is false and the controller has children, so it stays at OtherPanorama.
            if (flag || !row->hasChildren()) {
                next = MultipleOtherPanorama;
                flag = true;
            } else {
                flag = false;
            }
        }
        if (next != usage)
            setUsage(row, next);
        row = row->parent();
    }
}

// Reads the mark and not the placements, so the answer is as fresh as the last
// refreshCheckState(). It also works for parent rows, which are marked along with their outputs.
bool ProjectContentsWidget::isUsedOnCurrentPanorama(const QModelIndex &sourceIndex) const
{
    const auto usage = sourceIndex.data(TargetUsageRole).value<TargetUsage>();
    return usage == CurrentPanorama || usage == CurrentAndOtherPanorama;
}

// Expects a source index. One output can be placed several times on a panorama, hence a list;
// instances on other panoramas are left out.
std::vector<quint32> ProjectContentsWidget::instanceIdsForIndex(const QModelIndex &sourceIndex) const
{
    std::vector<quint32> ids;
    const QStandardItem *row = m_model->itemFromIndex(sourceIndex);
    for (const auto &[id, placement] : m_placements) {
        if (placement.row == row && placement.panoramaId == m_currentPanoramaId)
            ids.push_back(id);
    }
    return ids;
}

// Gives a source index, invalid when the instance has no row in the tree.
QModelIndex ProjectContentsWidget::indexForInstanceId(quint32 instanceId) const
{
    const auto found = m_placements.find(instanceId);
    return found == m_placements.end() ? QModelIndex() : found->second.row->index();
}

bool ProjectContentsWidget::isOutputRow(const QModelIndex &sourceIndex) const
{
    const int kind = kindOf(sourceIndex);
    return kind == PixelMatrixRow || kind == CompositionOutputRow;
}

std::vector<QModelIndex> ProjectContentsWidget::selectedSourceRows() const
{
    std::vector<QModelIndex> rows;
    for (const QModelIndex &index : m_selection->selectedRows())
        rows.push_back(m_filter->mapToSource(index));
    return rows;
}

BitSet ProjectContentsWidget::selectedPlacedInstances() const
{
    BitSet ids(5000);
    for (const QModelIndex &index : selectedSourceRows()) {
        if (!isOutputRow(index))
            continue;
        for (const quint32 id : instanceIdsForIndex(index)) {
            // An id that does not fit the set is left out and not written past its end: 4999 is
            // kept, 5000 is not.
            if (id < ids.size())
                ids.set(id);
        }
    }
    return ids;
}

// Adding needs exactly one output that is not on the current panorama; removing and restacking
// need a selection made up entirely of placed outputs. With one placed and one unplaced output
// selected, none of the four actions is enabled. A selected project, group or controller row
// disables them too.
void ProjectContentsWidget::updateActions()
{
    bool placed = false;
    bool unplaced = false;
    bool allOutputs = true;
    const std::vector<QModelIndex> rows = selectedSourceRows();
    for (const QModelIndex &index : rows) {
        if (!isOutputRow(index)) {
            allOutputs = false;
            break;
        }
        if (instanceIdsForIndex(index).empty())
            unplaced = true;
        else
            placed = true;
    }
    const bool editable = !m_readOnly;
    m_addAction->setEnabled(editable && rows.size() == 1 && allOutputs && unplaced);
    const bool onPanorama = editable && !rows.empty() && allOutputs && placed && !unplaced;
    PanoramaActions::removeFromPanorama()->setEnabled(onPanorama);
    PanoramaActions::sendToFront()->setEnabled(onPanorama);
    PanoramaActions::sendToBack()->setEnabled(onPanorama);
}

// ---- edits ----

qint64 ProjectContentsWidget::getOutputSize(qint32 projectId, quint32 outputId, quint8 contentTarget)
{
    // The mask is needed for negative widths, whose sign bits would otherwise overwrite the
    // height.
    const auto pack = [](qint64 width, qint64 height) { return (width & 0xffffffff) | (height << 32); };
    const qint64 none = pack(-1, -1);
    const auto project = Archive::getConstObject<Kiv::Project>(quint32(projectId));
    if (!project)
        return none;
    const qint32 database = Kiv::databaseIdForProject(project->getProjectUuid());
    if (database == -1)
        return none;
    if (contentTarget == Kiv::PanoramaContentInstance::pixelMatrixTarget) {
        const auto matrix = Archive::getConstObject<Forvane::PixelMatrix>(outputId, quint32(database));
        return matrix ? pack(matrix->getSize().width(), matrix->getSize().height()) : none;
    }
    if (contentTarget > 7)
        return none;
    const auto composition = Archive::getConstObject<Forvane::Composition>(outputId, quint32(database));
    const Forvane::ContentTarget *target = composition ? composition->findContentTarget(contentTarget) : nullptr;
    return target ? pack(target->getSize().width(), target->getSize().height()) : none;
}

// Places the selected output at the origin of the current panorama in its own size. The conditions
// are checked again here and not left to the enabled state of the action.
void ProjectContentsWidget::addToPanorama()
{
    if (m_readOnly)
        return;
    // The action is offered for exactly one selected row; that row is what it
    // places, even when the current index has moved elsewhere.
    const std::vector<QModelIndex> selected = selectedSourceRows();
    const QModelIndex index =
        selected.size() == 1 ? selected.front() : m_filter->mapToSource(m_selection->currentIndex());
    if (!index.isValid() || !isOutputRow(index) || isUsedOnCurrentPanorama(index))
        return;
    const quint32 outputId = index.data(IdRole).toUInt();
    const quint8 target = quint8(index.data(ContentTargetRole).toInt());
    const qint32 projectId = qint32(projectRowOf(index).data(IdRole).toUInt());
    const qint64 size = getOutputSize(projectId, outputId, target);
    // The low half is narrowed to int, which turns 0xffffffff back into -1, so an unknown size
    // arrives at the placement check as QSize(-1, -1).
    const QSize outputSize(int(size & 0xffffffff), int(size >> 32));
    if (!PanoramaPlacement::outputCanBePlaced(outputSize, projectId, qint32(outputId), target))
        return;
    pushChecked(new CreatePanoramaContentInstanceCommand(m_metaData, qint32(m_currentPanoramaId), projectId, outputId,
                                                         QPoint(0, 0), outputSize, target));
    // Clearing first makes the following select() a real change, so onSelectionChanged() runs
    // again and can report an instance that has meanwhile been recorded for this row. Selecting an
    // already selected row would emit nothing.
    m_selection->clearSelection();
    const QModelIndex shown = m_filter->mapFromSource(index);
    m_selection->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    updateActions();
}

void ProjectContentsWidget::removeFromPanorama()
{
    if (m_readOnly)
        return;
    // The whole selection goes into one command, so a single undo brings the removed instances
    // back together.
    const BitSet ids = selectedPlacedInstances();
    if (ids.any())
        pushChecked(new DeletePanoramaContentInstancesCommand(m_metaData, ids, qint32(m_currentPanoramaId)));
    updateActions();
}

void ProjectContentsWidget::sendToBack()
{
    const BitSet ids = selectedPlacedInstances();
    if (!m_readOnly && ids.any())
        pushChecked(new SendContentInstanceToBackCommand(ids));
}

void ProjectContentsWidget::sendToFront()
{
    const BitSet ids = selectedPlacedInstances();
    if (!m_readOnly && ids.any())
        pushChecked(new SendContentInstanceToFrontCommand(ids));
}

// ---- selection ----

void ProjectContentsWidget::onSelectionChanged()
{
    BitSet ids(5000);
    if (m_havePanoramas && !m_selectingFromOutside)
        ids = selectedPlacedInstances();
    if (!m_selectingFromOutside)
        emit contentSelectionChanged(m_currentPanoramaId, ids);
    updateActions();
}

void ProjectContentsWidget::setContentSelection(quint32 panoramaId, const BitSet &instanceIds)
{
    // The marks and instance lookups depend on the current panorama, so a switch is completed
    // before anything is selected.
    if (panoramaId != m_currentPanoramaId) {
        m_currentPanoramaId = panoramaId;
        refreshCheckState();
    }
    // Must be set before clearSelection(), which already emits selectionChanged, and stay set
    // until the new selection is in place.
    m_selectingFromOutside = true;
    m_selection->clearSelection();
    QItemSelection selection;
    for (const std::size_t id : BitVector::setBits(instanceIds)) {
        const QModelIndex row = indexForInstanceId(quint32(id));
        if (!row.isValid())
            continue;
        // A row hidden by the search text or by the hide-unused option has no index in the filter
        // model and cannot be selected.
        const QModelIndex shown = m_filter->mapFromSource(row);
        if (!shown.isValid())
            continue;
        // Ranges are gathered first and selected in one go, so the change arrives as one signal.
        // merge() also copes with two instances that share a row.
        selection.merge(QItemSelection(shown, shown), QItemSelectionModel::Select);
        m_view->scrollTo(shown, QAbstractItemView::EnsureVisible);
    }
    m_selection->select(selection,
                        QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    // Called directly because select() emits nothing when the selection stays empty, while the
    // current panorama may have changed.
    updateActions();
    m_selectingFromOutside = false;
}

void ProjectContentsWidget::setCurrentPanorama(quint32 panoramaId)
{
    if (panoramaId == m_currentPanoramaId)
        return;
    // Set before the selection is cleared, so that the signal sent by the clearing already names
    // the new panorama.
    m_currentPanoramaId = panoramaId;
    refreshCheckState();
    m_selection->clearSelection();
}

// ---- archive changes ----

void ProjectContentsWidget::onContentInstanceArrayChanged(
    const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    for (const auto &added : change.added())
        addContentInstance(*added);
    for (const auto &removed : change.removed())
        removeContentInstance(removed->getObjectId());
    // The marks are recomputed once after the additions and removals, not per instance, as each
    // pass walks the whole tree.
    if (!change.added().empty() || !change.removed().empty()) {
        refreshCheckState();
        updateActions();
    }
}

void ProjectContentsWidget::onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    for (const auto &removed : change.removed())
        removeProject(removed->getObjectId());
    for (const auto &added : change.added())
        addProject(*added, false);
    // A modified project is taken out and built anew, as its outputs may differ. It therefore
    // moves to the end of the list, and its placements are collected again, pointing at the new
    // rows.
    for (const auto &[oldRecord, newRecord] : change.modified()) {
        removeProject(oldRecord->getObjectId());
        addProject(*newRecord, true);
    }
    if (m_model->rowCount() == 1)
        m_view->expandAll();
}

void ProjectContentsWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    if (!change.added().empty())
        m_havePanoramas = true;
    // The archive is asked for the count after the additions were handled, so a change that both
    // adds and removes panoramas ends with the right answer.
    if (!change.removed().empty() && Archive::getArrayObjectCount(Kiv::Panorama::arrayId) == 0)
        m_havePanoramas = false;
    updateActions();
}

void ProjectContentsWidget::onViewStateChanged(const Archive::ObjectChangeSignal &change)
{
    const auto state = Archive::ConstObjectPtr<Kiv::PanoramaViewState>(change.newObject);
    // When the change carries no new state, the current panorama is kept.
    if (state)
        setCurrentPanorama(quint32(state->getCurrentTabId()));
}

void ProjectContentsWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // NoSelection stops the user's clicks only; setContentSelection() works on the selection model
    // directly and can still highlight rows in read-only mode.
    m_view->setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    m_view->setDragEnabled(!readOnly);
    updateActions();
}

void ProjectContentsWidget::setHideUnusedRows(bool hide)
{
    m_filter->setHideUnusedRows(hide);
    updateActions();
}

// Opens the project rows so that their groups show. Through onExpanded() a branch with a single
// child opens further, and rows already open deeper down are not closed.
void ProjectContentsWidget::expandGroups()
{
    for (int r = 0; r < m_filter->rowCount(); ++r)
        m_view->expand(m_filter->index(r, 0));
}
