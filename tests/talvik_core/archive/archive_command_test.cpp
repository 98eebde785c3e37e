/*
 * Runs archive commands through an undo controller against a scratch database and checks the
 * note's value, the order of the hooks and the undo history after success and failure. The fixture
 * sends the class-wide hooks of ArchiveCommand into one log, and the test commands write to the
 * same log, so its order shows the course of a run. Failures are armed on a command for redo or
 * undo, and later tests repeat them inside compound groups, where the children that already ran
 * have to be run back.
 */
#include "database_test_support.h"

#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/scripted_prompter.h"

#include <QUndoStack>

#include <algorithm>
#include <tuple>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace DatabaseTest;
namespace Error = Archive::Error;

namespace {

using CallLog = std::vector<std::string>;

// The ways a run can be made to fail. AfterCommit is raised from afterEdit(), when the transaction
// has already committed; the others take effect through fail() while the edit is still open.
enum class Failure { None, ArchiveError, CommitConflict, RuntimeError, UnknownThrow, Reported, AfterCommit };

// Called as the last step of an edit, when the note already holds its new value, so a throw from
// here also tests that this value is rolled back.
void fail(Failure failure)
{
    switch (failure) {
    case Failure::None:
    case Failure::AfterCommit: return;
    case Failure::ArchiveError: throw Archive::archive_exception(Error::RemovedInvalidObject, 7, kNotes, 1);
    case Failure::CommitConflict:
        // Another thread's commit to a guarded array makes this commit fail.
        Archive::guardArray(kTags);
        // Joining makes sure the other commit is finished before this transaction tries its own.
        // The function then returns normally, so the error comes out of the commit and not out of
        // the edit.
        std::thread([] { addCommitted(kTags, 99); }).join();
        return;
    case Failure::RuntimeError: throw std::runtime_error("disk gone");
    // An int is no std::exception, so nothing but a catch-all handler can stop it.
    case Failure::UnknownThrow: throw 42;
    case Failure::Reported: throw ArchiveCommand::ReportedFailure("the command tells the user");
    }
}

// Sets one note's value forward on redo and back on undo, recording every
// hook; either direction can be made to fail.
class SetNoteCommand : public ArchiveCommand
{
public:
    // Given a parent, the command becomes its child and is deleted by it, as with any
    // QUndoCommand.
    SetNoteCommand(CallLog &log, uint32_t id, int from, int to, const QString &text = "Set Note",
                   QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent), m_log(log), m_id(id), m_from(from), m_to(to)
    {
    }

    // Public so that a test can arm a failure before one run and take it away before the next run
    // of the same command.
    Failure redoFailure = Failure::None;
    Failure undoFailure = Failure::None;
    bool passes = true;
    bool skippable = false;

    // prepareChildren() goes by these two answers: a child that does not pass ends the preparing,
    // unless it may be skipped.
    bool precheck() override { return passes; }
    bool maySkip() override { return skippable; }

protected:
    void doArchiveEdit() override { edit("redo", m_to, redoFailure); }
    void undoArchiveEdit() override { edit("undo", m_from, undoFailure); }
    void beforeEdit() override { record("before"); }
    void afterEdit() override
    {
        // Recorded before the throw, so the log shows that the run got past its commit even when
        // this hook fails.
        record("after");
        if (m_failAfterCommit)
            throw std::runtime_error("after commit");
    }
    void onEditFailed() override { record("failed"); }
    void finish() override { record("finish"); }

private:
    // The command's text leads the entry, which keeps the children of a group apart in the shared
    // log, as in "A redo" and "B redo".
    void record(const std::string &what) { m_log.push_back(text().toStdString() + " " + what); }
    void edit(const std::string &what, int value, Failure failure)
    {
        record(what);
        // Set anew by each run: a redo that fails after its commit leaves this true, and the undo
        // that follows must not fail because of it.
        m_failAfterCommit = failure == Failure::AfterCommit;
        // The value changes before the failure is raised; the other way round, a rollback would
        // have nothing to take back.
        Archive::editObject(kNotes, m_id).as<Note>()->value = value;
        fail(failure);
    }

