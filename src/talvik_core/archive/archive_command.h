#pragma once

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Archive {
class archive_exception;
}

// What the undo controller asks of a step on its stack. QUndoStack moves its
// index whatever the command's undo() or redo() did, so the controller runs
// the step first (runAhead) and lets the stack move only when the run took;
// the stack's own call that follows is then only the move. A step run by
// the stack directly (a group's children, a plain QUndoStack) runs as usual.
class UndoStep
{
public:
    virtual ~UndoStep();

    // Whether the logged-in user may make the step's next run now: its undo
    // while it is applied, its redo otherwise.
    virtual bool mayRun() const = 0;
    // Whether the last run took: its change is in the database now.
    virtual bool lastRunTook() const = 0;
    // Runs the undo (or the redo) now; true when it took.
    bool runAhead(bool undo);

protected:
    // For undo() and redo(): true once after a run ahead that took, when
    // the stack's call is only its move.
    bool takeRunAhead();

private:
    virtual void runNow(bool undo) = 0;

    bool m_ranAhead = false;
};

// The undo command of every user edit. redo() and undo() each run one edit
// transaction on the current default database: a subclass writes the two
// edits, the base opens the transaction, commits it, and when anything
// throws rolls it back and reports the error through the process-wide hooks.
//
// A run that failed changed nothing and leaves the command where it was: the
// undo controller runs each step before it lets the stack move (see
// UndoStep), so a refused or failed undo or redo keeps the history, its
// index and its clean point as they were.
class ArchiveCommand : public QUndoCommand, public UndoStep
{
public:
    // The direction of the last run, successful or not.
    enum RunState : int32_t { NotRun = 0, Redone = 1, Undone = 2 };

    // Thrown by an edit that failed for a cause its command tells the user
    // itself (in onEditFailed, once the run is rolled back): the run is
    // rolled back and logged as any other, and the hooks add no message.
    class ReportedFailure : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    using EditDoneHook = std::function<void()>;
    using ArchiveErrorHook = std::function<void(const QString &commandText, const Archive::archive_exception &error)>;
    using OtherErrorHook = std::function<void(const QString &commandText)>;
    // Whether the logged-in user may edit the given part of the location
    // now. The application installs it; without one every edit may run.
    using AccessGate = std::function<bool(int area)>;

    explicit ArchiveCommand(QUndoCommand *parent = nullptr);
    explicit ArchiveCommand(const QString &text, QUndoCommand *parent = nullptr);
    ~ArchiveCommand() override;

    void undo() override;
    void redo() override;

    // Whether the command can run now; compound commands ask before they
    // take a child.
    virtual bool precheck();
    // Whether a child whose precheck failed may be left out of its group
    // instead of stopping it.
    virtual bool maySkip();

    int32_t state() const { return m_state; }
    // Whether the last run's transaction was committed.
    bool lastRunSucceeded() const { return m_lastRunSucceeded; }
    // Whether the command's edit is in the database: its last run that took
    // was a redo. A failed run leaves it as it was, while state() records
    // the failed run's direction.
    bool isApplied() const { return m_applied; }

    bool mayRun() const override { return isPermitted(); }
    bool lastRunTook() const override { return m_lastRunSucceeded; }

    // The text given to the error hooks: the command's text inside "%1 command".
    QString commandText() const;

    // The part of the location the command edits, as the access gate tells
    // them apart; 0 (the default) is open to every user.
    int accessArea() const { return m_accessArea; }
    // Whether the gate lets the command's next run (undo while applied, redo
    // otherwise) run now. Every run asks it again, so that no caller, undo
    // or redo can run an edit the user may not make.
    // A command whose right depends on the records it edits adds its own
    // rule to the gate's.
    virtual bool isPermitted() const;
    static void setAccessGate(AccessGate gate);

    // The application installs these. Setting an empty hook puts back the
    // default, so a failure is never dropped: the defaults report through
    // the prompter (title "Edit error"); every failure is logged as well.
    static void setEditDoneHook(EditDoneHook hook);
    static void setArchiveErrorHook(ArchiveErrorHook hook);
    static void setOtherErrorHook(OtherErrorHook hook);
    static void resetHooks();

protected:
    // The edits, run inside the open transaction. They may use every record
    // operation but must not open a transaction of their own.
    virtual void doArchiveEdit() = 0;
    virtual void undoArchiveEdit() = 0;
    // Before the transaction opens.
    virtual void beforeEdit();
    // After a successful commit.
    virtual void afterEdit();
    // After a failure was reported.
    virtual void onEditFailed();
    // Last, after success and after failure.
    virtual void finish();

    void setAccessArea(int area) { m_accessArea = area; }

private:
    using Edit = void (ArchiveCommand::*)();
    void run(Edit edit);
    void runNow(bool undo) override;

    int32_t m_state = NotRun;
    int m_accessArea = 0;
    bool m_lastRunSucceeded = false;
    bool m_applied = false;
};

// A group of commands run one after the other, each child with its own
// transaction. The group is all or nothing: when a child fails, the children
// already run in that direction are run back, and the group's run failed
// like that of an ArchiveCommand.
class CompoundCommand : public QUndoCommand, public UndoStep
{
public:
    explicit CompoundCommand(QUndoCommand *parent = nullptr);
    explicit CompoundCommand(const QString &text, QUndoCommand *parent = nullptr);
    ~CompoundCommand() override;

    void redo() override;
    void undo() override;

    // Chooses the children to run, once: every child that is no
    // ArchiveCommand, and every ArchiveCommand whose precheck passes. A
    // failed precheck of a child that may not be skipped stops the choice
    // and gives false. Push the command only when this gives true.
    bool prepareChildren();
    const std::vector<QUndoCommand *> &preparedChildren() const { return m_prepared; }

    int32_t state() const { return m_state; }

    // Every prepared child that is a step may run.
    bool mayRun() const override;
    bool lastRunTook() const override { return m_lastRunTook; }

protected:
    virtual void beforeChildren();
    virtual void afterChildren();

private:
    void runNow(bool undo) override;

    int32_t m_state = ArchiveCommand::NotRun;
    bool m_lastRunTook = false;
    // Owned by QUndoCommand as children.
    std::vector<QUndoCommand *> m_prepared;
};
