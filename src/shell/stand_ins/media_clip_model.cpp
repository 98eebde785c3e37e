/*
 * Keeps the model's two collaborators and a loaded flag that reload sets and clear resets.
 */
#include "shell/stand_ins/media_clip_model.h"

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
