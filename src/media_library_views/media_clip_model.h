#pragma once

#include "media_library_views/object_folder_model.h"

#include <QFileSystemWatcher>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <map>
#include <memory>
#include <set>

class MediaMetaDataProvider;
class QMimeData;
struct MediaFolderContents;

namespace Forvane {
class MediaClip;
}
namespace Kiv {
struct MediaMetaData;
}

// How the media clip model reaches the open document: names and files of
// clips, the folder of a clip, and every edit, which the document turns into
// its own undoable commands. Each edit answers whether it was carried out.
class AbstractMediaClipModelProjectStrategy
{
public:
    virtual ~AbstractMediaClipModelProjectStrategy();

    virtual bool canRenameFolders() = 0;
    virtual bool renameFolder(qint32 folderId, const QString &name) = 0;
    virtual QString getMediaClipName(qint32 mediaClipId) = 0;
    // Empty for a key without a file.
    virtual QString getResourcePath(const QUuid &resourceKey) = 0;
    virtual bool hasResourceReferences(const QUuid &resourceKey, quint32 useKinds) = 0;
    // -1 when no folder holds the clip.
    virtual qint32 getMediaClipFolder(qint32 mediaClipId) = 0;
    // row -1 puts the clips at the end.
    virtual bool importFiles(const QStringList &paths, qint32 folderId, qint32 row) = 0;
    virtual bool pasteContents(const MediaFolderContents &contents, qint32 folderId, qint32 row) = 0;
    virtual bool moveContents(const MediaFolderContents &contents, qint32 folderId) = 0;
    virtual bool renameMediaClip(qint32 mediaClipId, const QString &name) = 0;
    virtual QString getWorkingFolderPath() = 0;
    // The identity of the location's activation that payloads carry.
    virtual QUuid getClipboardId() = 0;
};

// The location's media clips in their folders (below folder 0), with what the
// media processing knows of each clip: detail columns, thumbnails and detail
// lines. One per application, filled while a location is active.
//
// Metadata is asked for without waiting: a clip not yet looked into shows
// without it, and its row is announced changed when the answer arrives.
class MediaClipModel : public ObjectFolderModel
{
    Q_OBJECT

public:
    static constexpr int columns = 6;

    MediaClipModel(MediaMetaDataProvider *provider, std::unique_ptr<AbstractMediaClipModelProjectStrategy> strategy,
                   QObject *parent = nullptr);
    ~MediaClipModel() override;

    AbstractMediaClipModelProjectStrategy *strategy() const { return m_strategy.get(); }
    MediaMetaDataProvider *metaDataProvider() const { return m_provider; }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropIntoFolder(const QMimeData *data, qint32 folderId, int row, Qt::DropAction action) override;

    void onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change);
    // Tests again whether each clip's file exists, announcing the rows whose
    // answer changed: files come and go while the program runs. The folders
    // of the clips' files are watched, so this runs whenever one of them
    // changes on disk.
    void refreshFileExistence();

    // The lines under a clip's name in the library's list.
    static QStringList detailLines(const Kiv::MediaMetaData &metaData);

signals:
    // The clip's file went away or came back (renamed, deleted, restored)
    // without any change of the clip itself.
    void clipFileExistenceChanged(quint32 mediaClipId, bool exists);

public slots:
    void onMetaDataChanged(quint32 mediaClipId);

protected:
    void clearItemCache() override;
    Row makeItemRow(const Archive::ObjectTag &item, qint32 parentFolder) override;

private:
    struct ClipFile
    {
        QString path;
        bool fileExists = false;
        bool noMediaFile = true;
        QUuid resourceKey;
    };

    QString clipFilePath(const Forvane::MediaClip &clip) const;
    void updateClipFile(quint32 mediaClipId, const Forvane::MediaClip &clip);
    // Watches the folder of the file, or the nearest folder above it that
    // exists, so that the file's going and coming are seen.
    void watchFolderOf(const QString &path);
    const ClipFile *clipFile(quint32 mediaClipId) const;
    std::optional<Kiv::MediaMetaData> metaData(quint32 mediaClipId) const;
    std::optional<QIcon> thumbnail(quint32 mediaClipId) const;
    void addFolderContents(MediaFolderContents &contents, qint32 folderId, int depth) const;

    MediaMetaDataProvider *m_provider;
    std::unique_ptr<AbstractMediaClipModelProjectStrategy> m_strategy;
    QIcon m_audioIcon;
    QIcon m_videoIcon;
    QIcon m_slotIcon;
    QIcon m_missingIcon;
    std::map<quint32, ClipFile> m_clipFiles;
    QFileSystemWatcher m_watcher;
    std::set<QString> m_watchedFolders;
    QTimer m_refreshTimer;
    // Thumbnails read once per clip rather than from their files at every
    // paint; dropped when the clip's metadata changes.
    mutable std::map<quint32, QIcon> m_thumbnails;
};