    CallLog &m_log;
    uint32_t m_id;
    int m_from;
    int m_to;
    bool m_failAfterCommit = false;
};

// Gives each test a database with one note, a controller and hooks that write to the log. Commands
// are created through command() and handed to the controller.
class ArchiveCommandTest : public ::testing::Test
{
protected:
    ArchiveCommandTest()
    {
        // These hooks belong to the class and not to a command, so they take the place of the
        // default ones for whatever runs during the test.
        ArchiveCommand::setEditDoneHook([this] { log.push_back("edit done"); });
        ArchiveCommand::setArchiveErrorHook([this](const QString &text, const Archive::archive_exception &error) {
            log.push_back("archive error " + std::to_string(error.code()) + ": " + text.toStdString());
        });
        ArchiveCommand::setOtherErrorHook(
            [this](const QString &text) { log.push_back("other error: " + text.toStdString()); });
        // The note starts at 1, the value the first command of a test counts from and the one a
        // rollback has to bring back.
        note = addCommitted(kNotes, 1);
    }
    // The hooks capture this fixture; left in place, they would write into a destroyed log when a
    // later test runs a command.
    ~ArchiveCommandTest() override { ArchiveCommand::resetHooks(); }

    int noteValue() const { return valueOf(Archive::getObject(kNotes, note)); }
    // The controller takes over the new command on push() and deletes it if its first run fails,
    // so the pointer is of no use after such a push.
    SetNoteCommand *command(int from, int to, const QString &text = "Set Note")
    {
        return new SetNoteCommand(log, note, from, to, text);
    }

