/*
 * Runs user edits from an undo stack, each single edit in a transaction of its own. A call to
 * redo() or undo() first asks takeRunAhead() whether the run was already made; if not, runNow()
 * makes it. For a single command that leads to run(), which checks access, opens the transaction,
 * calls the subclass's edit, commits and reports failures through the shared hooks. A compound
 * command runs its prepared children in turn and runs the finished ones back when one fails.
 * prepareChildren() has to come before the first run, because a group runs only the children
 * chosen there.
 */
#include "talvik_core/archive/archive_command.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString idText(quint32 id)
{
    // An id that is not known is 0xFFFFFFFF and would otherwise show up as 4294967295.
    return id == Archive::archive_exception::noId ? translated(QT_TRANSLATE_NOOP("QObject", "INVALID"))
                                                  : QString::number(id);
}

// Nothing to record until the application keeps a modified flag.
void defaultEditDone()
{
}

void defaultArchiveError(const QString &commandText, const Archive::archive_exception &error)
{
    const QString where = translated(QT_TRANSLATE_NOOP("QObject", "Database %1 Array %2 Object %3"))
                              .arg(idText(error.databaseId()), idText(error.arrayId()), idText(error.objectId()));
    Talvik::showError(
        translated(QT_TRANSLATE_NOOP("QObject", "Edit error")),
        translated(QT_TRANSLATE_NOOP("QObject", "An internal error occurred when editing via %1")).arg(commandText),
        Archive::archive_exception::errorText(error.code()) + QLatin1Char('\n') + where);
}

void defaultOtherError(const QString &commandText)
{
    Talvik::showError(translated(QT_TRANSLATE_NOOP("QObject", "Edit error")),
                      translated(QT_TRANSLATE_NOOP("QObject", "An unknown error occurred when editing via:")),
                      commandText);
}

// The defaults sit in the member initialisers, so a freshly built Hooks is the complete default
// state, which resetHooks() relies on. The gate alone starts empty, and empty means that every
// edit is permitted.
struct Hooks
{
    ArchiveCommand::EditDoneHook editDone = defaultEditDone;
    ArchiveCommand::ArchiveErrorHook archiveError = defaultArchiveError;
    ArchiveCommand::OtherErrorHook otherError = defaultOtherError;
    ArchiveCommand::AccessGate accessGate;
};

// Commands run on the GUI thread only, and so do the hooks' installers.
Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

void logFailure(const QString &commandText, const char *detail)
{
    logString(LogLevel::Error, QStringLiteral("Edit failed in %1: %2").arg(commandText, QString::fromUtf8(detail)));
}

// A child's run failed when it is a step whose last run did not take; a
// child that is no step cannot tell, and counts as done.
bool childFailed(const QUndoCommand *child)
{
    // QUndoCommand and UndoStep are unrelated bases, so only a dynamic_cast can get from one to
    // the other.
    const auto *step = dynamic_cast<const UndoStep *>(child);
    return step && !step->lastRunTook();
}

// Goes through the children in the reverse of the order they ran in, since a later edit may build
// on an earlier one. A child that fails here is logged and the loop goes on, so the remaining
// children are still run back.
void runBack(const std::vector<QUndoCommand *> &done, bool undoThem, const QString &groupText)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        QUndoCommand *child = *it;
        if (undoThem)
            child->undo();
        else
            child->redo();
        if (childFailed(child))
            logString(LogLevel::Error,
                      QStringLiteral("%1 could not be run back whole: \"%2\" failed").arg(groupText, child->text()));
    }
}

} // namespace

UndoStep::~UndoStep() = default;

// The mark is set only when the run took, and the next undo() or redo() uses it up whichever
// direction that call has. After true, the caller must therefore let the stack make its move, or a
// later call would skip a run that was really wanted.
bool UndoStep::runAhead(bool undo)
{
    runNow(undo);
    m_ranAhead = lastRunTook();
    return m_ranAhead;
}

bool UndoStep::takeRunAhead()
{
    const bool ranAhead = m_ranAhead;
    m_ranAhead = false;
    return ranAhead;
}

ArchiveCommand::ArchiveCommand(QUndoCommand *parent) : QUndoCommand(parent)
{
}

ArchiveCommand::ArchiveCommand(const QString &text, QUndoCommand *parent) : QUndoCommand(text, parent)
{
}

ArchiveCommand::~ArchiveCommand() = default;

void ArchiveCommand::redo()
{
    if (!takeRunAhead())
        runNow(false);
}

void ArchiveCommand::undo()
{
    if (!takeRunAhead())
        runNow(true);
}

void ArchiveCommand::runNow(bool undo)
{
    // run() catches the edit's exceptions, so the lines below are reached after a failed edit too.
    // When the undo of an applied command fails, state() gives Undone while isApplied() stays
    // true. During the run isApplied() still has its old value, which is what lets isPermitted()
    // tell an undo from a redo.
    run(undo ? &ArchiveCommand::undoArchiveEdit : &ArchiveCommand::doArchiveEdit);
    m_state = undo ? Undone : Redone;
    if (m_lastRunSucceeded)
        m_applied = !undo;
}

bool ArchiveCommand::precheck()
{
    return true;
}

bool ArchiveCommand::maySkip()
{
    return false;
}

void ArchiveCommand::beforeEdit()
{
}
void ArchiveCommand::afterEdit()
{
}
void ArchiveCommand::onEditFailed()
{
}
void ArchiveCommand::finish()
{
}

