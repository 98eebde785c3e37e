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

// The undo command of every user edit. redo() and undo() each run one edit
// transaction on the current default database: a subclass writes the two
// edits, the base opens the transaction, commits it, and when anything
// throws rolls it back and reports the error through the process-wide hooks.
//
// A run that failed changed nothing, so the command marks itself obsolete:
// the undo stack then drops it instead of keeping a command whose later undo
// or redo would apply to a state it never produced.
class ArchiveCommand : public QUndoCommand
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

    // The text given to the error hooks: the command's text inside "%1 command".
    QString commandText() const;

    // The part of the location the command edits, as the access gate tells
    // them apart; 0 (the default) is open to every user.
    int accessArea() const { return m_accessArea; }
    // Whether the gate lets the command run now. Every run asks it again, so
    // that no caller, undo or redo can run an edit the user may not make.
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

    int32_t m_state = NotRun;
    int m_accessArea = 0;
    bool m_lastRunSucceeded = false;
};

// A group of commands run one after the other, each child with its own
// transaction. The group is all or nothing: when a child fails, the children
// already run in that direction are run back, and the group marks itself
// obsolete like a failed ArchiveCommand.
class CompoundCommand : public QUndoCommand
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

protected:
    virtual void beforeChildren();
    virtual void afterChildren();

private:
    int32_t m_state = ArchiveCommand::NotRun;
    // Owned by QUndoCommand as children.
    std::vector<QUndoCommand *> m_prepared;
};
