/*
 * Lists the location's playlists and adds to the base model's rows what the base does not hold:
 * hidden flags, override positions and running states, each kept by object id. loadPlaylists fills
 * the rows, and the two change handlers then keep them in step with the archive. Colours, images
 * and names are read from the playlist objects on each request, not cached here. While feedback
 * runs, a timer polls the feedback manager and announces the rows whose state or position text has
 * moved on. The play position is computed on reading, from the last report and the clock.
 */
#include "controllers_views/playlist_archive_model.h"

#include "kiv/display_names.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "media_sync/playlist_feedback_manager.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/clock.h"

#include <QColor>
#include <QDataStream>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTime>

#include <limits>
#include <utility>

namespace {

// An id can outlive its playlist, so callers test the result for null before using it.
Archive::ConstObjectPtr<Kiv::Playlist> committedPlaylist(quint32 objectId)
{
    return Archive::ConstObjectPtr<Kiv::Playlist>(Archive::getObject(Kiv::Playlist::arrayId, objectId));
}

QString playlistName(quint32 objectId)
{
    return getPlaylistDisplayName(qint32(objectId));
}

// The stored colours carry an alpha the buttons do not use.
QColor opaqueColour(quint32 argb)
{
    // QColor built from a QRgb ignores the alpha and is fully opaque: 0x80FF0000 becomes plain
    // solid red.
    return QColor(QRgb(argb & 0x00FFFFFFu));
}

} // namespace

PlaylistArchiveModel::PlaylistArchiveModel(QObject *parent)
    : ArchiveObjectModel(parent), m_hidden(BitVector::make(playlistCapacity))
{
    // Only connected here; the timer stands still until startFeedback.
    connect(&m_feedbackTimer, &QTimer::timeout, this, &PlaylistArchiveModel::refreshFeedback);
}

QVariant PlaylistArchiveModel::data(const QModelIndex &index, int role) const
{
    const Row *row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return ArchiveObjectModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        // Worked out on each read so that a language change needs no pass
        // over the stored names.
        if (index.column() == 0) {
            // An object that is not a playlist falls through to the base model's answer.
            if (const auto playlist = Archive::ConstObjectPtr<Kiv::Playlist>(row->object))
                return getPlaylistDisplayName(*playlist);
        }
        break;
    case HiddenRole: return BitVector::test(m_hidden, row->objectId);
    case OverridePositionRole: {
        const auto found = m_positions.find(row->objectId);
        // A playlist without a place in the override order sorts after all placed ones when sorted
        // ascending.
        return found == m_positions.end() ? std::numeric_limits<double>::infinity() : found->second;
    }
    case ColourRole:
    case TextColourRole:
    case ImageSourceRole: {
        const auto playlist = committedPlaylist(row->objectId);
        // The answer keeps the role's type even without a playlist: an empty string for the image,
        // an invalid colour otherwise.
        if (!playlist)
            return role == ImageSourceRole ? QVariant(QString()) : QVariant(QColor());
        if (role == ColourRole)
            return opaqueColour(playlist->getBackgroundColour());
        if (role == TextColourRole)
            return opaqueColour(playlist->getTextColour());
        return playlist->getBackgroundImagePath();
    }
    case RunningRole: {
        const auto found = m_states.find(row->objectId);
        return found != m_states.end() && found->second.running;
    }
    case StateKnownRole: return m_statesKnown;
    case PlayPositionRole: {
        const auto found = m_states.find(row->objectId);
        if (found == m_states.end() || !found->second.running)
            return QString();
        const State &state = found->second;
        // The reported position is advanced by the time since its report. With position 5000
        // reported at 100000 and read at 103000, played is 8000 and the text "00:00:08".
        const qint64 played = qint64(state.position) + (elapsedMilliseconds() - state.reportedAt);
        // QTime holds less than a day, so longer runs wrap: 25 hours, 90000000 ms, leaves 3600000
        // and shows "01:00:00".
        return QTime::fromMSecsSinceStartOfDay(int(played % (24 * 3600 * 1000))).toString(QStringLiteral("hh:mm:ss"));
    }
    default: break;
    }
    return ArchiveObjectModel::data(index, role);
}

