#include "panorama_views/panorama_view_widget.h"

#include "shell_views_kit/location_database.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/panorama_commands.h"
#include "talvik_core/archive/undo_controller.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_library_widget.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/user.h"
#include "kiv/view_states.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_preview_renderer.h"
#include "media_sync/media/media_metadata_provider.h"
#include "panorama_views/new_panorama_widget.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_scene_manager.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"
#include "panorama_views/panorama_list_model.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_properties_widget.h"
#include "panorama_views/panorama_tab_bar_model.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "media_library_views/object_folder_model.h"
#include "talvik_widgets/plan/plan_transform_controller.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/utilities/widget_utilities.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "panorama_views/project_contents_widget.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QScrollArea>
#include <QShortcut>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Lays the splitter's panes out again each time the pane lays itself out.
// A pane whose least width grew with new words ("Nouveau dossier" after "New
// Folder") did not always get the splitter to lay it out again, which left
// its buttons cut until the user dragged the handle.
class PaneLayoutFollower : public QObject
{
public:
    PaneLayoutFollower(QSplitter *splitter, QWidget *pane) : QObject(splitter), m_splitter(splitter)
    {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // After the pane's own layout has taken the request.
        if (event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(
                this, [this] { QCoreApplication::postEvent(m_splitter, new QEvent(QEvent::LayoutRequest)); },
                Qt::QueuedConnection);
        return false;
    }

private:
    QSplitter *m_splitter;
};

// The side column's splitter between the upper panes (the item
// properties, then the preview) and the media library. The library keeps the
// height the user gave it, at least its four rows; everything else goes to
// the properties, at every size of the window. Left to QSplitter, a height
// restored as a weight beside the upper pane's squeezed the properties to a
// row or two, and held the handle at both panes' least heights.
class SideColumnSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

    // The library's least height, measured when the column is laid out:
    // its rows take their height from the fonts and style of that moment.
    void setLibraryLeast(std::function<int()> least, QWidget *library)
    {
        m_libraryLeast = std::move(least);
        library->installEventFilter(this);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSplitter::resizeEvent(event);
        applyLibraryHeight();
    }

    void showEvent(QShowEvent *event) override
    {
        QSplitter::showEvent(event);
        applyLibraryHeight();
    }

    // The library's rows take their height from its width (a grid's cells
    // grow with it), its style and its words: measured after each change.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::LayoutRequest || type == QEvent::Polish ||
            (type == QEvent::Resize && static_cast<QResizeEvent *>(event)->oldSize().width() !=
                                           static_cast<QResizeEvent *>(event)->size().width()))
            QMetaObject::invokeMethod(
                this, [this] { applyLibraryHeight(); }, Qt::QueuedConnection);
        return QSplitter::eventFilter(watched, event);
    }

private:
    void applyLibraryHeight()
    {
        if (count() != 2 || height() <= 0)
            return;
        const int total = height() - handleWidth();
        const int upperLeast = widget(0)->minimumSizeHint().height();
        const int libraryLeast = m_libraryLeast ? m_libraryLeast() : widget(1)->minimumSizeHint().height();
        widget(1)->setMinimumHeight(libraryLeast);
        // The height the user left the library at, or its four rows: what
        // the geometry manager restored or heard from the handle.
        const int wanted = SplitterGeometryManager::instance()->size(this);
        const int library = std::max(libraryLeast, std::min(wanted, total - upperLeast));
        if (sizes().value(1) != library)
            setSizes({total - library, library});
    }

    std::function<int()> m_libraryLeast;
};

} // namespace

