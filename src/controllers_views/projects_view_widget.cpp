#include "controllers_views/projects_view_widget.h"

ProjectsViewWidget::ProjectsViewWidget(MediaClipModel *, NodeController *, QWidget *parent)
    : PlaceholderView(QStringLiteral("controllers"), QT_TRANSLATE_NOOP("QObject", "Controllers"), {1, 2}, parent)
{
}

void ProjectsViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
}

void ProjectsViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
}