    ScopedDatabase database;
    OrvelloTest::LogCapture logLines;
    // Declared before the controller and so destroyed after it, because the commands on its stack
    // keep a reference to this log.
    CallLog log;
    uint32_t note = Archive::noObjectId;
    // The application's way: the controller runs each step before its stack
    // moves.
    UndoController controller;
    QUndoStack &stack = *controller.stack();
};

TEST_F(ArchiveCommandTest, RedoAndUndoEachCommitOneTransaction)
{
    auto *set = command(1, 2);
    EXPECT_EQ(set->state(), ArchiveCommand::NotRun);
    controller.push(set);
    EXPECT_EQ(noteValue(), 2);
    EXPECT_EQ(set->state(), ArchiveCommand::Redone);
    EXPECT_FALSE(Archive::isEditing());
    controller.undo();
    EXPECT_EQ(noteValue(), 1);
    EXPECT_EQ(set->state(), ArchiveCommand::Undone);
    EXPECT_TRUE(set->lastRunSucceeded());
    // Both directions pass through the same hooks in the same order. The edit-done hook runs after
    // afterEdit() and before finish(), and onEditFailed() does not appear.
    EXPECT_EQ(log, (CallLog{"Set Note before", "Set Note redo", "Set Note after", "edit done", "Set Note finish",
                            "Set Note before", "Set Note undo", "Set Note after", "edit done", "Set Note finish"}));
}

// One way for a first redo to fail. The report is the log entry expected from an error hook, or
// empty if neither hook may be called.
struct FailureCase
{
    const char *name;
    Failure failure;
    const char *report;
};

TEST_F(ArchiveCommandTest, AFailedFirstRunIsReportedRolledBackAndLeavesTheStack)
{
    const FailureCase cases[] = {
        {"archive error", Failure::ArchiveError, "archive error 19: Rename command"},
        {"commit conflict", Failure::CommitConflict, "archive error 1: Rename command"},
        {"runtime error", Failure::RuntimeError, "other error: Rename command"},
        {"unknown throw", Failure::UnknownThrow, "other error: Rename command"},
        // The command tells the user itself once the run is rolled back.
        {"reported by the command", Failure::Reported, ""},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        controller.clear();
        // Puts a good step below the failing one and raises the note to 5, so that a rollback to 5
        // can be told from a full undo to 1.
        controller.push(command(1, 5, "Earlier"));
        log.clear();
        logLines.clear();

        auto *rename = command(5, 6, "Rename");
        rename->redoFailure = c.failure;
        controller.push(rename); // deleted: it failed

        EXPECT_EQ(noteValue(), 5);
        CallLog expected{"Rename before", "Rename redo"};
        // An empty report adds no entry, so the comparison below also fails if a hook is called
        // for a failure the command reports itself.
        if (*c.report)
            expected.push_back(c.report);
        expected.insert(expected.end(), {"Rename failed", "Rename finish"});
        EXPECT_EQ(log, expected);
        // The log line is written in all five cases, also when no error hook is called.
        EXPECT_TRUE(logLines.contains("Edit failed in Rename command"));
        EXPECT_FALSE(Archive::isEditing());
        // Only the earlier command is left, so undo reverts it and nothing else.
        ASSERT_EQ(stack.count(), 1);
        EXPECT_EQ(stack.undoText(), "Earlier");
        controller.undo();
        EXPECT_EQ(noteValue(), 1);
        // The history is already at its start, so this call has to cope with having nothing to
        // undo.
        controller.undo();
    }
}

// A failed undo changes nothing, the history included: the step stays where
// it was, with the index and the clean point, and is undone once the cause
// is gone.
TEST_F(ArchiveCommandTest, AFailedUndoKeepsTheEditAndTheStepWhereItWas)
{
    auto *set = command(1, 2);
    set->undoFailure = Failure::ArchiveError;
    controller.push(set);
    // Marks index 1 as the clean point. Had the failed undo moved the index and back or dropped
    // the step, the checks below could show it.
    stack.setClean();
    log.clear();

    EXPECT_FALSE(controller.undo());
    EXPECT_EQ(noteValue(), 2);
    EXPECT_EQ(log, (CallLog{"Set Note before", "Set Note undo", "archive error 19: Set Note command", "Set Note failed",
                            "Set Note finish"}));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.index(), 1);
    EXPECT_TRUE(stack.isClean());
    EXPECT_FALSE(stack.canRedo());
    // isApplied() tells whether the edit is in force, while state() tells the direction of the
    // last run even if that run failed. After a failed undo the two therefore disagree.
    EXPECT_TRUE(set->isApplied());
    EXPECT_EQ(set->state(), ArchiveCommand::Undone) << "the run state records the failed run";

