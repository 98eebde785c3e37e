/*
 * Keeps the dialog's playlist copy in step with a media command on the application's stack. The
 * constructor notes which play actions use one of the given clips. Each redo or undo first moves
 * the application's stack, where there is something to move, and then swaps the noted clip ids
 * with those in the actions. The map m_clips therefore holds what the next run puts in.
 */
#include "edit_commands/dialog/relay_media_command.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/undo_controller.h"

#include <QUndoStack>

RelayMediaCommand::RelayMediaCommand(const BitSet &mediaClipIds, DialogUndoController &controller)
    : m_controller(controller)
{
    Kiv::Playlist *copy = controller.editPlaylist();
    if (mediaClipIds.none() || !copy)
        return;
    KivOperations::MediaVisitor visitor([&](quint32 actionId, quint32 clipId) {
        // An id at or past the set's size counts as not deleted, and the size test has to come
        // first to keep test() within range.
        if (clipId < mediaClipIds.size() && mediaClipIds.test(clipId))
            m_clips.emplace(actionId, Archive::noObjectId);
    });
    for (const qint32 section : {Kiv::Playlist::Start, Kiv::Playlist::Main, Kiv::Playlist::End}) {
        if (copy->hasSection(section))
            copy->accept(section, visitor);
    }
}

RelayMediaCommand::~RelayMediaCommand() = default;

// The media step runs through the controller, which moves the history only
// when the step took.
void RelayMediaCommand::redo()
{
    // Nothing to redo on the first run: the media command has just run.
    UndoController *controller = UndoController::instance();
    if (controller->stack()->canRedo())
        controller->redo();
    exchangeClips(false);
}

void RelayMediaCommand::undo()
{
    UndoController *controller = UndoController::instance();
    if (controller->stack()->canUndo())
        controller->undo();
    exchangeClips(true);
}

void RelayMediaCommand::exchangeClips(bool undone)
{
    Kiv::Playlist *copy = m_controller.editPlaylist();
    if (m_clips.empty() || !copy)
        return;
    for (auto &[actionId, clipId] : m_clips) {
        if (!copy->hasPlayAction(actionId))
            continue;
        Kiv::PlayAction *action = copy->getPlayAction(actionId);
        if (!action || action->playActionKind() != Kiv::PlayAction::Media)
            continue;
        auto *media = static_cast<Kiv::MediaPlayAction *>(action);
        // With clip 7 in action 3, the first run puts noObjectId into the action and keeps 7 here;
        // undo swaps them back.
        const quint32 previous = media->getMediaClipId();
        media->setMediaClipId(clipId);
        clipId = previous;
    }
    m_controller.notifyEdited(Kiv::Playlist::arrayId, undone);
}