PanoramaViewWidget::PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent)
    : OrvelloViewBase(QStringLiteral("panorama"), QT_TRANSLATE_NOOP("QObject", "Panorama"),
                      {Kiv::User::Admin, Kiv::noUsersLevel}, parent),
      m_mediaClipModel(mediaClipModel)
{
    // The base's heading names the page; the tool bar's caption does that
    // here, and the plan needs the room.
    if (auto *heading = findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        heading->hide();
    m_canvas = new PanoramaCanvas(mediaClipModel ? mediaClipModel->metaDataProvider() : nullptr, this);
    // Escape leaves the plan's interaction and selection wherever in the page
    // the focus is.
    m_canvas->setEscapeScope(this);
    setUpPanels(mediaClipModel);
    setUpPanoramaEditing(mediaClipModel);
    m_mediaLibrary = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    m_mediaLibrary->setObjectName(QStringLiteral("panoramaMediaLibrary"));
    m_mediaLibrary->setViewModeSettingsKey(QStringLiteral("Panorama/MediaLibraryViewMode"));

    // The plan takes the room; the selected content's properties, the
    // preview and the media library share the column beside it, each under
    // its title. The three are taller together than the smallest screen the
    // window serves: the properties scroll rather than push the window up.
    // The library's list has room for four rows of clips to begin with, and
    // a handle above its title gives it more or less; the height stays.
    auto *properties = new QScrollArea;
    properties->setObjectName(QStringLiteral("panoramaPropertiesScroll"));
    properties->setFrameShape(QFrame::NoFrame);
    properties->setWidgetResizable(true);
    properties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    properties->setWidget(m_propertiesStack);
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("panoramaSidePanel"));
    // The side column and its two panes stack their parts edge to edge.
    const auto column = [](QWidget *owner) {
        auto *layout = new QVBoxLayout(owner);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return layout;
    };
    auto *sideLayout = column(side);
    m_propertiesTitle = new Tamsel::TamselTabTitle;
    m_previewTitle = new Tamsel::TamselTabTitle;
    m_mediaLibraryTitle = new Tamsel::TamselTabTitle;
    auto *upper = new QWidget;
    auto *upperLayout = column(upper);
    upperLayout->addWidget(m_propertiesTitle);
    upperLayout->addWidget(properties, 1);
    upperLayout->addWidget(m_previewTitle);
    upperLayout->addWidget(m_previewControls);
    auto *lower = new QWidget;
    auto *lowerLayout = column(lower);
    lowerLayout->addWidget(m_mediaLibraryTitle);
    lowerLayout->addWidget(m_mediaLibrary, 1);
    auto *sideSplitter = new SideColumnSplitter(Qt::Vertical);
    m_sideSplitter = sideSplitter;
    m_sideSplitter->setObjectName(QStringLiteral("panoramaSideSplitter"));
    m_sideSplitter->setChildrenCollapsible(false);
    m_sideSplitter->addWidget(upper);
    m_sideSplitter->addWidget(lower);
    m_sideSplitter->setStretchFactor(0, 1);
    m_sideSplitter->setStretchFactor(1, 0);
    sideSplitter->setLibraryLeast(
        [this] {
            // The title's size hint is not its height: the tab bar it
            // draws sets that. Four rows of the list, in the grid too: four
            // rows of its cells took the window past a 768 pixel screen.
            const int title = std::max(m_mediaLibraryTitle->height(), m_mediaLibraryTitle->minimumSizeHint().height());
            return title + m_mediaLibrary->heightForListRows(4);
        },
        m_mediaLibrary);
    // Nothing remembered: the library at its least, the properties the rest.
    SplitterGeometryManager::instance()->addSplitter(m_sideSplitter, 1, QStringLiteral("Panorama/MediaLibraryHeight"),
                                                     0);
    sideLayout->addWidget(m_sideSplitter);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("panoramaSplitter"));
    m_splitter->addWidget(m_canvas);
    m_splitter->addWidget(side);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    new PaneLayoutFollower(m_splitter, side);
    // The column's panes tell the splitter between them first; it tells the
    // column.
    new PaneLayoutFollower(m_sideSplitter, upper);
    new PaneLayoutFollower(m_sideSplitter, lower);
    // As on the left, the right-hand column keeps the width the user gave
    // it and the plan takes the rest.
    SplitterGeometryManager::instance()->addSplitter(m_splitter, 1, QStringLiteral("Panorama/RightSplitterWidth"), 100);
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addWidget(m_splitter, 1);
    m_canvas->setNewPanoramaAction(static_cast<QWidgetAction *>(m_newPanoramaAction));
    setUpToolBarAndShortcuts();
    connect(m_canvas->sceneManager(), &PanoramaSceneManager::contentSelectionChanged, this,
            [this](quint32 panoramaId, const BitSet &ids) {
                // A scene left behind by a change of panorama may still tell
                // its selection; only the shown one's counts.
                if (panoramaId == m_canvas->sceneManager()->currentPanoramaId())
                    onContentSelectionChanged(qint32(panoramaId), ids);
            });
    // A selection made in the project contents reaches the scene through
    // the canvas; the panel of properties hears it here, also when it is
    // empty, which the scene takes without a report of its own.
    connect(m_canvas->projectContents(), &ProjectContentsWidget::contentSelectionChanged, this,
            [this](quint32 panoramaId, const BitSet &ids) { onContentSelectionChanged(qint32(panoramaId), ids); });
    // The data is ours to free when no drag takes it.
    connect(m_mediaLibrary, &MediaLibraryWidget::dragStarted, this, [this](QWidget *source, QMimeData *data) {
        if (isReadOnly())
            delete data;
        else
            KivMediaLibrary::execDrag(source, data);
    });
    connect(m_mediaLibrary, &MediaLibraryWidget::mediaDoubleClick, this, [this](const QModelIndex &index) {
        if (const std::optional<quint32> clipId = ObjectFolderModel::mediaClipIdAt(index))
            m_previewControls->previewClip(*clipId);
    });
    retranslateTexts();
    updateActions();
    updateCaption();
}