    set->undoFailure = Failure::None;
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(noteValue(), 1);
    EXPECT_EQ(stack.index(), 0);
    EXPECT_FALSE(stack.isClean());
    EXPECT_FALSE(set->isApplied());
    // The redo runs once, by the controller; the stack's call is only its move.
    log.clear();
    EXPECT_TRUE(controller.redo());
    EXPECT_EQ(noteValue(), 2);
    EXPECT_EQ(stack.index(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Set Note redo"), 1);
}

// Each failure, in both directions, leaves the history as it was; a failed
// first run leaves even the steps to redo.
TEST_F(ArchiveCommandTest, AFailedRunInEitherDirectionMovesNothingOfTheHistory)
{
    // AfterCommit is missing on purpose: by then the edit has taken effect, so the step counts as
    // done and the history does move.
    const Failure failures[] = {Failure::ArchiveError, Failure::CommitConflict, Failure::RuntimeError,
                                Failure::UnknownThrow, Failure::Reported};
    for (const Failure failure : failures) {
        SCOPED_TRACE(int(failure));
        controller.clear();
        {
            // A round ends with the note at 3, and clearing the history is not relied on to change
            // that, so the 1 that First starts from is written back directly.
            Archive::EditTransaction transaction(0);
            Archive::editObject(kNotes, note).as<Note>()->value = 1;
            transaction.commit();
        }
        auto *first = command(1, 2, "First");
        auto *second = command(2, 3, "Second");
        controller.push(first);
        controller.push(second);
        // Leaves the note at 2 and the index at 1 of 2, so that there is a step to undo and a step
        // to redo, and both can fail from the same position.
        ASSERT_TRUE(controller.undo());
        stack.setClean();
        const auto history = [this] { return std::tuple(stack.count(), stack.index(), stack.isClean()); };
        const auto before = history();

        second->redoFailure = failure;
        EXPECT_FALSE(controller.redo());
        EXPECT_EQ(history(), before);
        EXPECT_EQ(noteValue(), 2);

        first->undoFailure = failure;
        EXPECT_FALSE(controller.undo());
        EXPECT_EQ(history(), before);
        EXPECT_EQ(noteValue(), 2);

        // A push that succeeds discards the steps waiting to be redone. A failed one must not, so
        // Second has to survive it.
        auto *third = command(2, 9, "Third");
        third->redoFailure = failure;
        controller.push(third);
        EXPECT_EQ(history(), before) << "the step to redo is still there";
        EXPECT_EQ(stack.redoText(), "Second");

        // With its failure taken away, the surviving step runs as if nothing had happened: the
        // note goes from 2 to 3.
        second->redoFailure = Failure::None;
        EXPECT_TRUE(controller.redo());
        EXPECT_EQ(noteValue(), 3);
    }
}

// A step the logged-in user may not run is refused before anything runs:
// the refusal is reported, and the history stays as it was.
TEST_F(ArchiveCommandTest, ARefusedStepRunsNothingAndMovesNothing)
{
    QStringList reports;
    controller.setRefusalReport([&reports](const QString &refusal) { reports.append(refusal); });
    controller.push(command(1, 2, "First"));
    controller.push(command(2, 3, "Second"));
    ASSERT_TRUE(controller.undo());
    stack.setClean();
    bool open = false;
    // The gate reads the variable each time it is asked, so setting it to true further down lifts
    // the refusal without installing another gate.
    ArchiveCommand::setAccessGate([&open](int) { return open; });
    log.clear();
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        EXPECT_FALSE(undo ? controller.undo() : controller.redo());
        EXPECT_EQ(stack.count(), 2);
        EXPECT_EQ(stack.index(), 1);
        EXPECT_TRUE(stack.isClean());
        EXPECT_EQ(noteValue(), 2);
        // An empty log means that not even beforeEdit() ran: the gate is asked before the run
        // starts, not in the middle of it.
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(
            controller.refusal(undo),
            QString("\u201C%1\u201D is not open to the logged-in user.").arg(undo ? "Undo First" : "Redo Second"));
    }
    // One report for each of the two attempts. Asking refusal() for its text, as the loop also
    // does, adds none.
    EXPECT_EQ(reports.size(), 2);
    UndoController::setRefusalText([](const QString &action) { return "No " + action; });
    EXPECT_EQ(controller.refusal(true), "No Undo First");
    // The text is set for the class and not for this controller, so it would outlast the test if
    // it were not cleared.
    UndoController::setRefusalText({});
    open = true;
    EXPECT_TRUE(controller.refusal(true).isEmpty());
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(noteValue(), 1);
    // The gate refers to a local variable and has to go before that variable does.
    ArchiveCommand::setAccessGate({});
}

TEST_F(ArchiveCommandTest, AFailureAfterTheCommitIsReportedButTheCommandStays)
{
    auto *set = command(1, 2);
    set->redoFailure = Failure::AfterCommit;
    controller.push(set);
    // The transaction was committed before afterEdit() threw, so there is nothing to roll back.
    // Dropping the command now would leave an edit that no step can undo.
    EXPECT_EQ(noteValue(), 2);
    // The throw skips the edit-done hook; the error report and onEditFailed() come in its place,
    // and finish() still closes the run.
    EXPECT_EQ(log, (CallLog{"Set Note before", "Set Note redo", "Set Note after", "other error: Set Note command",
                            "Set Note failed", "Set Note finish"}));
    ASSERT_EQ(stack.count(), 1);
    controller.undo();
    EXPECT_EQ(noteValue(), 1);
}

TEST_F(ArchiveCommandTest, TheDefaultHooksLogAndPromptUnderEditError)
{
    // The fixture's constructor put its own hooks in; this brings back the default ones that the
    // test is about.
    ArchiveCommand::resetHooks();
    OrvelloTest::ScriptedPrompter prompter;

    auto *archiveFailure = command(1, 2, "Rename");
    archiveFailure->redoFailure = Failure::ArchiveError;
    controller.push(archiveFailure);
    // Starts from 1 again, because the failed command before it was rolled back.
    auto *otherFailure = command(1, 2, "Move");
    otherFailure->redoFailure = Failure::RuntimeError;
    controller.push(otherFailure);
    // An empty hook is not silence: it brings the default back.
    ArchiveCommand::setOtherErrorHook({});
    auto *unknownFailure = command(1, 2, "Paste");
    unknownFailure->redoFailure = Failure::UnknownThrow;
    controller.push(unknownFailure);

    const auto prompts = prompter.prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].message.severity, Talvik::PromptSeverity::Error);
    EXPECT_EQ(prompts[0].message.title, "Edit error");
    EXPECT_EQ(prompts[0].message.text, "An internal error occurred when editing via Rename command");
    // The three IDs are those that fail() puts into the exception: object 7 in the notes array of
    // database 1.
    EXPECT_EQ(prompts[0].message.informativeText,
              Archive::archive_exception::errorText(Error::RemovedInvalidObject) + "\nDatabase 1 Array 1 Object 7");
    // An error that is no archive exception names just the command in these two texts; its cause,
    // "disk gone", is looked for in the log below.
    EXPECT_EQ(prompts[1].message.text, "An unknown error occurred when editing via:");
    EXPECT_EQ(prompts[1].message.informativeText, "Move command");
    EXPECT_EQ(prompts[2].message.informativeText, "Paste command");
    EXPECT_TRUE(logLines.contains("Edit failed in Rename command: Archive error 19"));
    EXPECT_TRUE(logLines.contains("Edit failed in Move command: disk gone"));
    EXPECT_EQ(noteValue(), 1);
}

