#include "panorama_views/panorama_canvas.h"

#include "kiv/media_metadata_source.h"
#include "kiv/operations/view_state_edits.h"
#include "kiv/panorama.h"
#include "kiv/view_states.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_scene_manager.h"
#include "panorama_views/project_contents_widget.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_widgets/plan/plan_transform_controller.h"
#include "talvik_widgets/plan/plan_view.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>

namespace {

class NoMediaMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

} // namespace

PanoramaCanvas::PanoramaCanvas(Kiv::MediaMetaDataSource *metaData, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panoramaCanvas"));
    if (!metaData) {
        m_noMetaData = std::make_unique<NoMediaMetaData>();
        metaData = m_noMetaData.get();
    }
    m_metaData = metaData;
    m_manager = new PanoramaSceneManager(*metaData, this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("panoramaLeftSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_contents = new ProjectContentsWidget(*metaData);
    m_planView = new PanoramaPlanView;
    m_planView->setObjectName(QStringLiteral("panoramaPlanView"));
    m_planView->setSceneMargin(Talvik::PlanView::FixedSceneMargin, 10);
    // Zoom and centre live in a controller that the minimap and the zoom
    // controls can share.
    auto *controller = new Talvik::PlanTransformController(m_planView);
    controller->setZoomRange(1, 1600);
    // Zoom in and out go from step to step; the wheel and the pinch zoom
    // continuously by a tenth.
    controller->zoomPresets = {10, 25, 50, 75, 100, 125, 150, 200, 400, 800, 1600};
    controller->zoomStep = 10;
    controller->setZoomLevel(100);
    m_planView->setTransformController(controller);
    connect(controller, &Talvik::PlanTransformController::zoomLevelChanged, this,
            [this](double percent) { storeZoom(percent); });
    connect(controller, &Talvik::PlanTransformController::centerChanged, this,
            [this](const QPointF &centre) { storeCentre(centre); });
    m_planView->viewport()->setMouseTracking(true);
    m_planView->hide();

    m_placeholder = new QWidget;
    m_placeholder->setObjectName(QStringLiteral("panoramaPlaceholder"));
    auto *placeholderLayout = new QHBoxLayout(m_placeholder);
    placeholderLayout->addStretch();
    placeholderLayout->addStretch();

    auto *plan = new QWidget;
    plan->setObjectName(QStringLiteral("panoramaPlanColumn"));
    m_planColumn = new QVBoxLayout(plan);
    m_planColumn->setContentsMargins(0, 0, 0, 0);
    m_planColumn->setSpacing(0);
    m_planColumn->addWidget(m_planView, 1);
    m_planColumn->addWidget(m_placeholder, 1);

    m_splitter->addWidget(Tamsel::createTabTitleContainer(m_contents, QString(), nullptr, &m_contentsTitle));
    m_splitter->addWidget(plan);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 2);
    m_splitter->setSizes({260, 1000});
    // The width of the project contents is what the user sets; the plan
    // takes what the window leaves, whatever its size at the next start.
    SplitterGeometryManager::instance()->addSplitter(m_splitter, 0, QStringLiteral("Panorama/LeftSplitterWidth"), 100);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    setEscapeScope(m_planView);
    connect(m_manager, &PanoramaSceneManager::currentPanoramaChanged, this, [this] { showCurrentPanorama(); });
    connect(m_manager, &PanoramaSceneManager::contentSelectionChanged, m_contents,
            &ProjectContentsWidget::setContentSelection);
    connect(m_contents, &ProjectContentsWidget::contentSelectionChanged, this,
            [this](quint32 panoramaId, const BitSet &ids) {
                if (panoramaId != Archive::noObjectId)
                    m_manager->sceneFor(panoramaId)->setSelectedContents(ids);
            });
}

void PanoramaCanvas::setEscapeScope(QWidget *scope)
{
    delete m_escape;
    // Escape drops a drop preview, ends what the pointer was doing and clears
    // the selection; a rubber band takes the key first and only ends.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), scope, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(m_escape, &QShortcut::activated, this, &PanoramaCanvas::cancelInteraction);
}

void PanoramaCanvas::cancelInteraction()
{
    if (m_active && m_manager->currentPanoramaId() != Archive::noObjectId)
        m_manager->sceneFor(m_manager->currentPanoramaId())->resetInteraction();
}

Talvik::PlanTransformController *PanoramaCanvas::transformController() const
{
    return m_planView->transformController();
}

PanoramaCanvas::~PanoramaCanvas()
{
    m_planView->setPlanScene(nullptr);
}

void PanoramaCanvas::activate()
{
    // A view activated without a location database has nothing to show.
    if (!Archive::findArray(Kiv::Panorama::arrayId))
        return;
    m_active = true;
    m_manager->initialise();
    m_contents->rebuild();
    showCurrentPanorama();
}

void PanoramaCanvas::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    showNoPanorama();
    m_manager->clear();
    m_contents->clear();
}

