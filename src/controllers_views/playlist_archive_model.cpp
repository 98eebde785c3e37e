#include "controllers_views/playlist_archive_model.h"

#include "shell_views_kit/placeholder_view.h"

namespace {

void record(const QString &call)
{
    ViewCallLog::record(QStringLiteral("playlists"), call);
}

} // namespace

PlaylistArchiveModel::PlaylistArchiveModel(QObject *parent) : QAbstractListModel(parent)
{
}

int PlaylistArchiveModel::rowCount(const QModelIndex &) const
{
    return 0;
}

QVariant PlaylistArchiveModel::data(const QModelIndex &, int) const
{
    return {};
}

void PlaylistArchiveModel::reload()
{
    beginResetModel();
    endResetModel();
    record(QStringLiteral("reload"));
}

void PlaylistArchiveModel::clear()
{
    beginResetModel();
    endResetModel();
    record(QStringLiteral("clear"));
}

void PlaylistArchiveModel::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    record(QStringLiteral("onPlaylistArrayChanged(+%1 ~%2 -%3)")
               .arg(change.added().size())
               .arg(change.modified().size())
               .arg(change.removed().size()));
}

void PlaylistArchiveModel::onPlaylistDirectoryChanged()
{
    beginResetModel();
    endResetModel();
    record(QStringLiteral("onPlaylistDirectoryChanged"));
}

void PlaylistArchiveModel::retranslate()
{
}
