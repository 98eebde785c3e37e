#pragma once

#include <QObject>

class Clipboard;
class MediaMetaDataProvider;

// Stand-in for the media library's model of clips and folders, which comes
// with the media library views: it only follows whether a location is loaded.
class MediaClipModel : public QObject
{
    Q_OBJECT

public:
    MediaClipModel(MediaMetaDataProvider *provider, Clipboard *clipboard, QObject *parent = nullptr);

    void reload();
    void clear();
    bool isLoaded() const { return m_loaded; }
    MediaMetaDataProvider *metaDataProvider() const { return m_provider; }

private:
    MediaMetaDataProvider *m_provider;
    Clipboard *m_clipboard;
    bool m_loaded = false;
};
