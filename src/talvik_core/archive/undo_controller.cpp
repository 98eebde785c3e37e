/*
 * Runs the application's undo history on top of one QUndoStack. Commands enter through push();
 * undo() and redo() both go through step(), which checks that the user may run the command, shows
 * where it was given, lets an UndoStep do its work ahead, and only then moves the stack. The two
 * actions are refreshed from the stack's signals and on a change of language. The tool tip
 * function and the refusal text are shared by the whole process, while the origin hooks and the
 * refusal report belong to the controller.
 */
#include "talvik_core/archive/undo_controller.h"

#include "talvik_core/archive/archive_command.h"
#include "talvik_core/core/log.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QUndoStack>

#include <utility>

namespace {

void plainToolTip(QAction *action, const QKeySequence &, const QString &text)
{
    action->setToolTip(text);
}

UndoController::ToolTipFunction &toolTipFunction()
{
    // Held behind a function so that it exists whenever it is first asked for, even before there
    // is a controller.
    static UndoController::ToolTipFunction function = plainToolTip;
    return function;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("UndoController", text);
}

UndoController::RefusalText &refusalText()
{
    // Empty until setRefusalText() is called; refusal() then uses its built-in sentence.
    static UndoController::RefusalText text;
    return text;
}

// The stack's own words for an action's text, so that Qt's translations
// name them.
QString actionText(const QString &commandText, bool undo)
{
    // A command without text needs the entry without a placeholder, or the action would read
    // "Undo" with a trailing blank.
    if (undo)
        return commandText.isEmpty() ? QCoreApplication::translate("QUndoStack", "Undo", "Default text for undo action")
                                     : QCoreApplication::translate("QUndoStack", "Undo %1").arg(commandText);
    return commandText.isEmpty() ? QCoreApplication::translate("QUndoStack", "Redo", "Default text for redo action")
                                 : QCoreApplication::translate("QUndoStack", "Redo %1").arg(commandText);
}

// QAction reaches into the GUI application's private state when it is made.
bool canMakeActions()
{
    // The cast of a null instance gives null, so this is also false when there is no application
    // at all.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QEvent::Type ClearUndoStackEvent::type()
{
    // The number is reserved once per process, so that the sender of the event and event() compare
    // the same value.
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

UndoController *UndoController::instance()
{
    // The application owns the controller as its child. The QPointer turns null when the
    // controller is deleted, so a later call makes a new one instead of returning a dangling
    // pointer.
    static QPointer<UndoController> controller;
    if (!controller)
        controller = new UndoController(QCoreApplication::instance());
    return controller;
}

UndoController::UndoController(QObject *parent) : QObject(parent), m_stack(std::make_unique<QUndoStack>())
{
    // Set while the stack is empty, because QUndoStack refuses a new limit once it holds commands.
    m_stack->setUndoLimit(DefaultUndoLimit);
    connect(m_stack.get(), &QUndoStack::undoTextChanged, this, &UndoController::onUndoTextChanged);
    connect(m_stack.get(), &QUndoStack::redoTextChanged, this, &UndoController::onRedoTextChanged);
    // Every move of the index may bring a step the user may not run.
    connect(m_stack.get(), &QUndoStack::indexChanged, this, &UndoController::updateActions);
    connect(m_stack.get(), &QUndoStack::canUndoChanged, this, &UndoController::updateActions);
    connect(m_stack.get(), &QUndoStack::canRedoChanged, this, &UndoController::updateActions);
}

UndoController::~UndoController()
{
    // When the application deletes the controller as its child, instance() is already null, and
    // there is no filter left to remove.
    if (m_watchingLanguage && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The actions go before the stack: updateAction() returns at once for a null action, so a
    // signal the stack sends while it is being destroyed never leads to a read of m_stack.
    m_undoAction.reset();
    m_redoAction.reset();
    m_stack.reset();
}

void UndoController::push(QUndoCommand *command)
{
    // Asked before the command runs, since running it may change what the hook answers. -1 means
    // no origin.
    const int origin = m_currentOrigin ? m_currentOrigin() : -1;
    // Takes ownership in every case. The work of an UndoStep is done ahead in the redo direction;
    // if that fails, the command is deleted and never reaches the stack.
    if (auto *step = dynamic_cast<UndoStep *>(command); step && !step->runAhead(false)) {
        // Reported by the command; the stack never held it.
        delete command;
        return;
    }
    // The stack runs redo() and may then merge and delete the command, so below this line the
    // pointer is only compared, never followed.
    m_stack->push(command);
    // A command that merged into the one before, or left the stack, is gone
    // by now; its address may come back with another command.
    forgetGoneOrigins();
    // index() counts the applied commands, so the newest is one below it: 0 after the first push.
    // After a merge an older command is on top, the comparison fails, and that command keeps its
    // own origin.
    const int top = m_stack->index() - 1;
    if (origin >= 0 && top >= 0 && m_stack->command(top) == command)
        m_origins.emplace_back(command, origin);
}

void UndoController::setOriginHooks(OriginFunction current, ShowOriginFunction show)
{
    m_currentOrigin = std::move(current);
    m_showOrigin = std::move(show);
}

int UndoController::originOf(const QUndoCommand *command) const
{
    for (const auto &[recorded, origin] : m_origins)
        if (recorded == command)
            return origin;
    return -1;
}

bool UndoController::undo()
{
    return step(true);
}

bool UndoController::redo()
{
    return step(false);
}

bool UndoController::step(bool undo)
{
    if (undo ? !m_stack->canUndo() : !m_stack->canRedo())
        return false;
    // index() is the position of the next redo. With three commands and index 2, undo takes
    // command 1 and redo takes command 2.
    auto *command = const_cast<QUndoCommand *>(m_stack->command(m_stack->index() - (undo ? 1 : 0)));
    // Asked before anything is shown or run, so a refused step leaves the data and the stack
    // alone.
    if (const QString refused = refusal(undo); !refused.isEmpty()) {
        logString(LogLevel::Warning, QStringLiteral("Refused: %1").arg(refused));
        if (m_refusalReport)
            m_refusalReport(refused);
        // What the user may do can change without any signal from the stack, so the actions may
        // still have offered this step.
        updateActions();
        return false;
    }
    showOrigin(command);
    // Run ahead because QUndoCommand's undo() and redo() return nothing: the stack would move its
    // index even if the work had failed.
    if (auto *step = dynamic_cast<UndoStep *>(command); step && !step->runAhead(undo)) {
        // Reported by the command boundary; the step waits where it was.
        updateActions();
        return false;
    }
    if (undo)
        m_stack->undo();
    else
        m_stack->redo();
    return true;
}

// An empty result means no objection, which includes having no step to run. Callers therefore test
// canUndo() or canRedo() as well.
QString UndoController::refusal(bool undo) const
{
    if (undo ? !m_stack->canUndo() : !m_stack->canRedo())
        return QString();
    const QUndoCommand *command = m_stack->command(m_stack->index() - (undo ? 1 : 0));
    const auto *step = dynamic_cast<const UndoStep *>(command);
    // Commands that are not an UndoStep are never refused.
    if (!step || step->mayRun())
        return QString();
    const QString action = actionText(command->text(), undo);
    if (refusalText())
        return refusalText()(action);
    // Example in English: undoing a command called "Move" gives “Undo Move” is not open to the
    // logged-in user.
    return translated(QT_TRANSLATE_NOOP("UndoController", "%1 is not open to the logged-in user."))
        .arg(QStringLiteral("\u201C%1\u201D").arg(action));
}

void UndoController::setRefusalText(RefusalText text)
{
    refusalText() = std::move(text);
}

void UndoController::setRefusalReport(RefusalReport report)
{
    m_refusalReport = std::move(report);
}

void UndoController::updateActions()
{
    updateAction(m_undoAction.get(), true);
    updateAction(m_redoAction.get(), false);
}

void UndoController::updateAction(QAction *action, bool undo)
{
    // The actions are made on request, so either may be missing when the stack changes.
    if (!action)
        return;
    const QString commandText = undo ? m_stack->undoText() : m_stack->redoText();
    action->setText(actionText(commandText, undo));
    const QString refused = refusal(undo);
    action->setEnabled((undo ? m_stack->canUndo() : m_stack->canRedo()) && refused.isEmpty());
    // Set in both cases, so that an earlier refusal disappears once the step is allowed again.
    action->setStatusTip(refused);
    if (!refused.isEmpty()) {
        toolTipFunction()(action, QKeySequence(), refused);
        return;
    }
    toolTipFunction()(action, QKeySequence(),
                      (undo ? translated(QT_TRANSLATE_NOOP("UndoController", "Undo "))
                            : translated(QT_TRANSLATE_NOOP("UndoController", "Redo "))) +
                          commandText);
}

void UndoController::showOrigin(const QUndoCommand *command) const
{
    const int origin = originOf(command);
    if (origin >= 0 && m_showOrigin)
        m_showOrigin(origin);
}

void UndoController::forgetGoneOrigins()
{
    // Commands leave the stack by merging, by the undo limit, or when a push discards the redo
    // steps. The recorded pointers may already be dangling, so only addresses are compared.
    std::erase_if(m_origins, [this](const auto &entry) {
        for (int i = 0; i < m_stack->count(); ++i)
            if (m_stack->command(i) == entry.first)
                return false;
        return true;
    });
}

// The stack's own actions keep the words "Undo" and "Redo" of the language
// they were made in: these are plain actions that take their text anew on
// every change of the stack and of the language.
QAction *UndoController::createUndoAction()
{
    // Every caller gets the same action, and the controller keeps ownership of it.
    if (m_undoAction)
        return m_undoAction.get();
    if (!canMakeActions()) {
        logString(LogLevel::Warning, QStringLiteral("The Undo action needs a GUI application"));
        return nullptr;
    }
    m_undoAction = std::make_unique<QAction>();
    // Connected to the controller's undo(), not the stack's, so that a click or shortcut passes
    // the checks in step().
    connect(m_undoAction.get(), &QAction::triggered, this, &UndoController::undo);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/undo.svg")));
    watchLanguage();
    // The stack may not change for a while, so the first text and enabled state are set here.
    updateAction(m_undoAction.get(), true);
    return m_undoAction.get();
}

QAction *UndoController::createRedoAction()
{
    if (m_redoAction)
        return m_redoAction.get();
    if (!canMakeActions()) {
        logString(LogLevel::Warning, QStringLiteral("The Redo action needs a GUI application"));
        return nullptr;
    }
    m_redoAction = std::make_unique<QAction>();
    connect(m_redoAction.get(), &QAction::triggered, this, &UndoController::redo);
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_redoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/redo.svg")));
    watchLanguage();
    updateAction(m_redoAction.get(), false);
    return m_redoAction.get();
}

void UndoController::watchLanguage()
{
    // Both actions share one filter. The flag also tells the destructor whether there is one to
    // remove.
    if (m_watchingLanguage || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_watchingLanguage = true;
}

bool UndoController::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of other objects too, hence the test of watched.
    // The event itself is passed on and not consumed.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
        updateActions();
    return QObject::eventFilter(watched, event);
}

void UndoController::clear()
{
    m_stack->clear();
    // The commands are deleted now, and a later one could get the same address and inherit a wrong
    // origin.
    m_origins.clear();
}

void UndoController::setUndoLimit(int limit)
{
    m_stack->setUndoLimit(limit);
}

// Looks at direct children only and stops at the first that fails its precheck. Children of other
// classes count as applicable, and a command without children gives true.
bool UndoController::allChildrenApply(const QUndoCommand *command)
{
    for (int i = 0; i < command->childCount(); ++i) {
        auto *child = dynamic_cast<ArchiveCommand *>(const_cast<QUndoCommand *>(command->child(i)));
        if (child && !child->precheck())
            return false;
    }
    return true;
}

void UndoController::setToolTipFunction(ToolTipFunction function)
{
    // An empty function brings back the plain one, so callers can use toolTipFunction() without
    // testing it.
    toolTipFunction() = function ? std::move(function) : ToolTipFunction(plainToolTip);
}

void UndoController::setActionToolTip(QAction *action, const QKeySequence &fallback, const QString &text)
{
    if (action)
        toolTipFunction()(action, fallback, text);
}

bool UndoController::event(QEvent *event)
{
    if (event->type() != ClearUndoStackEvent::type())
        return QObject::event(event);
    // The history goes, the change it made stays: no point left in an
    // empty history is the one the location was saved at.
    const bool wasClean = m_stack->isClean();
    // QUndoStack calls itself clean after clear(), so the state has to be read before this and
    // taken back with resetClean() afterwards.
    clear();
    if (!wasClean)
        m_stack->resetClean();
    event->accept();
    return true;
}

// The texts follow the stack: the actions' words, and whether what they
// offer may run.
void UndoController::onUndoTextChanged(const QString &)
{
    // The text is read from the stack again, together with the permission, so the signal's
    // argument is not needed.
    updateAction(m_undoAction.get(), true);
}

void UndoController::onRedoTextChanged(const QString &)
{
    updateAction(m_redoAction.get(), false);
}
