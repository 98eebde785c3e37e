#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/containers/bit_vector.h"

#include <QTimer>
#include <QUuid>

#include <functional>
#include <map>

namespace Kiv {
class Playlist;
}

// The application's identity for the payloads it drags and copies, made anew
// each time a location becomes active; the shell supplies it.
using ClipboardIdSource = std::function<QUuid()>;

// Every playlist of the location (array 5) for the schedule and override
// views: its name and id, its hidden flag, its place in the user's override
// order, its button look and what the controllers report of it. A drag
// source of single playlists.
class PlaylistArchiveModel : public ArchiveObjectModel
{
    Q_OBJECT
public:
    static constexpr int HiddenRole = ObjectIdRole + 1;
    static constexpr int OverridePositionRole = ObjectIdRole + 2;
    static constexpr int ColourRole = ObjectIdRole + 3;
    static constexpr int TextColourRole = ObjectIdRole + 4;
    static constexpr int ImageSourceRole = ObjectIdRole + 5;
    static constexpr int RunningRole = ObjectIdRole + 6;
    static constexpr int PlayPositionRole = ObjectIdRole + 7;
    // Whether any controller reports the playlists' states: without one
    // "running" says only that none is known to run.
    static constexpr int StateKnownRole = ObjectIdRole + 8;

    static constexpr int playlistCapacity = 200;
    static constexpr int feedbackIntervalMs = 1000;

    static QString mimeType() { return QStringLiteral("application/x-com-quentacontrols-orvelloplaylist"); }

    explicit PlaylistArchiveModel(QObject *parent = nullptr);

    void setClipboardIdSource(ClipboardIdSource source) { m_clipboardId = std::move(source); }
    // The identity the model's drag data carries; null without a source.
    QUuid clipboardId() const { return m_clipboardId ? m_clipboardId() : QUuid(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    void loadPlaylists();
    void clear();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onPlaylistDirectoryChanged();
    void refreshNames();

    void startFeedback();
    void stopFeedback();
    void refreshFeedback();
    bool isFeedbackRunning() const { return m_feedbackTimer.isActive(); }
    bool statesKnown() const { return m_statesKnown; }

private:
    struct State
    {
        bool running = false;
        qint32 position = 0;
        qint64 reportedAt = 0;
    };

    void rebuildPositions();
    void announceRow(int row);

    BitSet m_hidden;
    std::map<quint32, double> m_positions;
    std::map<quint32, State> m_states;
    bool m_statesKnown = false;
    QTimer m_feedbackTimer;
    ClipboardIdSource m_clipboardId;
};
