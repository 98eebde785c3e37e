/*
 * Runs a command's own edit on the dialog's working copy and then reports it to the controller, in
 * both directions.
 */
#include "edit_commands/dialog/dialog_command.h"

#include "edit_commands/dialog/dialog_undo_controller.h"

DialogCommand::DialogCommand(DialogUndoController &controller, quint32 arrayId, const QString &text,
                             QUndoCommand *parent)
    : QUndoCommand(text, parent), m_controller(controller), m_arrayId(arrayId)
{
}

DialogCommand::~DialogCommand()
{
    m_controller.onCommandDestroyed(this);
}

bool DialogCommand::precheck()
{
    return true;
}

void DialogCommand::redo()
{
    doDialogEdit();
    // Listeners called from here still see the previous state.
    m_controller.notifyEdited(m_arrayId, false);
    m_state = Redone;
}

void DialogCommand::undo()
{
    undoDialogEdit();
    m_controller.notifyEdited(m_arrayId, true);
    m_state = Undone;
}