PanoramaViewWidget::~PanoramaViewWidget()
{
    // The decoder writes into the plan's renderer from its own thread; it
    // must be stopped before the plan, an earlier child, goes.
    delete m_previewControls;
    m_previewControls = nullptr;
}

quint32 PanoramaViewWidget::currentPanoramaId() const
{
    if (!isActive() || !locationDatabaseOpen())
        return Archive::noObjectId;
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    return state ? quint32(state->getCurrentTabId()) : Archive::noObjectId;
}

void PanoramaViewWidget::setUpToolBarAndShortcuts()
{
    auto *toolBar = static_cast<QToolBar *>(toolbarWidget());
    m_deletePanoramaAction = new QAction(this);
    m_deletePanoramaAction->setObjectName(QStringLiteral("deletePanoramaAction"));
    m_deletePanoramaAction->setEnabled(false);
    connect(m_deletePanoramaAction, &QAction::triggered, this, &PanoramaViewWidget::deletePanorama);
    toolBar->insertAction(m_managePanoramasAction, m_deletePanoramaAction);

    Talvik::PlanTransformController *controller = m_canvas->transformController();
    PanoramaPlanView *plan = m_canvas->planView();
    toolBar->addSeparator();
    toolBar->addActions({controller->zoomInAction(), controller->zoomOutAction(), plan->zoomToFitAction(),
                         controller->zoomActualAction()});
    // The controller enables zoom in and out by the level alone, after each
    // change of it.
    connect(controller, &Talvik::PlanTransformController::zoomLevelChanged, this,
            &PanoramaViewWidget::updateZoomActions);
    auto *zoomLevel = new Talvik::PlanZoomLevelAction(controller);
    zoomLevel->setParent(this);
    toolBar->addAction(zoomLevel);
    toolBar->addAction(plan->showMinimapAction());
    toolBar->addSeparator();
    toolBar->addActions({PanoramaActions::snapToContent(), PanoramaActions::indicateLockedItems()});
    toolBar->addSeparator();
    toolBar->addAction(PanoramaActions::cropToContents());

    const auto shortcut = [this](const QKeySequence &keys, auto &&slot) {
        auto *made = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(made, &QShortcut::activated, this, slot);
        return made;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { duplicatePanorama(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        if (m_managePanoramasAction->isEnabled())
            static_cast<Talvik::PopoverWidgetAction *>(m_managePanoramasAction)->showPopoverForWidget(toolbarWidget());
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        if (m_panoramaPropertiesAction->isEnabled())
            static_cast<Talvik::PopoverWidgetAction *>(m_panoramaPropertiesAction)
                ->showPopoverForWidget(toolbarWidget());
    });
    // The keys every tabbed view steps its tabs with.
    shortcut(Talvik::nextTabKeySequence(), [this] { m_tabBar->nextTab(); });
    shortcut(Talvik::previousTabKeySequence(), [this] { m_tabBar->previousTab(); });
}

void PanoramaViewWidget::deletePanorama()
{
    const quint32 current = currentPanoramaId();
    if (current == Archive::noObjectId || isReadOnly())
        return;
    auto command = std::make_unique<DeletePanoramasCommand>(m_canvas->metaData(), qint32(current));
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void PanoramaViewWidget::duplicatePanorama()
{
    const quint32 current = currentPanoramaId();
    if (current == Archive::noObjectId || isReadOnly())
        return;
    auto command = std::make_unique<DuplicatePanoramaCommand>(qint32(current));
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

void PanoramaViewWidget::updateActions()
{
    const bool editable = !isReadOnly();
    const bool hasPanorama = currentPanoramaId() != Archive::noObjectId;
    m_newPanoramaAction->setEnabled(editable);
    m_managePanoramasAction->setEnabled(editable);
    m_deletePanoramaAction->setEnabled(editable && hasPanorama);
    m_panoramaPropertiesAction->setEnabled(editable && hasPanorama);
    updateZoomActions();
}

bool PanoramaViewWidget::hasOpenTabs() const
{
    if (!isActive() || !locationDatabaseOpen())
        return false;
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    return state && !state->getTabIds().empty();
}

void PanoramaViewWidget::updateZoomActions()
{
    // Without a panorama on show there is nothing for the zoom to act on.
    const bool hasTabs = hasOpenTabs();
    Talvik::PlanTransformController *controller = m_canvas->transformController();
    controller->zoomInAction()->setEnabled(hasTabs && controller->maximumZoom() > controller->zoomLevel());
    controller->zoomOutAction()->setEnabled(hasTabs && controller->zoomLevel() > controller->minimumZoom());
    m_canvas->planView()->zoomToFitAction()->setEnabled(hasTabs);
}

void PanoramaViewWidget::updateCaption()
{
    auto *toolBar = static_cast<QToolBar *>(toolbarWidget());
    if (toolBar->actions().isEmpty())
        return;
    toolBar->actions().first()->setText(isReadOnly() ? tr("Panorama - Read Only") : tr("Panorama"));
}

void PanoramaViewWidget::setUpPanels(MediaClipModel *mediaClipModel)
{
    Kiv::MediaMetaDataSource *metaData = mediaClipModel ? mediaClipModel->metaDataProvider() : nullptr;
    m_panoramaModel = new PanoramaModel(this);
    m_tabBarModel = new PanoramaTabBarModel(this);
    m_tabBarModel->closable = m_tabBarModel->movable = m_tabBarModel->editable = true;
    m_tabBar = new Tamsel::TamselTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("panoramaTabBar"));
    m_tabBar->setModel(m_tabBarModel);

    m_propertyModel = new PanoramaItemPropertyModel(metaData, this);
    m_propertiesWidget = new PanoramaItemPropertiesWidget;
    m_propertiesWidget->setModel(m_propertyModel);
    auto *noSelection = new QLabel;
    noSelection->setObjectName(QStringLiteral("noItemSelectedLabel"));
    noSelection->setAlignment(Qt::AlignCenter);
    noSelection->setWordWrap(true);
    m_propertiesStack = new QStackedWidget(this);
    m_propertiesStack->setObjectName(QStringLiteral("panoramaPropertiesStack"));
    m_propertiesStack->addWidget(noSelection);
    m_propertiesStack->addWidget(m_propertiesWidget);
    // A stack is as tall as its tallest page, and its pane scrolls: "No item
    // selected" stood centred in the height of the properties, below what a
    // short pane shows. Only the page shown counts for the height.
    std::vector<QSizePolicy::Policy> heights;
    for (int page = 0; page < m_propertiesStack->count(); ++page)
        heights.push_back(m_propertiesStack->widget(page)->sizePolicy().verticalPolicy());
    const auto countShownPage = [stack = m_propertiesStack, heights](int shown) {
        for (int page = 0; page < stack->count(); ++page) {
            QWidget *widget = stack->widget(page);
            QSizePolicy policy = widget->sizePolicy();
            policy.setVerticalPolicy(page == shown ? heights[std::size_t(page)] : QSizePolicy::Ignored);
            widget->setSizePolicy(policy);
        }
    };
    connect(m_propertiesStack, &QStackedWidget::currentChanged, this, countShownPage);
    countShownPage(m_propertiesStack->currentIndex());

    m_newPanoramaWidget = new NewPanoramaWidget(this);
    m_newPanoramaWidget->hide();
    m_managementWidget = new PanoramaManagementWidget(metaData, m_panoramaModel, this);
    m_managementWidget->hide();
    m_managementWidget->setTabBarModel(m_tabBarModel);
    connect(m_managementWidget, &PanoramaManagementWidget::panoramaSelected, m_tabBarModel,
            [this](Archive::ObjectId id) { m_tabBarModel->setCurrentObject(id); });

    auto *toolBar = static_cast<QToolBar *>(toolbarWidget());
    auto *newAction = new Talvik::PopoverWidgetAction(m_newPanoramaWidget, toolBar);
    newAction->setObjectName(QStringLiteral("newPanoramaAction"));
    toolBar->addAction(newAction);
    m_newPanoramaAction = newAction;
    auto *manageAction = new Talvik::PopoverWidgetAction(m_managementWidget, toolBar);
    manageAction->setObjectName(QStringLiteral("managePanoramasAction"));
    toolBar->addAction(manageAction);
    m_managePanoramasAction = manageAction;

    m_canvas->setTabBar(m_tabBar);
}

void PanoramaViewWidget::setUpPanoramaEditing(MediaClipModel *mediaClipModel)
{
    m_panoramaProperties = new PanoramaPropertiesWidget(this);
    m_panoramaProperties->hide();
    auto *toolBar = static_cast<QToolBar *>(toolbarWidget());
    auto *propertiesAction = new Talvik::PopoverWidgetAction(m_panoramaProperties, toolBar);
    propertiesAction->setObjectName(QStringLiteral("panoramaPropertiesAction"));
    propertiesAction->setEnabled(false);
    toolBar->addAction(propertiesAction);
    m_panoramaPropertiesAction = propertiesAction;

    // The clip plays on the plan, under or over the content items as the
    // mode says; the decoder writes into the plan view's renderer.
    PanoramaPlanView *plan = m_canvas->planView();
    m_previewControls = new PanoramaPreviewControls(plan->previewRenderer(), mediaClipModel, this);
    m_previewControls->setObjectName(QStringLiteral("panoramaPreviewControls"));
    connect(m_previewControls, &PanoramaPreviewControls::modeChanged, plan,
            [plan](PanoramaPreviewMode mode) { plan->setPreviewMode(mode); });
}

void PanoramaViewWidget::showCurrentPanoramaProperties()
{
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    const qint32 current = state ? state->getCurrentTabId() : -1;
    m_panoramaProperties->setPanorama(current);
    updateActions();
}

void PanoramaViewWidget::showViewStateTabs()
{
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    if (!state) {
        m_tabBarModel->closeAllObjects(false);
        return;
    }
    QList<uint> ids;
    for (const qint32 id : state->getTabIds())
        ids << uint(id);
    m_tabBarModel->setTabs(ids, uint(state->getCurrentTabId()));
}

void PanoramaViewWidget::onContentSelectionChanged(qint32 panoramaId, const BitSet &instanceIds)
{
    m_propertyModel->setSelection(panoramaId, instanceIds);
    m_propertiesStack->setCurrentIndex(panoramaId != -1 && instanceIds.any() ? 1 : 0);
}

void PanoramaViewWidget::activate(ProgressHandler &progress)
{
    OrvelloViewBase::activate(progress);
    if (m_mediaClipModel) {
        m_mediaLibrary->addTab(MediaLibraryWidget::MediaClipTab,
                               std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
        m_mediaLibrary->selectFirstTab();
    }
    if (!locationDatabaseOpen())
        return;
    m_panoramaModel->activate();
    showViewStateTabs();
    m_canvas->activate();
    m_previewControls->reloadClips();
    showCurrentPanoramaProperties();
}

void PanoramaViewWidget::deactivate()
{
    m_canvas->deactivate();
    m_propertyModel->reset();
    m_propertiesStack->setCurrentIndex(0);
    m_managementWidget->clearSelection();
    m_panoramaModel->clear();
    m_tabBarModel->closeAllObjects(false);
    m_previewControls->clearClip();
    m_previewControls->clearClips();
    m_panoramaProperties->setPanorama(-1);
    // The folders the library was opened into are the location's: the next
    // one's library starts at its top folder.
    m_mediaLibrary->removeAllTabs();
    OrvelloViewBase::deactivate();
    updateActions();
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    OrvelloViewBase::setAccessLevel(level);
    // Panoramas are user content: a read-only user neither edits, creates,
    // deletes nor renames them; opening and closing tabs stays.
    const bool editable = !isReadOnly();
    m_propertiesWidget->setEnabled(editable);
    m_tabBarModel->closable = m_tabBarModel->movable = m_tabBarModel->editable = editable;
    // Close buttons come or go with the rights: the tabs are measured anew.
    m_tabBar->updateTabSizes();
    // The Schedule level keeps the media library as it is; the levels that
    // may not edit the library (Override, nobody logged in) get it
    // restricted.
    const bool restrictedLibrary = !EditAccess::mayEdit(level, EditAccess::MediaLibraryArea);
    m_mediaLibrary->setRestricted(restrictedLibrary);
    m_mediaLibrary->setLocked(restrictedLibrary);
    m_canvas->setReadOnly(isReadOnly());
    m_panoramaProperties->setReadOnly(!editable);
    updateActions();
    updateCaption();
}

void PanoramaViewWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && locationDatabaseOpen()) {
        m_panoramaModel->refreshNames();
        m_tabBarModel->refreshTabTexts();
        showCurrentPanoramaProperties();
    }
    OrvelloViewBase::changeEvent(event);
    // The tool bar's actions, the pane titles and the empty pages are made
    // once; a switch of language words them again.
    if (event->type() == QEvent::LanguageChange && m_deletePanoramaAction) {
        retranslateTexts();
        updateCaption();
    }
}

void PanoramaViewWidget::retranslateTexts()
{
    m_newPanoramaAction->setText(tr("New Panorama"));
    m_newPanoramaAction->setIconText(tr("New..."));
    m_deletePanoramaAction->setText(tr("Delete Panorama"));
    m_deletePanoramaAction->setIconText(tr("Delete"));
    m_managePanoramasAction->setText(tr("Manage Panoramas..."));
    m_managePanoramasAction->setIconText(tr("Manage..."));
    // The default tool tip is worked out from the text: cleared first, a
    // language switch does not keep the old words and shortcut.
    m_managePanoramasAction->setToolTip(QString());
    Talvik::setActionToolTip(m_managePanoramasAction, QKeySequence(Qt::CTRL | Qt::Key_G), QString());
    m_panoramaPropertiesAction->setText(tr("Panorama Properties..."));
    m_panoramaPropertiesAction->setIconText(tr("Properties..."));
    Talvik::setActionToolTip(m_panoramaPropertiesAction, QKeySequence(Qt::CTRL | Qt::Key_I),
                             tr("Edit the properties of the current panorama"));
    if (auto *noSelection = qobject_cast<QLabel *>(m_propertiesStack->widget(0)))
        noSelection->setText(tr("No item selected"));
    m_canvas->contentsTitle()->setText(tr("Project Contents"));
    m_propertiesTitle->setText(tr("Item Properties"));
    m_previewTitle->setText(tr("Preview Media"));
    m_mediaLibraryTitle->setText(tr("Media Library"));
    m_tabBarModel->placeholderText = QCoreApplication::translate("QWidget", "No panorama selected");
    m_tabBar->update();
}

void PanoramaViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change)
{
    record(changeText("onMediaClipArrayChanged", change));
    if (locationDatabaseOpen())
        m_previewControls->onMediaClipArrayChanged(change);
}

void PanoramaViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
    m_mediaLibrary->onObjectFolderArrayChanged(change);
}

void PanoramaViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
    m_canvas->onProjectsArrayChanged(change);
}

void PanoramaViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
    m_canvas->onPanoramaArrayChanged(change);
    if (!isActive() || !locationDatabaseOpen())
        return;
    m_panoramaProperties->onPanoramaArrayChanged(change);
    m_panoramaModel->onPanoramaArrayChanged(change);
    m_tabBarModel->refreshTabTexts();
}

void PanoramaViewWidget::onPanoramaContentsArrayChanged(
    const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    record(changeText("onPanoramaContentsArrayChanged", change));
    m_canvas->onContentArrayChanged(change);
    if (locationDatabaseOpen())
        m_propertyModel->onContentArrayChanged(change);
}

void PanoramaViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
    // The canvas first: a scene it leaves may still tell its selection,
    // which the new current panorama then replaces.
    m_canvas->onViewStateChanged(change);
    m_propertyModel->onViewStateChanged(change);
    if (change.arrayId == Kiv::PanoramaViewState::arrayId && change.objectId == Kiv::PanoramaViewState::objectId &&
        isActive() && locationDatabaseOpen()) {
        showViewStateTabs();
        showCurrentPanoramaProperties();
    }
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent &event)
{
    record(eventText("onObjectCreated", event));
    m_mediaLibrary->onArchiveObjectEvent(event);
}
