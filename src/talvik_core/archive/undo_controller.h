#pragma once

#include <QEvent>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QUndoCommand;
class QUndoStack;

// Empties the undo stack of the controller it is posted to, for actions
// after which the history means nothing any more (an import, say).
class ClearUndoStackEvent : public QEvent
{
public:
    ClearUndoStackEvent() : QEvent(type()) {}
    // Registered with Qt once per process.
    static QEvent::Type type();
};

// The application's undo stack (20 commands) with the Undo and Redo actions
// that menus and toolbars show. Every ArchiveCommand and CompoundCommand is
// pushed here; pushing runs its redo at once.
class UndoController : public QObject
{
public:
    // Gives an action its tool tip: the text followed by the action's
    // shortcut, or the fallback sequence when it has none. The widget kit
    // installs its own; until then the tool tip is the text alone.
    using ToolTipFunction = std::function<void(QAction *action, const QKeySequence &fallback, const QString &text)>;

    static constexpr int DefaultUndoLimit = 20;

    // The application's controller, made on first use and owned by the
    // application object.
    static UndoController *instance();

    explicit UndoController(QObject *parent = nullptr);
    ~UndoController() override;

    QUndoStack *stack() const { return m_stack.get(); }

    // Pushes and so runs the command; the stack takes it, or deletes it when
    // its first run failed.
    void push(QUndoCommand *command);

    // The same action on every call. Actions need a GUI application: without
    // one these give null.
    QAction *createUndoAction();
    QAction *createRedoAction();

    void clear();
    // The stack only takes a new limit while it is empty.
    void setUndoLimit(int limit);

    // Whether every child that is an ArchiveCommand passes its precheck;
    // other children are not asked.
    static bool allChildrenApply(const QUndoCommand *command);

    static void setToolTipFunction(ToolTipFunction function);
    // Sets the tool tip through the installed function; for the Undo and
    // Redo actions of other stacks (a dialog's own, say).
    static void setActionToolTip(QAction *action, const QKeySequence &fallback, const QString &text);

    bool event(QEvent *event) override;

protected:
    // A change of language gives the actions their words again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchLanguage();
    void onUndoTextChanged(const QString &text);
    void onRedoTextChanged(const QString &text);

    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<QAction> m_undoAction;
    std::unique_ptr<QAction> m_redoAction;
    bool m_watchingLanguage = false;
};
