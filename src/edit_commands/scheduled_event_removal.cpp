/*
 * Builds a single undo step that deletes the finished events and moves on the start of the series
 * that continue. Without cuts, a lone delete command is checked and pushed; otherwise a parent
 * command gathers the delete and the edits of the cuts as children. The check comes before the
 * push, so a refused step is destroyed here and never reaches the undo stack.
 */
#include "edit_commands/scheduled_event_removal.h"

#include "edit_commands/operation_commands.h"
#include "edit_commands/property_commands.h"
#include "edit_commands/scheduled_event_commands.h"
#include "edit_commands/scheduled_event_operations.h"
#include "scheduling/event/recurrence_end.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/undo_controller.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <memory>

bool removeFinishedOccurrences(const BitSet &finished, const std::vector<Scheduling::SeriesCut> &cuts)
{
    const bool anyFinished = finished.any();
    if (cuts.empty()) {
        auto command = std::make_unique<DeleteScheduledEventCommand>(finished);
        // With no cuts and nothing finished there is no step to make, so precheck() is not even
        // asked.
        if (!anyFinished || !command->precheck())
            return false;
        UndoController::instance()->push(command.release());
        return true;
    }
    auto command = std::make_unique<QUndoCommand>(QCoreApplication::translate("QObject", "Remove Past Occurrences"));
    // The parent owns a child constructed with it, so the bare new needs no delete.
    if (anyFinished)
        new DeleteScheduledEventCommand(finished, command.get());
    for (const Scheduling::SeriesCut &cut : cuts) {
        // The count's last date first: a start moved on under a count would
        // add occurrences at the series' end.
        if (cut.lastDate.isValid()) {
            BitSet id = BitVector::make(Scheduling::eventCapacity, cut.eventId);
            new SetPropertyCommand<Scheduling::Event, Scheduling::RecurrenceEnd, const Scheduling::RecurrenceEnd &,
                                   const Scheduling::RecurrenceEnd &>(
                id, Scheduling::RecurrenceEnd::makeDate(cut.lastDate), &Scheduling::Event::getRecurrenceEnd,
                QCoreApplication::translate("QObject", "Set recurrence end date"), &Scheduling::Event::setRecurrenceEnd,
                &getArrayIdForType<Scheduling::Event>, false, -1, command.get());
        }
        // For a daily series of 10 with 3 days over, the end is already fixed at day 10 here;
        // starting at day 4 with the count still in place would run to day 13.
        new ArchiveOperationCommand<Scheduling::Event>(
            cut.eventId, std::make_unique<ChangeScheduledEventStartDateOp>(cut.firstKept), command.get());
    }
    if (!UndoController::allChildrenApply(command.get()))
        return false;
    UndoController::instance()->push(command.release());
    return true;
}
