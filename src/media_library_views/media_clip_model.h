#pragma once

#include "talvik_core/archive/transponder.h"

#include <QObject>

class Clipboard;
class MediaMetaDataProvider;

// Stand-in for the media library's model of clips and folders, which comes
// with the media library views: it follows whether a location is loaded and
// counts the changes of clips and folders that reach it.
class MediaClipModel : public QObject
{
    Q_OBJECT

public:
    MediaClipModel(MediaMetaDataProvider *provider, Clipboard *clipboard, QObject *parent = nullptr);

    void reload();
    void clear();
    bool isLoaded() const { return m_loaded; }
    MediaMetaDataProvider *metaDataProvider() const { return m_provider; }

    // The raw changes of the media clips and object folders arrays.
    void onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change);
    void onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change);
    int mediaClipChangeCount() const { return m_mediaClipChanges; }
    int objectFolderChangeCount() const { return m_objectFolderChanges; }

private:
    MediaMetaDataProvider *m_provider;
    Clipboard *m_clipboard;
    bool m_loaded = false;
    int m_mediaClipChanges = 0;
    int m_objectFolderChanges = 0;
};
