#pragma once

#include "talvik_core/archive/array_change.h"

#include <QAbstractListModel>

namespace Kiv {
class Playlist;
}

// The location's playlists for the schedule and override views; empty until
// the real model arrives, but it records what it is told in the view call
// log as "playlists".
class PlaylistArchiveModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PlaylistArchiveModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void reload();
    void clear();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onPlaylistDirectoryChanged();
    void retranslate();
};