void PanoramaCanvas::setReadOnly(bool readOnly)
{
    m_manager->setReadOnly(readOnly);
    m_contents->setReadOnly(readOnly);
}

void PanoramaCanvas::setNewPanoramaAction(QWidgetAction *action)
{
    if (m_newPanoramaButton || !action)
        return;
    // A button the action makes itself opens the action's pop-up beside it,
    // as the tool bar's does.
    m_newPanoramaButton = qobject_cast<QToolButton *>(action->requestWidget(m_placeholder));
    if (!m_newPanoramaButton)
        return;
    m_newPanoramaButton->setObjectName(QStringLiteral("newPanoramaButton"));
    m_newPanoramaButton->setAutoRaise(true);
    static_cast<QBoxLayout *>(m_placeholder->layout())->insertWidget(1, m_newPanoramaButton, 0, Qt::AlignTop);
}

void PanoramaCanvas::setTabBar(QWidget *tabBar)
{
    if (!tabBar || m_planColumn->indexOf(tabBar) >= 0)
        return;
    // The tabs name the panoramas the plan shows: they head its column, a
    // little apart from it, and leave the panels beside it their full height.
    auto *gap = new QWidget;
    gap->setMinimumHeight(4);
    m_planColumn->insertWidget(0, tabBar);
    m_planColumn->insertWidget(1, gap);
}

void PanoramaCanvas::showCurrentPanorama()
{
    if (!m_active)
        return;
    const quint32 id = m_manager->currentPanoramaId();
    // With every tab closed no panorama is shown, not even the first one:
    // a plan without a tab behind it would take edits and write zoom and
    // centre into a view state that names no panorama.
    if (id == Archive::noObjectId || !Archive::getConstObject<Kiv::Panorama>(id)) {
        showNoPanorama();
        return;
    }
    PanoramaPlanScene *scene = m_manager->sceneFor(id);
    scene->showPanorama(id);
    m_contents->setCurrentPanorama(id);
    if (m_planView->planScene() != scene || m_shownPanorama != id) {
        m_restoring = true;
        m_shownPanorama = id;
        m_planView->setPanoramaId(id);
        m_planView->setPlanScene(scene);
        restoreTransform(id);
        m_restoring = false;
    }
    m_placeholder->hide();
    m_planView->show();
}

void PanoramaCanvas::showNoPanorama()
{
    m_shownPanorama = quint32(-1);
    m_planView->setPanoramaId(quint32(-1));
    m_planView->setPlanScene(nullptr);
    m_contents->setCurrentPanorama(Archive::noObjectId);
    m_planView->hide();
    m_placeholder->show();
}

void PanoramaCanvas::restoreTransform(quint32 panoramaId)
{
    const auto state = Archive::getConstObject<Kiv::PanoramaViewState>(Kiv::PanoramaViewState::objectId);
    Forvane::PlanTransformData transform;
    if (state) {
        if (const auto stored = state->itemState(panoramaId))
            transform = *stored;
    }
    Talvik::PlanTransformController *controller = transformController();
    controller->setCenter(transform.centre);
    controller->setZoomLevel(double(transform.zoomLevel));
}

void PanoramaCanvas::storeZoom(double percent)
{
    if (m_restoring || !m_active || m_shownPanorama == quint32(-1))
        return;
    KivOperations::setPlanTransformZoomLevel(Kiv::PanoramaViewState::objectId, m_shownPanorama, quint32(percent));
}

void PanoramaCanvas::storeCentre(const QPointF &centre)
{
    // A page shown or a window resized moves the centre without the user:
    // stored, it would mark an untouched location modified.
    if (m_restoring || m_planView->isResizing() || !m_active || m_shownPanorama == quint32(-1))
        return;
    KivOperations::setPlanTransformCentre(Kiv::PanoramaViewState::objectId, m_shownPanorama, centre);
}

void PanoramaCanvas::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    if (m_active)
        m_contents->onProjectArrayChanged(change);
}

void PanoramaCanvas::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    if (!m_active)
        return;
    m_manager->onPanoramaArrayChanged(change);
    m_planView->onPanoramaArrayChanged(change);
    m_contents->onPanoramaArrayChanged(change);
    const quint32 current = m_manager->currentPanoramaId();
    if (current == Archive::noObjectId || !Archive::getConstObject<Kiv::Panorama>(current))
        showCurrentPanorama();
}

void PanoramaCanvas::onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    if (!m_active)
        return;
    m_manager->onContentArrayChanged(change);
    m_contents->onContentInstanceArrayChanged(change);
    m_planView->onContentsArrayChanged(change);
}

void PanoramaCanvas::onViewStateChanged(const Archive::ObjectChangeSignal &change)
{
    if (!m_active)
        return;
    m_manager->onViewStateChanged(change);
    m_contents->onViewStateChanged(change);
}
