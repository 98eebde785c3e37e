#pragma once

// A location with stored playlists, the models the playlist editor is given
// (action types, one row per media clip, triggers and timelines), and the
// gestures a user makes on it as the window system would deliver them:
// drags as drag-enter, drag-move and drop events, row moves as mouse
// presses, moves and releases.

#include "../edit_commands/edit_commands_test_support.h"

#include "controllers_views/play_action_type_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "playlist_views/play_action_row.h"
#include "playlist_views/playlist_editor.h"

#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace PlaylistEditorTest {

using Kiv::Playlist;
using Kiv::PlayAction;

struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Media library drag data: one folder record holding the clips, or with
// child folders.
inline QMimeData *mediaDragData(const QUuid &clipboard, const std::vector<qint32> &clipIds, qint32 childFolders = 0)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint16(5) << clipboard << QStringLiteral("Folder") << qint32(-1) << childFolders << qint32(clipIds.size());
    for (qint32 id : clipIds)
        out << QStringLiteral("Clip %1").arg(id) << QStringLiteral("/media/clip%1.mov").arg(id) << id;
    auto *data = new QMimeData;
    data->setData(PlayActionTypeModel::mediaClipFoldersMimeType(), payload);
    return data;
}

// What the action type list writes for a dragged row.
inline QMimeData *typeDragData(PlayActionTypeModel &types, int row)
{
    return types.mimeData({types.index(row, 0)});
}

inline QMimeData *duplicatedDragData(const QUuid &clipboard)
{
    auto *data = new QMimeData;
    data->setData(PlaylistEditor::duplicatedMimeType(), clipboard.toString(QUuid::WithBraces).toUtf8());
    return data;
}

// Drag enter, one move and the drop at a point of the list's viewport;
// returns whether the drop was accepted.
inline bool dropAt(PlaylistEditor &editor, const QMimeData *data, QPoint point,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *viewport = editor.viewport();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

inline PlaylistItemEditorWidget *rowAt(const PlaylistEditor &editor, int position)
{
    return qobject_cast<PlaylistItemEditorWidget *>(editor.widgetAt(position));
}

// The viewport point that drops before the row at the position (after the
// last row for the row count).
inline QPoint dropPointBefore(const PlaylistEditor &editor, int position)
{
    QWidget *row = editor.widgetAt(std::min(position, editor.count() - 1));
    if (!row)
        return QPoint(50, 5);
    const QPoint top = row->mapTo(editor.viewport(), QPoint(row->width() / 2, 1));
    if (position < editor.count())
        return top;
    return top + QPoint(0, row->height() - 1);
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), QPointF(target->mapToGlobal(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

inline QPoint handlePoint(const PlaylistItemEditorWidget &row)
{
    return QPoint(row.dragHandle()->geometry().center().x(), row.height() / 2);
}

// Drags a row by its handle by dy pixels in steps and lets it go.
inline void dragRowBy(PlaylistItemEditorWidget *row, int dy)
{
    const QPoint start = handlePoint(*row);
    sendMouse(row, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        sendMouse(row, QEvent::MouseMove, start + QPoint(0, dy * i / steps), Qt::LeftButton);
    sendMouse(row, QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::LeftButton);
}

// The kinds of a section as (kind, detail): the clip of media, the delay,
// the mode of a timeline, the level of intensity, else 0.
inline std::vector<std::pair<int, qint64>> describe(const Playlist &playlist, qint32 section)
{
    std::vector<std::pair<int, qint64>> result;
    for (quint32 id : playlist.getPlayActionIds(section)) {
        const PlayAction *action = playlist.getPlayAction(id);
        qint64 detail = 0;
        if (const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(action))
            detail = media->getMediaClipId();
        else if (const auto *delay = dynamic_cast<const Kiv::DelayPlayAction *>(action))
            detail = delay->getDelay();
        else if (const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(action))
            detail = timeline->getMode();
        else if (const auto *intensity = dynamic_cast<const Kiv::IntensityPlayAction *>(action))
            detail = intensity->getLevel();
        result.emplace_back(action ? action->playActionKind() : -1, detail);
    }
    return result;
}

inline std::unique_ptr<PlayAction> delayAction(qint32 milliseconds)
{
    auto action = std::make_unique<Kiv::DelayPlayAction>();
    action->setDelay(milliseconds);
    return action;
}

inline std::unique_ptr<PlayAction> intensityAction(quint32 level)
{
    auto action = std::make_unique<Kiv::IntensityPlayAction>();
    action->setLevel(level);
    return action;
}

inline std::unique_ptr<PlayAction> timelineAction(qint32 mode, qint32 number = -1, const QString &name = QString())
{
    auto action = std::make_unique<Kiv::TimelinePlayAction>();
    action->setMode(mode);
    action->setTimelineId(quint32(number));
    action->setName(name);
    return action;
}

inline std::unique_ptr<PlayAction> triggerAction(qint32 number, const QString &name = QString())
{
    auto action = std::make_unique<Kiv::TriggerPlayAction>();
    action->setTriggerId(quint32(number));
    action->setName(name);
    return action;
}

class Fixture : public EditCommandsTest::LocationTest
{
protected:
    Fixture()
    {
        for (qint32 id : {11, 12, 13}) {
            auto *item = new QStandardItem(QStringLiteral("Clip %1").arg(id));
            item->setData(id, Qt::UserRole + 2);
            clips.appendRow(item);
        }
        triggers.setStringList({QStringLiteral("Blackout"), QStringLiteral("House lights")});
        timelines.setStringList({QStringLiteral("Intro"), QStringLiteral("Finale"), QStringLiteral("Intro")});
    }

    // A stored playlist with the actions per section (Start and End are
    // switched on when they get actions or are asked for).
    quint32 addPlaylist(std::vector<std::unique_ptr<PlayAction>> main,
                        std::vector<std::unique_ptr<PlayAction>> start = {},
                        std::vector<std::unique_ptr<PlayAction>> end = {}, bool withStart = false, bool withEnd = false,
                        quint32 number = 1)
    {
        Playlist playlist(number, QString());
        if (withStart || !start.empty())
            playlist.addSection(Playlist::Start);
        if (withEnd || !end.empty())
            playlist.addSection(Playlist::End);
        for (const auto &action : main)
            playlist.insertPlayAction(*action, Playlist::Main, Playlist::notFound);
        for (const auto &action : start)
            playlist.insertPlayAction(*action, Playlist::Start, Playlist::notFound);
        for (const auto &action : end)
            playlist.insertPlayAction(*action, Playlist::End, Playlist::notFound);
        quint32 id = Archive::noObjectId;
        EditCommandsTest::commitEdit([&] {
            id = quint32(KivOperations::addPlaylist(metaData, playlist).playlistId);
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, number, false);
        });
        return id;
    }

    template<class... A>
    static std::vector<std::unique_ptr<PlayAction>> list(A &&...actions)
    {
        std::vector<std::unique_ptr<PlayAction>> result;
        (result.push_back(std::forward<A>(actions)), ...);
        return result;
    }

    NoMetaData metaData;
    QUuid clipboard = QUuid::createUuid();
    QStandardItemModel clips;
    QStringListModel triggers;
    QStringListModel timelines;
};

} // namespace PlaylistEditorTest
