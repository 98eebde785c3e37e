#pragma once

#include "shell_views_kit/placeholder_view.h"

class MediaClipModel;
class PanoramaCanvas;

// The Panorama view: content laid out on the location's panoramas.
// Read-only for the Schedule and Override levels. A placeholder until the
// real view lands.
class PanoramaViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    explicit PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent = nullptr);

    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change) override;
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change) override;
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change) override;
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change) override;
    void onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change) override;
    void onUiStateChanged(const Archive::ObjectChangeSignal &change) override;
    void onObjectCreated(ObjectCreatedEvent &event) override;

    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;
    // The plan of the current panorama and the project contents panel.
    PanoramaCanvas *canvas() const { return m_canvas; }

private:
    PanoramaCanvas *m_canvas;
};
