#pragma once

#include <QEvent>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
    // its first run failed. A step (an ArchiveCommand or CompoundCommand)
    // runs before the stack sees it, so that a failed one leaves the stack,
    // its redo steps included, as it was.
    void push(QUndoCommand *command);

    // Where the user made a step, as the application counts its places (a
    // page, say; -1 for none), and how to show such a place. A step undone
    // or redone through the actions shows its place first, so that the
    // user sees what changes, as document editors scroll to their change.
    using OriginFunction = std::function<int()>;
    using ShowOriginFunction = std::function<void(int origin)>;
    void setOriginHooks(OriginFunction current, ShowOriginFunction show);
    // The place recorded for a command on the stack; -1 when none was.
    int originOf(const QUndoCommand *command) const;
    // What the Undo and Redo actions run. The step is run first and the
    // stack's index moves only when the run took: a step the logged-in user
    // may not run is refused (and the refusal reported), a failed one
    // reported by its command; either way the step stays where it was, and
    // so do the index and the clean point. True when the step took.
    bool undo();
    bool redo();

    // Why the next undo (or redo) may not run now, naming the access level
    // that lacks the right; empty when it may, or when there is none.
    QString refusal(bool undo) const;
    // The application words a refusal: the action's text ("Undo New User")
    // in a sentence naming the logged-in user's level. Until one is
    // installed the refusal names no level.
    using RefusalText = std::function<QString(const QString &actionText)>;
    static void setRefusalText(RefusalText text);
    // Tells the user of a refused undo or redo where he acted; without one
    // the refusal is logged only.
    using RefusalReport = std::function<void(const QString &refusal)>;
    void setRefusalReport(RefusalReport report);
    // The actions offer a step only when it may run, and say why not in
    // their tool and status tips. The stack's changes update them; the
    // application calls this when the access level changes.
    void updateActions();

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

    bool step(bool undo);
    void updateAction(QAction *action, bool undo);
    void showOrigin(const QUndoCommand *command) const;
    void forgetGoneOrigins();

    std::unique_ptr<QUndoStack> m_stack;
    OriginFunction m_currentOrigin;
    ShowOriginFunction m_showOrigin;
    RefusalReport m_refusalReport;
    // At most one entry per command on the stack (the stack holds a few
    // dozen): a plain list.
    std::vector<std::pair<const QUndoCommand *, int>> m_origins;
    std::unique_ptr<QAction> m_undoAction;
    std::unique_ptr<QAction> m_redoAction;
    bool m_watchingLanguage = false;
};