QHash<int, QByteArray> PlaylistArchiveModel::roleNames() const
{
    QHash<int, QByteArray> names = ArchiveObjectModel::roleNames();
    names.insert(ColourRole, QByteArrayLiteral("colour"));
    names.insert(TextColourRole, QByteArrayLiteral("textColour"));
    names.insert(ImageSourceRole, QByteArrayLiteral("imageSource"));
    names.insert(RunningRole, QByteArrayLiteral("running"));
    // The name "position" stands for the play time, not for the place in the override order, which
    // gets no name here.
    names.insert(PlayPositionRole, QByteArrayLiteral("position"));
    names.insert(StateKnownRole, QByteArrayLiteral("stateKnown"));
    return names;
}

Qt::ItemFlags PlaylistArchiveModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags inherited = ArchiveObjectModel::flags(index);
    return index.isValid() ? inherited | Qt::ItemIsDragEnabled : inherited;
}

Qt::DropActions PlaylistArchiveModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions PlaylistArchiveModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList PlaylistArchiveModel::mimeTypes() const
{
    return {mimeType()};
}

QMimeData *PlaylistArchiveModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.size() != 1)
        return nullptr;
    bool isId = false;
    const uint objectId = indexes.front().data(ObjectIdRole).toUInt(&isId);
    if (!isId)
        return nullptr;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The source is asked at each drag, because the identity changes with the active location. A
    // reader must take the QUuid first, then the signed 32-bit id.
    out << (m_clipboardId ? m_clipboardId() : QUuid()) << qint32(objectId);
    auto *data = new QMimeData;
    data->setData(mimeType(), payload);
    return data;
}

void PlaylistArchiveModel::loadPlaylists()
{
    // Rows and hidden flags are gathered before the reset begins, so the old content stays whole
    // until it is replaced.
    std::vector<Row> rows;
    BitSet hidden = BitVector::make(playlistCapacity);
    for (Archive::ArrayHandle array = Archive::getArray(Kiv::Playlist::arrayId); array.next();) {
        const Archive::ObjectPtr &object = array.current();
        const auto playlist = Archive::ConstObjectPtr<Kiv::Playlist>(object);
        if (!playlist)
            continue;
        const quint32 id = playlist->getObjectId();
        rows.push_back(Row{id, getPlaylistDisplayName(*playlist), object});
        if (playlist->isHidden())
            BitVector::set(hidden, id, false);
    }
    // Both reset calls must stay outside the blocker's scope: it silences this model's signals,
    // and views would miss the start or end of the reset.
    beginResetModel();
    {
        // The base announces its own row changes; inside the reset they
        // would only be noise to the views.
        const QSignalBlocker quiet(this);
        BitSet all(static_cast<std::size_t>(rowCount()));
        all.set();
        removeRows(all);
        appendObjects(rows);
    }
    // Flags and positions are in place before endResetModel, since views and sorting proxies read
    // them again as soon as it signals.
    m_hidden = std::move(hidden);
    rebuildPositions();
    endResetModel();
}

// Empties the rows, flags and positions. Reported states and the feedback timer are left to
// stopFeedback.
void PlaylistArchiveModel::clear()
{
    beginResetModel();
    {
        const QSignalBlocker quiet(this);
        BitSet all(static_cast<std::size_t>(rowCount()));
        all.set();
        removeRows(all);
    }
    m_hidden.reset();
    m_positions.clear();
    endResetModel();
}

