#include "panorama_views/panorama_view_widget.h"

#include "edit_commands/object_created_event.h"

PanoramaViewWidget::PanoramaViewWidget(MediaClipModel *, QWidget *parent)
    : PlaceholderView(QStringLiteral("panorama"), QT_TRANSLATE_NOOP("QObject", "Panorama"), {1, 2}, parent)
{
}

void PanoramaViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change)
{
    record(changeText("onMediaClipArrayChanged", change));
}

void PanoramaViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
}

void PanoramaViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
}

void PanoramaViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
}

void PanoramaViewWidget::onPanoramaContentsArrayChanged(
    const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    record(changeText("onPanoramaContentsArrayChanged", change));
}

void PanoramaViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent &event)
{
    record(eventText("onObjectCreated", event));
}
