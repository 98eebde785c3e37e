#pragma once

#include "kiv/operations/playlist_operations.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// Edits of whole playlists (array 5) from the playlist list, the playlist
// editor and the override page. Edits inside the open playlist dialog use
// the dialog's own commands instead.
//
// The media metadata source is the application's media clip model; it must
// outlive the commands, which keep a reference to it for the usage
// registration (it reads clip lengths).

class CreatePlaylistCommand : public ArchiveCommand
{
public:
    explicit CreatePlaylistCommand(Kiv::MediaMetaDataSource &metaData, QUndoCommand *parent = nullptr);

    // Room for one more playlist, else the user is told.
    bool precheck() override;
    // -1 until the first run.
    qint32 playlistId() const { return m_record.playlistId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    KivOperations::PlaylistUndoData m_record;
};

// Removes the playlist with the scheduled events that play it; also a child
// of a group delete.
class DeletePlaylistCommand : public ArchiveCommand
{
public:
    DeletePlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 playlistId, QUndoCommand *parent = nullptr);

    // The playlist is listed in the override page order; its place there is
    // kept for the undo.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    KivOperations::PlaylistUndoData m_record;
};

// A copy of a playlist at the end of the order: a named playlist's copy gets
// the next free bracketed name, an unnamed one's a new number. Scheduled
// events stay with the original.
class DuplicatePlaylistCommand : public ArchiveCommand
{
public:
    DuplicatePlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 sourcePlaylistId,
                             QUndoCommand *parent = nullptr);

    bool precheck() override;
    // The source's id until the first run, then the copy's.
    qint32 playlistId() const { return m_record.playlistId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    KivOperations::PlaylistUndoData m_record;
};

// A playlist is known by its name or, unnamed, by its number: naming a
// playlist gives its number back, clearing the name gives it one again (the
// one it had, when this command took it). Successive renames of one
// playlist merge into one step.
class RenamePlaylistCommand : public ArchiveCommand
{
public:
    RenamePlaylistCommand(qint32 playlistId, const QString &name, QUndoCommand *parent = nullptr);

    // The playlist exists and the name differs from its own.
    bool precheck() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    quint32 m_playlistId;
    QString m_name;
    quint32 m_savedNumber = 0;
};

class SetPlaylistPanoramaCommand : public ArchiveCommand
{
public:
    SetPlaylistPanoramaCommand(Kiv::MediaMetaDataSource &metaData, qint32 playlistId, qint32 panoramaId,
                               QUndoCommand *parent = nullptr);

    // The playlist exists and shows another panorama.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    Kiv::MediaMetaDataSource &m_metaData;
    quint32 m_playlistId;
    qint32 m_panoramaId;
};

// The background image of the playlists' override page buttons.
class SetPlaylistBackgroundImagePathCommand : public ArchiveCommand
{
public:
    // Playlists that are gone, and playlists without an image when the
    // image is being cleared, are left out.
    SetPlaylistBackgroundImagePathCommand(const BitSet &playlistIds, const QString &imagePath,
                                          QUndoCommand *parent = nullptr);

    // At least one playlist changes.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    struct Held
    {
        // Null until the first run has imported the file.
        QUuid resourceKey;
        QString imagePath;
    };
    std::map<quint32, Held> m_images;
};
