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
    static UndoController::ToolTipFunction function = plainToolTip;
    return function;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("UndoController", text);
}

// QAction reaches into the GUI application's private state when it is made.
bool canMakeActions()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QEvent::Type ClearUndoStackEvent::type()
{
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

UndoController *UndoController::instance()
{
    static QPointer<UndoController> controller;
    if (!controller)
        controller = new UndoController(QCoreApplication::instance());
    return controller;
}

UndoController::UndoController(QObject *parent) : QObject(parent), m_stack(std::make_unique<QUndoStack>())
{
    m_stack->setUndoLimit(DefaultUndoLimit);
    connect(m_stack.get(), &QUndoStack::undoTextChanged, this, &UndoController::onUndoTextChanged);
    connect(m_stack.get(), &QUndoStack::redoTextChanged, this, &UndoController::onRedoTextChanged);
}

UndoController::~UndoController()
{
    if (m_watchingLanguage && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_undoAction.reset();
    m_redoAction.reset();
    m_stack.reset();
}

void UndoController::push(QUndoCommand *command)
{
    const int origin = m_currentOrigin ? m_currentOrigin() : -1;
    m_stack->push(command);
    // A command that merged into the one before, or failed, is gone by now;
    // its address may come back with another command.
    forgetGoneOrigins();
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

void UndoController::undo()
{
    if (m_stack->canUndo())
        showOrigin(m_stack->command(m_stack->index() - 1));
    m_stack->undo();
}

void UndoController::redo()
{
    if (m_stack->canRedo())
        showOrigin(m_stack->command(m_stack->index()));
    m_stack->redo();
}

void UndoController::showOrigin(const QUndoCommand *command) const
{
    const int origin = originOf(command);
    if (origin >= 0 && m_showOrigin)
        m_showOrigin(origin);
}

void UndoController::forgetGoneOrigins()
{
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
    if (m_undoAction)
        return m_undoAction.get();
    if (!canMakeActions()) {
        logString(LogLevel::Warning, QStringLiteral("The Undo action needs a GUI application"));
        return nullptr;
    }
    m_undoAction = std::make_unique<QAction>();
    connect(m_undoAction.get(), &QAction::triggered, this, &UndoController::undo);
    connect(m_stack.get(), &QUndoStack::canUndoChanged, m_undoAction.get(), &QAction::setEnabled);
    m_undoAction->setEnabled(m_stack->canUndo());
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/undo.svg")));
    watchLanguage();
    onUndoTextChanged(m_stack->undoText());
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
    connect(m_stack.get(), &QUndoStack::canRedoChanged, m_redoAction.get(), &QAction::setEnabled);
    m_redoAction->setEnabled(m_stack->canRedo());
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_redoAction->setIcon(QIcon(QStringLiteral("talvik:/talvik_widgets/icons/redo.svg")));
    watchLanguage();
    onRedoTextChanged(m_stack->redoText());
    return m_redoAction.get();
}

void UndoController::watchLanguage()
{
    if (m_watchingLanguage || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_watchingLanguage = true;
}

bool UndoController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance()) {
        onUndoTextChanged(m_stack->undoText());
        onRedoTextChanged(m_stack->redoText());
    }
    return QObject::eventFilter(watched, event);
}

void UndoController::clear()
{
    m_stack->clear();
    m_origins.clear();
}

void UndoController::setUndoLimit(int limit)
{
    m_stack->setUndoLimit(limit);
}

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
    clear();
    if (!wasClean)
        m_stack->resetClean();
    event->accept();
    return true;
}

// The words are Qt's own, so that its translations name them.
void UndoController::onUndoTextChanged(const QString &text)
{
    if (!m_undoAction)
        return;
    m_undoAction->setText(text.isEmpty()
                              ? QCoreApplication::translate("QUndoStack", "Undo", "Default text for undo action")
                              : QCoreApplication::translate("QUndoStack", "Undo %1").arg(text));
    toolTipFunction()(m_undoAction.get(), QKeySequence(),
                      translated(QT_TRANSLATE_NOOP("UndoController", "Undo ")) + text);
}

void UndoController::onRedoTextChanged(const QString &text)
{
    if (!m_redoAction)
        return;
    m_redoAction->setText(text.isEmpty()
                              ? QCoreApplication::translate("QUndoStack", "Redo", "Default text for redo action")
                              : QCoreApplication::translate("QUndoStack", "Redo %1").arg(text));
    toolTipFunction()(m_redoAction.get(), QKeySequence(),
                      translated(QT_TRANSLATE_NOOP("UndoController", "Redo ")) + text);
}
