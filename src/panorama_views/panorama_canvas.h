#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"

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

namespace Talvik {
class PlanView;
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
    Talvik::PlanView *planView() const { return m_planView; }
    ProjectContentsWidget *projectContents() const { return m_contents; }

private:
    // The view state's current panorama, else the first one.
    void showCurrentPanorama();

    std::unique_ptr<Kiv::MediaMetaDataSource> m_noMetaData;
    PanoramaSceneManager *m_manager;
    Talvik::PlanView *m_planView;
    ProjectContentsWidget *m_contents;
    bool m_active = false;
};