bool ArchiveCommand::isPermitted() const
{
    // The open area too: nobody logged in to a location with users edits
    // nothing at all.
    return !hooks().accessGate || hooks().accessGate(m_accessArea);
}

void ArchiveCommand::setAccessGate(AccessGate gate)
{
    // An empty gate is stored as it is, because isPermitted() tests for it.
    hooks().accessGate = std::move(gate);
}

QString ArchiveCommand::commandText() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "%1 command")).arg(text());
}

void ArchiveCommand::run(Edit edit)
{
    // Comes before the access check and outside the try: it runs for refused edits as well, and an
    // exception from it would leave run() without onEditFailed() or finish().
    beforeEdit();
    bool committed = false;
    bool failed = true;
    try {
        // Refused as a failed run, so that the command's own clean-up (a
        // precheck's loads given back, say) runs as after any other failure.
        if (!isPermitted())
            throw ReportedFailure("the logged-in user's access level may not make this edit");
        // As a local of the try block the transaction is destroyed before a handler's body runs,
        // so the error hooks never report while it is still open.
        Archive::EditTransaction transaction(0);
        (this->*edit)();
        transaction.commit();
        committed = true;
        afterEdit();
        hooks().editDone();
        failed = false;
    } catch (const Archive::archive_exception &error) {
        logFailure(commandText(), error.what());
        hooks().archiveError(commandText(), error);
    } catch (const ReportedFailure &error) {
        logFailure(commandText(), error.what());
    } catch (const std::exception &error) {
        // The two types caught above derive from std::exception as well, so this handler has to
        // stay below them; placed first, it would send their failures to the otherError hook.
        logFailure(commandText(), error.what());
        hooks().otherError(commandText());
    } catch (...) {
        logFailure(commandText(), "an exception of unknown type");
        hooks().otherError(commandText());
    }
    // A failure after the commit (in afterEdit or the edit-done hook) still
    // changed the database: that run took.
    m_lastRunSucceeded = committed;
    // Also reached when afterEdit() or the edit-done hook threw after the commit. An override can
    // tell the cases apart by lastRunSucceeded(), which is already set.
    if (failed)
        onEditFailed();
    finish();
}

void ArchiveCommand::setEditDoneHook(EditDoneHook hook)
{
    // run() calls the hook without testing it, and calling an empty std::function throws, so an
    // empty one is never stored.
    hooks().editDone = hook ? std::move(hook) : EditDoneHook(defaultEditDone);
}

void ArchiveCommand::setArchiveErrorHook(ArchiveErrorHook hook)
{
    hooks().archiveError = hook ? std::move(hook) : ArchiveErrorHook(defaultArchiveError);
}

void ArchiveCommand::setOtherErrorHook(OtherErrorHook hook)
{
    hooks().otherError = hook ? std::move(hook) : OtherErrorHook(defaultOtherError);
}

void ArchiveCommand::resetHooks()
{
    // This drops the access gate too, after which every command passes the gate's check.
    hooks() = Hooks();
}

CompoundCommand::CompoundCommand(QUndoCommand *parent) : QUndoCommand(parent)
{
}

CompoundCommand::CompoundCommand(const QString &text, QUndoCommand *parent) : QUndoCommand(text, parent)
{
}

CompoundCommand::~CompoundCommand() = default;

void CompoundCommand::beforeChildren()
{
}
void CompoundCommand::afterChildren()
{
}

void CompoundCommand::redo()
{
    if (!takeRunAhead())
        runNow(false);
}

void CompoundCommand::undo()
{
    if (!takeRunAhead())
        runNow(true);
}

void CompoundCommand::runNow(bool undo)
{
    beforeChildren();
    // A copy, so that reversing it for an undo leaves the prepared order intact for the next redo.
    std::vector<QUndoCommand *> order = m_prepared;
    if (undo)
        std::reverse(order.begin(), order.end());
    std::vector<QUndoCommand *> done;
    m_lastRunTook = true;
    for (QUndoCommand *child : order) {
        if (undo)
            child->undo();
        else
            child->redo();
        if (childFailed(child)) {
            // The failed child is not in the list, as it is expected to have rolled itself back.
            // If C fails in a redo of A, B, C, then B and A are undone; if B fails in the undo,
            // which runs C, B, A, only C is redone.
            runBack(done, !undo, text());
            m_lastRunTook = false;
            break;
        }
        done.push_back(child);
    }
    // Runs after a failed run too; lastRunTook() is up to date by now, but state() still gives the
    // previous direction.
    afterChildren();
    m_state = undo ? ArchiveCommand::Undone : ArchiveCommand::Redone;
}

bool CompoundCommand::mayRun() const
{
    return std::all_of(m_prepared.begin(), m_prepared.end(), [](const QUndoCommand *child) {
        const auto *step = dynamic_cast<const UndoStep *>(child);
        return !step || step->mayRun();
    });
}

bool CompoundCommand::prepareChildren()
{
    if (!m_prepared.empty())
        return true;
    for (int i = 0; i < childCount(); ++i) {
        auto *child = const_cast<QUndoCommand *>(this->child(i));
        auto *archiveChild = dynamic_cast<ArchiveCommand *>(child);
        // A nested CompoundCommand is no ArchiveCommand, so it is taken without a precheck and
        // must have prepared its own children beforehand.
        if (!archiveChild || archiveChild->precheck()) {
            m_prepared.push_back(child);
            continue;
        }
        if (!archiveChild->maySkip())
            return false;
    }
    // False when every child was skipped, so that a group with nothing to run is not pushed.
    return !m_prepared.empty();
}
