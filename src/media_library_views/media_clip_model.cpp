#include "media_library_views/media_clip_model.h"

MediaClipModel::MediaClipModel(MediaMetaDataProvider *provider, Clipboard *clipboard, QObject *parent)
    : QObject(parent), m_provider(provider), m_clipboard(clipboard)
{
}

void MediaClipModel::reload()
{
    m_loaded = true;
}

void MediaClipModel::clear()
{
    m_loaded = false;
}

void MediaClipModel::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &)
{
    ++m_mediaClipChanges;
}

void MediaClipModel::onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &)
{
    ++m_objectFolderChanges;
}
