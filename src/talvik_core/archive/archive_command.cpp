#include "talvik_core/archive/archive_command.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString idText(quint32 id)
{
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

// A child's run failed when it marked itself obsolete. The group answers for
// the failure as a whole, so the child is made usable again.
bool takeFailure(QUndoCommand *child)
{
    if (!child->isObsolete())
        return false;
    child->setObsolete(false);
    return true;
}

void runBack(const std::vector<QUndoCommand *> &done, bool undoThem, const QString &groupText)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        QUndoCommand *child = *it;
        if (undoThem)
            child->undo();
        else
            child->redo();
        if (takeFailure(child))
            logString(LogLevel::Error,
                      QStringLiteral("%1 could not be run back whole: \"%2\" failed").arg(groupText, child->text()));
    }
}

} // namespace

ArchiveCommand::ArchiveCommand(QUndoCommand *parent) : QUndoCommand(parent)
{
}

ArchiveCommand::ArchiveCommand(const QString &text, QUndoCommand *parent) : QUndoCommand(text, parent)
{
}

ArchiveCommand::~ArchiveCommand() = default;

void ArchiveCommand::redo()
{
    run(&ArchiveCommand::doArchiveEdit);
    m_state = Redone;
}

void ArchiveCommand::undo()
{
    run(&ArchiveCommand::undoArchiveEdit);
    m_state = Undone;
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
    hooks().accessGate = std::move(gate);
}

QString ArchiveCommand::commandText() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "%1 command")).arg(text());
}

void ArchiveCommand::run(Edit edit)
{
    beforeEdit();
    bool committed = false;
    bool failed = true;
    try {
        // Refused as a failed run, so that the command's own clean-up (a
        // precheck's loads given back, say) runs as after any other failure.
        if (!isPermitted())
            throw ReportedFailure("the logged-in user's access level may not make this edit");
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
        logFailure(commandText(), error.what());
        hooks().otherError(commandText());
    } catch (...) {
        logFailure(commandText(), "an exception of unknown type");
        hooks().otherError(commandText());
    }
    m_lastRunSucceeded = committed;
    // A failure after the commit (in afterEdit or the edit-done hook) still
    // changed the database, so the command keeps its place on the stack.
    if (!committed)
        setObsolete(true);
    if (failed)
        onEditFailed();
    finish();
}

void ArchiveCommand::setEditDoneHook(EditDoneHook hook)
{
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
    beforeChildren();
    std::vector<QUndoCommand *> done;
    for (QUndoCommand *child : m_prepared) {
        child->redo();
        if (takeFailure(child)) {
            runBack(done, true, text());
            setObsolete(true);
            break;
        }
        done.push_back(child);
    }
    afterChildren();
    m_state = ArchiveCommand::Redone;
}

void CompoundCommand::undo()
{
    beforeChildren();
    std::vector<QUndoCommand *> done;
    for (auto it = m_prepared.rbegin(); it != m_prepared.rend(); ++it) {
        QUndoCommand *child = *it;
        child->undo();
        if (takeFailure(child)) {
            runBack(done, false, text());
            setObsolete(true);
            break;
        }
        done.push_back(child);
    }
    afterChildren();
    m_state = ArchiveCommand::Undone;
}

bool CompoundCommand::prepareChildren()
{
    if (!m_prepared.empty())
        return true;
    for (int i = 0; i < childCount(); ++i) {
        auto *child = const_cast<QUndoCommand *>(this->child(i));
        auto *archiveChild = dynamic_cast<ArchiveCommand *>(child);
        if (!archiveChild || archiveChild->precheck()) {
            m_prepared.push_back(child);
            continue;
        }
        if (!archiveChild->maySkip())
            return false;
    }
    return !m_prepared.empty();
}
