#include "panorama_views/panorama_view_widget.h"

#include "edit_commands/object_created_event.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_library_widget.h"

#include <QLayout>

PanoramaViewWidget::PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent)
    : PlaceholderView(QStringLiteral("panorama"), QT_TRANSLATE_NOOP("QObject", "Panorama"), {1, 2}, parent),
      m_mediaClipModel(mediaClipModel)
{
    m_mediaLibrary = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    m_mediaLibrary->setObjectName(QStringLiteral("panoramaMediaLibrary"));
    layout()->addWidget(m_mediaLibrary);
    connect(m_mediaLibrary, &MediaLibraryWidget::dragStarted, this, [this](QWidget *source, QMimeData *data) {
        if (!isReadOnly())
            KivMediaLibrary::execDrag(source, data);
    });
}

void PanoramaViewWidget::activate(ProgressHandler &progress)
{
    PlaceholderView::activate(progress);
    if (m_mediaClipModel) {
        m_mediaLibrary->addTab(MediaLibraryWidget::MediaClipTab,
                               std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
        m_mediaLibrary->selectFirstTab();
    }
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    PlaceholderView::setAccessLevel(level);
    m_mediaLibrary->setReadOnly(isReadOnly());
    m_mediaLibrary->setLocked(isReadOnly());
}

void PanoramaViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change)
{
    record(changeText("onMediaClipArrayChanged", change));
}

void PanoramaViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
    m_mediaLibrary->onObjectFolderArrayChanged(change);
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
    m_mediaLibrary->onArchiveObjectEvent(event);
}
