/*
 * Holds a dialog's working copies of a playlist and an event, runs dialog commands on them through
 * a private undo stack, and hands the result to the application's stack as one ApplyCommand. A
 * command goes from push to its redo, which calls back notifyEdited to count the edit and emit the
 * changed copy; the counts and the -8 marker ids then decide in apply what is written. Creating or
 * copying a playlist or event relies on load to reset the history, and its place among the other
 * steps matters.
 */
#include "edit_commands/dialog/dialog_undo_controller.h"

#include "edit_commands/dialog/apply_command.h"
#include "edit_commands/dialog/dialog_command.h"
#include "edit_commands/dialog/relay_media_command.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/usage_tracker.h"
#include "schedule/scheduled_event_helpers.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QUndoStack>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DialogUndoController", text);
}

// QAction reaches into the GUI application's private state when it is made.
bool canMakeActions()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// A clone of the committed record at the tag, when it is a T.
template<class T>
std::shared_ptr<T> cloneStored(const Archive::ObjectTag &tag)
{
    const Archive::ConstObjectPtr<T> stored(Archive::getObject(tag));
    if (!stored)
        return nullptr;
    // The downcast holds because the check above found a T, and a clone has the type of its
    // source.
    return std::shared_ptr<T>(static_cast<T *>(stored->clone().release()));
}

bool isStored(quint32 arrayId, qint32 objectId)
{
    const Archive::ObjectPtr stored = Archive::getObject(arrayId, quint32(objectId));
    if (arrayId == Kiv::Playlist::arrayId)
        return stored.as<Kiv::Playlist>() != nullptr;
    return stored.as<Scheduling::Event>() != nullptr;
}

} // namespace

DialogUndoController::DialogUndoController(Kiv::MediaMetaDataSource *mediaMetaData, QObject *parent)
    : QObject(parent), m_mediaMetaData(mediaMetaData), m_undoStack(new QUndoStack(this))
{
    m_undoStack->setUndoLimit(DefaultUndoLimit);
    connect(m_undoStack, &QUndoStack::undoTextChanged, this, &DialogUndoController::onUndoTextChanged);
    connect(m_undoStack, &QUndoStack::redoTextChanged, this, &DialogUndoController::onRedoTextChanged);
}

DialogUndoController::~DialogUndoController()
{
    // The commands refer to the controller; they go before its members do.
    m_undoStack->clear();
}

// QUndoStack takes a limit only while it is empty and otherwise warns and keeps the old one, so
// call this before the first push or after a clear.
void DialogUndoController::setUndoLimit(int limit)
{
    m_undoStack->setUndoLimit(limit);
}

QAction *DialogUndoController::createUndoAction()
{
    if (m_undoAction)
        return m_undoAction;
    if (!canMakeActions()) {
        logString(LogLevel::Warning, QStringLiteral("The dialog's Undo action needs a GUI application"));
        return nullptr;
    }
    m_undoAction = m_undoStack->createUndoAction(this);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/undo.svg")));
    // The text signal comes only on a change, so the first tool tip is set by hand.
    onUndoTextChanged(m_undoStack->undoText());
    return m_undoAction;
}

QAction *DialogUndoController::createRedoAction()
{
    if (m_redoAction)
        return m_redoAction;
    if (!canMakeActions()) {
        logString(LogLevel::Warning, QStringLiteral("The dialog's Redo action needs a GUI application"));
        return nullptr;
    }
    m_redoAction = m_undoStack->createRedoAction(this);
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_redoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/redo.svg")));
    onRedoTextChanged(m_undoStack->redoText());
    return m_redoAction;
}

void DialogUndoController::onUndoTextChanged(const QString &text)
{
    UndoController::setActionToolTip(m_undoAction, QKeySequence(),
                                     translated(QT_TRANSLATE_NOOP("DialogUndoController", "Undo %1")).arg(text));
}

void DialogUndoController::onRedoTextChanged(const QString &text)
{
    UndoController::setActionToolTip(m_redoAction, QKeySequence(),
                                     translated(QT_TRANSLATE_NOOP("DialogUndoController", "Redo %1")).arg(text));
}

Archive::ConstObjectPtr<Kiv::Playlist> DialogUndoController::getPlaylist() const
{
    return Archive::ConstObjectPtr<Kiv::Playlist>(std::shared_ptr<const Kiv::Playlist>(m_playlist));
}

Archive::ConstObjectPtr<Scheduling::Event> DialogUndoController::getScheduledEvent() const
{
    return Archive::ConstObjectPtr<Scheduling::Event>(std::shared_ptr<const Scheduling::Event>(m_scheduledEvent));
}

