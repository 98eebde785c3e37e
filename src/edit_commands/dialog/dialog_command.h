#pragma once

#include <QString>
#include <QUndoCommand>
#include <QtGlobal>

class DialogUndoController;

// The undo command of an editing dialog: it changes the working copy that
// its DialogUndoController holds (a clone of a stored playlist or scheduled
// event, or a new one not stored yet), never the archive. The controller's
// push asks precheck and only then puts the command on the dialog's stack.
class DialogCommand : public QUndoCommand
{
public:
    // The direction of the last run, as ArchiveCommand counts it.
    enum RunState : qint32 { NotRun = 0, Redone = 1, Undone = 2 };

    // arrayId: the kind of working copy edited, 5 the playlist or 6 the
    // scheduled event.
    DialogCommand(DialogUndoController &controller, quint32 arrayId, const QString &text = QString(),
                  QUndoCommand *parent = nullptr);
    ~DialogCommand() override;

    // The edit, then the controller is told so that it counts the edit and
    // shows the changed copy.
    void redo() override;
    void undo() override;

    // Whether the command would change anything; a refused command is not
    // pushed.
    virtual bool precheck();

    qint32 state() const { return m_state; }
    quint32 arrayId() const { return m_arrayId; }
    DialogUndoController &controller() const { return m_controller; }

protected:
    virtual void doDialogEdit() = 0;
    virtual void undoDialogEdit() = 0;

private:
    DialogUndoController &m_controller;
    qint32 m_state = NotRun;
    quint32 m_arrayId;
};