TEST_F(ArchiveCommandTest, TheDefaultArchiveErrorShowsUnknownIdsAsInvalid)
{
    ArchiveCommand::resetHooks();
    OrvelloTest::ScriptedPrompter prompter;
    // Throws an exception built from the error code alone, so its three IDs keep their defaults,
    // which the prompt has to show as INVALID and not as numbers.
    class Failing : public ArchiveCommand
    {
    public:
        Failing() : ArchiveCommand("Clear") {}
        void doArchiveEdit() override { throw Archive::archive_exception(Error::InternalError); }
        void undoArchiveEdit() override {}
    };
    controller.push(new Failing);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_TRUE(
        prompter.prompts()[0].message.informativeText.endsWith("\nDatabase INVALID Array INVALID Object INVALID"));
}

// A command that is not an ArchiveCommand, so compound commands take it
// without asking.
class PlainCommand : public QUndoCommand
{
public:
    PlainCommand(CallLog &log, QUndoCommand *parent) : QUndoCommand("Plain", parent), m_log(log) {}
    void redo() override { m_log.push_back("Plain redo"); }
    void undo() override { m_log.push_back("Plain undo"); }

private:
    CallLog &m_log;
};

// Writes the group's own hooks into the shared log, so a test can see that the children run
// between them.
class LoggingCompound : public CompoundCommand
{
public:
    explicit LoggingCompound(CallLog &log) : CompoundCommand("Group"), m_log(log) {}

protected:
    void beforeChildren() override { m_log.push_back("Group begins"); }
    void afterChildren() override { m_log.push_back("Group ends"); }

private:
    CallLog &m_log;
};