// A first edit brings the count to 1, a second one that merges into it brings it to 2, and the
// correction takes it back to 1, so the single undo gives 0.
bool DialogUndoController::push(std::unique_ptr<DialogCommand> command)
{
    if (!command || !command->precheck())
        return false;
    const quint32 arrayId = command->arrayId();
    m_pushedCommand = command.get();
    m_pushedCommandDropped = false;
    // QUndoStack::push runs redo at once and may then delete the command, so nothing after this
    // line may use it; that is why the array id was read before.
    m_undoStack->push(command.release());
    m_pushedCommand = nullptr;
    // A command merged into the one below ran and was counted, but the
    // stack deleted it and keeps no step of its own: undoing the merged
    // step takes one edit away, so the count may hold only one for it, or
    // it would not come back to 0.
    if (m_pushedCommandDropped)
        adjustEditCount(arrayId, -1);
    return true;
}

void DialogUndoController::onCommandDestroyed(const DialogCommand *command)
{
    // The stack also deletes other commands during a push, those past the undo limit or waiting
    // for redo, so the pointer is compared.
    if (command == m_pushedCommand)
        m_pushedCommandDropped = true;
}

void DialogUndoController::adjustEditCount(quint32 arrayId, int delta)
{
    if (arrayId == Scheduling::Event::arrayId)
        m_scheduledEventEditCount += delta;
    else if (arrayId == Kiv::Playlist::arrayId)
        m_playlistEditCount += delta;
}

// The count changes before the signal, so a listener that asks for it gets the new value.
void DialogUndoController::notifyEdited(quint32 arrayId, bool undone)
{
    adjustEditCount(arrayId, undone ? -1 : 1);
    if (arrayId == Scheduling::Event::arrayId)
        emit scheduledEventChanged(getScheduledEvent());
    else if (arrayId == Kiv::Playlist::arrayId)
        emit playlistChanged(getPlaylist());
}

// The requested id is taken over first, and only an id other than -8 replaces the copy. The whole
// stack is cleared but only the loaded array's count is zeroed, so unsaved edits of the other copy
// still get written by apply.
void DialogUndoController::load(const Archive::ObjectTag &tag)
{
    const bool isNew = qint32(tag.objectId) == newObjectId;
    if (tag.arrayId == Scheduling::Event::arrayId) {
        m_scheduledEventId = qint32(tag.objectId);
        if (!isNew)
            m_scheduledEvent = cloneStored<Scheduling::Event>(tag);
        m_undoStack->clear();
        m_scheduledEventEditCount = 0;
        return;
    }
    if (tag.arrayId != Kiv::Playlist::arrayId)
        return;
    m_playlistId = qint32(tag.objectId);
    if (!isNew)
        m_playlist = cloneStored<Kiv::Playlist>(tag);
    m_undoStack->clear();
    m_playlistEditCount = 0;
    const quint32 number = m_playlist ? m_playlist->getNumber() : 0;
    // Number 0, or no copy at all, falls back to the next free number.
    m_playlistNumber =
        qint32(number != 0 ? number : Kiv::UsageTracker::peekFreeNumber(Kiv::UsageTracker::playlistNumberKind));
}

bool DialogUndoController::createPlaylist()
{
    if (!KivOperations::checkPlaylistCapacity(1, true))
        return false;
    std::shared_ptr<Kiv::Playlist> playlist = KivOperations::makeNewPlaylist(KivOperations::withMediaActionFlag);
    const quint32 number = Kiv::UsageTracker::peekFreeNumber(Kiv::UsageTracker::playlistNumberKind);
    // The number is set on the copy now but reserved only when ApplyCommand writes the playlist.
    playlist->setNumber(number);
    m_playlist = std::move(playlist);
    m_playlistNumber = qint32(number);
    // With the -8 id, load keeps the copy installed above and starts a new history for it.
    load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, quint32(newObjectId)));
    emit playlistChanged(getPlaylist());
    return true;
}

bool DialogUndoController::copyPlaylist(qint32 playlistId)
{
    if (!KivOperations::checkPlaylistCapacity(1, true))
        return false;
    if (!isStored(Kiv::Playlist::arrayId, playlistId)) {
        logString(LogLevel::Warning, QStringLiteral("No playlist %1 to copy").arg(playlistId));
        return false;
    }
    load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, quint32(playlistId)));
    // A source numbered 3 gives the copy the next free number, while one without a number stays
    // without.
    if (m_playlist->getNumber() != 0) {
        const quint32 number = Kiv::UsageTracker::peekFreeNumber(Kiv::UsageTracker::playlistNumberKind);
        m_playlist->setNumber(number);
        m_playlistNumber = qint32(number);
    }
    // Loading under the stored id made the clone; the id becomes -8 only afterwards, which makes
    // apply create a playlist even when nothing was edited.
    m_playlistId = newObjectId;
    return true;
}

