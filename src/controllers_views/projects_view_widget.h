#pragma once

#include "shell_views_kit/placeholder_view.h"

class MediaClipModel;
class NodeController;

// The Controllers view: the location's controllers and imported projects.
// Read-only for the Schedule and Override levels. A placeholder until the
// real view lands.
class ProjectsViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    ProjectsViewWidget(MediaClipModel *mediaClipModel, NodeController *nodeController, QWidget *parent = nullptr);

    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change) override;
    void onUiStateChanged(const Archive::ObjectChangeSignal &change) override;
};