// The runs of the children, the group's own hooks and the errors reported.
CallLog runsAndErrors(const CallLog &log)
{
    CallLog runs;
    for (const std::string &entry : log) {
        // Entries end with what happened, so "A redo" is kept, while "A before", "A finish" and
        // "edit done" are dropped.
        const bool isRun = entry.ends_with(" redo") || entry.ends_with(" undo");
        if (isRun || entry.find("error") != std::string::npos || entry.starts_with("Group"))
            runs.push_back(entry);
    }
    return runs;
}

class CompoundCommandTest : public ArchiveCommandTest
{
protected:
    // Children A, B and C set the note 1 -> 2 -> 3 -> 4.
    LoggingCompound *group()
    {
        auto *compound = new LoggingCompound(log);
        const char *names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            children.push_back(new SetNoteCommand(log, note, i + 1, i + 2, names[i], compound));
        return compound;
    }

    // Not owning: the compound deletes its children, and these pointers become invalid with it.
    std::vector<SetNoteCommand *> children;
};

TEST_F(CompoundCommandTest, PreparingChoosesTheChildrenThatPassTheirCheck)
{
    struct Case
    {
        const char *name;
        bool passes[3];
        bool skippable[3];
        bool prepared;
        std::size_t count;
    };
    const Case cases[] = {
        {"all pass", {true, true, true}, {false, false, false}, true, 3},
        {"middle refuses", {true, false, true}, {false, false, false}, false, 1},
        {"middle skipped", {true, false, true}, {false, true, false}, true, 2},
        {"all skipped", {false, false, false}, {true, true, true}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // group() appends, and the pointers of the last round died with its compound, so index 0
        // would otherwise be a deleted command.
        children.clear();
        // This group is never pushed, so no stack deletes it and the test has to own it.
        std::unique_ptr<CompoundCommand> compound(group());
        for (int i = 0; i < 3; ++i) {
            children[i]->passes = c.passes[i];
            children[i]->skippable = c.skippable[i];
        }
        EXPECT_EQ(compound->prepareChildren(), c.prepared);
        // When the middle child refuses, A alone has been taken: count 1. When it may be skipped,
        // A and C are taken: count 2. With all three skipped nothing is left to run, so preparing
        // fails.
        EXPECT_EQ(compound->preparedChildren().size(), c.count);
        // This check takes no account of skipping: in the "middle skipped" case it is false
        // although preparing succeeds.
        EXPECT_EQ(UndoController::allChildrenApply(compound.get()), c.passes[0] && c.passes[1] && c.passes[2]);
    }
    // A child that is no ArchiveCommand is taken without asking.
    CompoundCommand lone("Lone");
    new PlainCommand(log, &lone);
    EXPECT_TRUE(lone.prepareChildren());
    EXPECT_TRUE(UndoController::allChildrenApply(&lone));
    EXPECT_FALSE(CompoundCommand("Empty").prepareChildren());
}

TEST_F(CompoundCommandTest, ChildrenRedoInOrderAndUndoInReverse)
{
    auto *compound = group();
    new PlainCommand(log, compound);
    // Preparing settles which children take part, so it comes before the push that runs them.
    ASSERT_TRUE(compound->prepareChildren());
    controller.push(compound);
    EXPECT_EQ(noteValue(), 4);
    controller.undo();
    EXPECT_EQ(noteValue(), 1);
    EXPECT_EQ(compound->state(), ArchiveCommand::Undone);

    const CallLog runs = runsAndErrors(log);
    // The plain command was added last, so it runs last on redo and first on undo. The group's
    // hooks enclose the children in both directions.
    EXPECT_EQ(runs, (CallLog{"Group begins", "A redo", "B redo", "C redo", "Plain redo", "Group ends", "Group begins",
                             "Plain undo", "C undo", "B undo", "A undo", "Group ends"}));
}

TEST_F(CompoundCommandTest, AChildFailingOnRedoRunsTheOthersBackAndTheGroupLeavesTheStack)
{
    // Sets 1 to 1, which puts a step below the group without changing the value the group starts
    // from.
    controller.push(command(1, 1, "Earlier"));
    auto *compound = group();
    children[2]->redoFailure = Failure::ArchiveError;
    ASSERT_TRUE(compound->prepareChildren());
    log.clear();
    controller.push(compound);

    EXPECT_EQ(noteValue(), 1);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), "Earlier");
    const CallLog runs = runsAndErrors(log);
    // C's own change is rolled back by its transaction, so it gets no undo. B and A had committed
    // and are undone in reverse, taking the note from 3 to 2 and then to 1.
    EXPECT_EQ(runs, (CallLog{"Group begins", "A redo", "B redo", "C redo", "archive error 19: C command", "B undo",
                             "A undo", "Group ends"}));
}