void PlaylistArchiveModel::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    // Must come first: the rows have to be up to date before rowForObjectId can find an added
    // playlist below.
    applyArrayChange(change, playlistName);
    for (const auto &[oldPlaylist, newPlaylist] : change.modified()) {
        if (oldPlaylist->isHidden() == newPlaylist->isHidden())
            continue;
        const quint32 id = newPlaylist->getObjectId();
        if (newPlaylist->isHidden())
            BitVector::set(m_hidden, id, false);
        else
            BitVector::reset(m_hidden, id);
        announceRow(rowForObjectId(id));
    }
    // Clears the bit so that a later playlist with the same id does not start out hidden. Removals
    // are handled before additions, so an id found in both ends with the flag of the added
    // playlist.
    for (const auto &oldPlaylist : change.removed())
        BitVector::reset(m_hidden, oldPlaylist->getObjectId());
    for (const auto &newPlaylist : change.added()) {
        if (!newPlaylist->isHidden())
            continue;
        BitVector::set(m_hidden, newPlaylist->getObjectId(), false);
        announceRow(rowForObjectId(newPlaylist->getObjectId()));
    }
}

void PlaylistArchiveModel::onPlaylistDirectoryChanged()
{
    // Any number of rows may have changed place, so a reset makes views read every position anew.
    beginResetModel();
    rebuildPositions();
    endResetModel();
}

void PlaylistArchiveModel::refreshNames()
{
    // An empty model has no last row to end the range with.
    if (rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void PlaylistArchiveModel::startFeedback()
{
    // The timer first fires after a full interval, so one refresh is made at once.
    refreshFeedback();
    m_feedbackTimer.start(feedbackIntervalMs);
}

void PlaylistArchiveModel::stopFeedback()
{
    m_feedbackTimer.stop();
    // With the states forgotten, the next refresh finds every row new and announces it.
    m_states.clear();
    m_statesKnown = false;
}

void PlaylistArchiveModel::refreshFeedback()
{
    const PlaylistFeedbackManager *manager = PlaylistFeedbackManager::instance();
    const bool known = manager && manager->hasReportingControllers();
    // Every row's "stateKnown" follows: each is announced, once.
    const bool knownChanged = std::exchange(m_statesKnown, known) != known;
    for (int row = 0; row < rowCount(); ++row) {
        bool isId = false;
        const uint objectId = index(row, 0).data(ObjectIdRole).toUInt(&isId);
        if (!isId)
            continue;
        const PlaylistState reported = manager ? manager->playlistState(objectId) : PlaylistState();
        // The lowest bit of the state means running: 1 and 3 count as running, 2 does not. Without
        // a manager the default PlaylistState is used.
        const State fresh{(reported.state & 1u) != 0, qint32(reported.value), reported.receivedAt};
        const auto [entry, isNew] = m_states.try_emplace(objectId, fresh);
        State &kept = entry->second;
        // The report time is left out of the comparison on purpose of the clock: a repeated report
        // of the same position keeps the old reportedAt, and the displayed time runs on instead of
        // jumping back.
        if (!isNew && kept.running == fresh.running && kept.position == fresh.position) {
            // Unchanged but running: the position text moves on with the
            // clock from the report it was measured at.
            if (kept.running || knownChanged)
                announceRow(row);
            continue;
        }
        // Position and report time are replaced together, as the play time is worked out from the
        // pair.
        kept = fresh;
        announceRow(row);
    }
}

// Emits nothing itself; callers run it inside a model reset. Without a directory no playlist has a
// position.
void PlaylistArchiveModel::rebuildPositions()
{
    m_positions.clear();
    const auto directory = Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    if (!directory)
        return;
    // The directory runs from position to playlist and is turned round here for lookup by id. If
    // an id occurs twice, the one met later wins.
    for (const auto &[position, objectId] : directory->positions()) {
        // An entry left behind by a deleted playlist is passed over rather
        // than ending the walk, which would drop the order of every later
        // playlist.
        if (committedPlaylist(objectId))
            m_positions[objectId] = position;
    }
}

void PlaylistArchiveModel::announceRow(int row)
{
    // Callers pass on the result of rowForObjectId unchecked, so a row outside the model is
    // ignored here.
    if (row < 0 || row >= rowCount())
        return;
    // A list has its one column.
    emit dataChanged(index(row, 0), index(row, 0));
}
