/*
 * Removes a playlist through the undo controller and asks the user first if scheduled events would
 * go with it. removePlaylistAsking builds the delete command, lets it check itself, puts the
 * question when scheduledEventCount finds any events, and only then pushes the command. Leaving at
 * the check or the question returns false and discards the command unpushed.
 */
#include "playlist_views/playlist_removal.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "kiv/media_metadata_source.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <memory>

namespace {

// For a delete without any metadata source: the playlist's clips then count
// as clips without metadata, as the commands treat them anyway.
struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

} // namespace

int scheduledEventCount(qint32 playlistId)
{
    // Tested before the cast below, which would turn an id of -1 into 4294967295.
    if (playlistId < 0 || Archive::getCurrentDatabaseId() < 0)
        return 0;
    return int(Kiv::UsageTracker::getPlaylistEventUsage(quint32(playlistId)).count());
}

bool removePlaylistAsking(Kiv::MediaMetaDataSource *metaData, qint32 playlistId)
{
    // Static, so that a reference to it stays valid after this function returns, while the command
    // sits on the undo stack.
    static NoMetaData noMetaData;
    Kiv::MediaMetaDataSource *source = metaData ? metaData : EditCommands::mediaMetaDataSource();
    auto command = std::make_unique<DeletePlaylistCommand>(source ? *source : noMetaData, playlistId);
    // Checked before the question, so the user is not asked to confirm a removal that is refused
    // anyway.
    if (!command->precheck())
        return false;
    if (const int events = scheduledEventCount(playlistId); events > 0) {
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Question;
        message.title = QCoreApplication::translate("PlaylistView", "Remove playlist");
        message.text = QCoreApplication::translate("PlaylistView", "This playlist is played by %n scheduled event(s).",
                                                   nullptr, events);
        message.informativeText = QCoreApplication::translate(
            "PlaylistView", "Removing the playlist also removes its %n scheduled event(s).", nullptr, events);
        message.yesButtonText = QCoreApplication::translate("PlaylistView", "Remove");
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
        if (answer != Talvik::PromptButton::Yes)
            return false;
    }
    // release() gives the command up to the undo controller. On the early returns above the
    // unique_ptr still owns it and deletes it.
    UndoController::instance()->push(command.release());
    return true;
}