TEST_F(CompoundCommandTest, AChildFailingOnUndoRedoesTheOthersAndKeepsTheGroupsEditAndStep)
{
    auto *compound = group();
    children[0]->undoFailure = Failure::RuntimeError;
    ASSERT_TRUE(compound->prepareChildren());
    controller.push(compound);
    log.clear();

    EXPECT_FALSE(controller.undo());
    EXPECT_EQ(noteValue(), 4);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.index(), 1);
    EXPECT_FALSE(compound->lastRunTook());
    const CallLog runs = runsAndErrors(log);
    // C and B are undone first, which brings the note to 2. A then fails and is rolled back to 2,
    // and redoing B and C leads over 3 back to 4.
    EXPECT_EQ(runs, (CallLog{"Group begins", "C undo", "B undo", "A undo", "other error: A command", "B redo", "C redo",
                             "Group ends"}));
}

TEST_F(CompoundCommandTest, NestedGroupsAreAllOrNothingToo)
{
    auto *outer = new CompoundCommand("Outer");
    auto *first = new SetNoteCommand(log, note, 1, 2, "First", outer);
    auto *inner = new CompoundCommand("Inner", outer);
    new SetNoteCommand(log, note, 2, 3, "Second", inner);
    auto *third = new SetNoteCommand(log, note, 3, 4, "Third", inner);
    third->redoFailure = Failure::CommitConflict;
    (void)first;
    ASSERT_TRUE(inner->prepareChildren());
    ASSERT_TRUE(outer->prepareChildren());
    controller.push(outer);
    // Third fails when the note stands at 3. Undoing Second inside the inner group gives 2, and
    // undoing First in the outer group gives 1.
    EXPECT_EQ(noteValue(), 1);
    EXPECT_EQ(stack.count(), 0);
}

class UndoLimitTest : public ArchiveCommandTest
{};

TEST_F(UndoLimitTest, TheControllerKeepsTwentyCommands)
{
    // Hides the fixture's controller, so the commands below go to this one's stack.
    UndoController controller;
    for (int i = 1; i <= 25; ++i)
        controller.push(command(i, i + 1, QString("Step %1").arg(i)));
    // All 25 edits stay in force; what the limit drops is the means to undo the oldest five.
    EXPECT_EQ(noteValue(), 26);
    EXPECT_EQ(controller.stack()->count(), 20);

    int undos = 0;
    while (controller.stack()->canUndo()) {
        // Goes to the stack directly and not through the controller, so the commands have to run
        // on this path as well.
        controller.stack()->undo();
        ++undos;
    }
    EXPECT_EQ(undos, 20);
    // Step 6 is the oldest one kept and set the note from 6 to 7, so undoing all twenty ends at 6
    // and not at 1.
    EXPECT_EQ(noteValue(), 6);
    while (controller.stack()->canRedo())
        controller.stack()->redo();
    EXPECT_EQ(noteValue(), 26);

    // A failing command past the limit drops out and leaves the twenty.
    auto *failing = command(26, 27, "Broken");
    failing->redoFailure = Failure::ArchiveError;
    controller.push(failing);
    // The count would be 19 if the failing command had pushed out an old step before it was
    // dropped itself.
    EXPECT_EQ(controller.stack()->count(), 20);
    EXPECT_EQ(controller.stack()->undoText(), "Step 25");
    controller.stack()->undo();
    EXPECT_EQ(noteValue(), 25);
}

} // namespace