bool DialogUndoController::newScheduledEvent(const QDateTime &start, qint64 durationSeconds, bool withNewPlaylist)
{
    if (!Scheduling::checkEventCapacity())
        return false;
    const Archive::ObjectPtr made = Scheduling::makeEvent(start, durationSeconds);
    const Scheduling::Event *event = made.as<Scheduling::Event>();
    if (!event)
        return false;
    m_scheduledEvent = std::shared_ptr<Scheduling::Event>(static_cast<Scheduling::Event *>(event->clone().release()));
    if (withNewPlaylist) {
        if (!createPlaylist())
            return false;
        // The event names the playlist by -8 until ApplyCommand puts in the id the playlist gets.
        m_scheduledEvent->setDataObjectId(newObjectId);
    } else {
        // Only the first stored playlist is asked for; if there is none the event gets -1, no
        // playlist.
        Archive::ArrayIterator<Kiv::Playlist> playlists(Archive::getArray(Kiv::Playlist::arrayId));
        m_scheduledEvent->setDataObjectId(playlists.advance() ? qint32(playlists.objectId()) : -1);
    }
    load(Archive::ObjectTag(0, Scheduling::Event::arrayId, quint32(newObjectId)));
    return true;
}

bool DialogUndoController::copyScheduledEvent(qint32 eventId)
{
    if (!Scheduling::checkEventCapacity())
        return false;
    if (!isStored(Scheduling::Event::arrayId, eventId)) {
        logString(LogLevel::Warning, QStringLiteral("No scheduled event %1 to copy").arg(eventId));
        return false;
    }
    load(Archive::ObjectTag(0, Scheduling::Event::arrayId, quint32(eventId)));
    m_scheduledEventId = newObjectId;
    return true;
}

void DialogUndoController::dropPlaylist()
{
    m_playlistId = -1;
    m_playlist.reset();
    // Clearing the stack also drops the event's steps, but its edit count stays, so apply still
    // writes those edits.
    m_undoStack->clear();
    m_playlistEditCount = 0;
    if (m_scheduledEvent && m_scheduledEvent->getDataObjectId() == newObjectId)
        m_scheduledEvent->setDataObjectId(-1);
    emit playlistChanged(getPlaylist());
}

bool DialogUndoController::apply()
{
    // Shared, because a failed push may delete the command while its outcome is still to be read;
    // the -8 ids set below reach the command through it.
    auto newIds = std::make_shared<ApplyCommand::NewIds>();
    auto command = std::make_unique<ApplyCommand>(m_mediaMetaData, newIds);
    if (m_playlist && (m_playlistEditCount != 0 || m_playlistId == newObjectId)) {
        command->setPlaylist(getPlaylist(), m_playlistId);
        if (m_playlistId == newObjectId)
            newIds->playlistId = newObjectId;
    }
    // An event is written whenever its playlist is new: it must name the id
    // the playlist gets.
    if (m_scheduledEvent &&
        (m_scheduledEventEditCount != 0 || m_playlistId == newObjectId || m_scheduledEventId == newObjectId)) {
        command->setScheduledEvent(getScheduledEvent(), m_scheduledEventId);
        if (m_scheduledEventId == newObjectId)
            newIds->scheduledEventId = newObjectId;
    }
    // With nothing edited or new there is nothing to push, and apply succeeds without adding a
    // step to the application's stack.
    if (command->precheck()) {
        UndoController::instance()->push(command.release());
        if (!newIds->written) {
            logString(LogLevel::Warning, QStringLiteral("The dialog's changes were not written; they stay open"));
            return false;
        }
        // An id of -1 marks an object that was not created, so the known id stays. After a create,
        // id 17 in place of -8 makes the next apply replace the playlist rather than add another.
        if (newIds->playlistId != -1)
            m_playlistId = newIds->playlistId;
        if (newIds->scheduledEventId != -1)
            m_scheduledEventId = newIds->scheduledEventId;
    }
    m_undoStack->clear();
    m_playlistEditCount = 0;
    m_scheduledEventEditCount = 0;
    return true;
}

bool DialogUndoController::save()
{
    if (!apply())
        return false;
    discard();
    return true;
}

// The commands go before the copies they edit. No signal is sent.
void DialogUndoController::discard()
{
    m_undoStack->clear();
    m_playlist.reset();
    m_scheduledEvent.reset();
    m_playlistEditCount = 0;
    m_scheduledEventEditCount = 0;
}

// The step goes on the stack directly, without push and its precheck, and QUndoStack runs its redo
// before the event is accepted.
void DialogUndoController::relayMedia(KivOperations::MediaCommandEvent &event)
{
    m_undoStack->push(new RelayMediaCommand(event.getMediaClipIds(), *this));
    event.accept();
}
