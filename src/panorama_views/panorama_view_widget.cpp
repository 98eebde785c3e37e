#include "panorama_views/panorama_view_widget.h"

#include "edit_commands/object_created_event.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/media/media_metadata_provider.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_canvas.h"

#include <QBoxLayout>
#include <QToolBar>

PanoramaViewWidget::PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent)
    : PlaceholderView(QStringLiteral("panorama"), QT_TRANSLATE_NOOP("QObject", "Panorama"), {1, 2}, parent),
      m_canvas(new PanoramaCanvas(mediaClipModel ? mediaClipModel->metaDataProvider() : nullptr, this))
{
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addWidget(m_canvas, 1);
    if (auto *toolbar = qobject_cast<QToolBar *>(toolbarWidget()))
        toolbar->addActions({PanoramaActions::snapToContent(), PanoramaActions::indicateLockedItems()});
}

void PanoramaViewWidget::activate(ProgressHandler &progress)
{
    PlaceholderView::activate(progress);
    m_canvas->activate();
}

void PanoramaViewWidget::deactivate()
{
    m_canvas->deactivate();
    PlaceholderView::deactivate();
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    PlaceholderView::setAccessLevel(level);
    m_canvas->setReadOnly(isReadOnly());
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
    m_canvas->onProjectsArrayChanged(change);
}

void PanoramaViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
    m_canvas->onPanoramaArrayChanged(change);
}

void PanoramaViewWidget::onPanoramaContentsArrayChanged(
    const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    record(changeText("onPanoramaContentsArrayChanged", change));
    m_canvas->onContentArrayChanged(change);
}

void PanoramaViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
    m_canvas->onViewStateChanged(change);
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent &event)
{
    record(eventText("onObjectCreated", event));
}
