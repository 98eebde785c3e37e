#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PanoramaSceneManager;
class ProjectContentsWidget;

namespace Kiv {
class MediaMetaDataSource;
class Panorama;
class PanoramaContentInstance;
class Project;
} // namespace Kiv

class PanoramaPlanView;
class QShortcut;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class QWidgetAction;

namespace Tamsel {
class TamselTabTitle;
} // namespace Tamsel

namespace Talvik {
class PlanTransformController;
} // namespace Talvik

// The centre of the Panorama view: the plan of the current panorama beside
// the project contents panel, with the scene manager behind them. The view
// page drives it through the location's lifecycle and hands it the
// archive's changes.
class PanoramaCanvas : public QWidget
{
    Q_OBJECT

public:
    // Without a metadata source (a view made without the media model) the
    // commands are given one that knows no media.
    explicit PanoramaCanvas(Kiv::MediaMetaDataSource *metaData, QWidget *parent = nullptr);
    ~PanoramaCanvas() override;

    void activate();
    void deactivate();
    void setReadOnly(bool readOnly);
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onViewStateChanged(const Archive::ObjectChangeSignal &change);

    PanoramaSceneManager *sceneManager() const { return m_manager; }
    // What the commands made here learn of the media.
    Kiv::MediaMetaDataSource &metaData() const { return *m_metaData; }
    PanoramaPlanView *planView() const { return m_planView; }
    Talvik::PlanTransformController *transformController() const;
    // The panorama whose scene the plan shows; -1 for none.
    quint32 shownPanoramaId() const { return m_shownPanorama; }
    ProjectContentsWidget *projectContents() const { return m_contents; }
    // Shown instead of the plan while no panorama is current: a button for
    // the page's new-panorama action, and nothing to edit.
    QWidget *placeholder() const { return m_placeholder; }
    QToolButton *newPanoramaButton() const { return m_newPanoramaButton; }
    void setNewPanoramaAction(QWidgetAction *action);
    // The open panoramas' tabs, put above the plan in its column.
    void setTabBar(QWidget *tabBar);
    // The project contents' pane title, worded by the page.
    Tamsel::TamselTabTitle *contentsTitle() const { return m_contentsTitle; }
    QSplitter *splitter() const { return m_splitter; }
    // Where the focus must be for Escape to end the plan's interaction and
    // clear its selection: the plan itself unless the owner widens it.
    void setEscapeScope(QWidget *scope);
    void cancelInteraction();

private:
    // The view state's current panorama; none shows the placeholder.
    void showCurrentPanorama();
    void showNoPanorama();
    // Zoom and centre are the panorama's own, kept in the view state: a
    // switch back or a reopen of the location shows it as it was left.
    void restoreTransform(quint32 panoramaId);
    void storeZoom(double percent);
    void storeCentre(const QPointF &centre);

    std::unique_ptr<Kiv::MediaMetaDataSource> m_noMetaData;
    Kiv::MediaMetaDataSource *m_metaData;
    PanoramaSceneManager *m_manager;
    PanoramaPlanView *m_planView;
    ProjectContentsWidget *m_contents;
    QWidget *m_placeholder;
    QToolButton *m_newPanoramaButton = nullptr;
    Tamsel::TamselTabTitle *m_contentsTitle = nullptr;
    QSplitter *m_splitter;
    QVBoxLayout *m_planColumn;
    QPointer<QShortcut> m_escape;
    bool m_active = false;
    bool m_restoring = false;
    quint32 m_shownPanorama = quint32(-1);
};
