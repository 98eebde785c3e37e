/*
 * Checks the undo and redo QActions that an UndoController hands out: their text, tips, shortcuts
 * and enabled state must follow the command stack, the installed language and a step's permission
 * to run. The tests push commands, move the stack through the controller, through the stack itself
 * or by triggering an action, and then read the outcome off the two actions. The tool tip function
 * and the refusal text are set by static calls, so they outlast the controller; a test that sets
 * one hands in an empty one at its end, or later tests would see altered tips.
 */
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QTranslator>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

QUndoCommand *plainCommand(const QString &text)
{
    return new QUndoCommand(text);
}

TEST(UndoControllerTest, ActionsAreMadeOnceWithShortcutsAndToolTips)
{
    UndoController::setToolTipFunction([](QAction *action, const QKeySequence &, const QString &text) {
        action->setToolTip(text + "   " + action->shortcut().toString(QKeySequence::NativeText));
    });
    UndoController controller;
    QAction *undo = controller.createUndoAction();
    QAction *redo = controller.createRedoAction();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(controller.createUndoAction(), undo);
    EXPECT_EQ(controller.createRedoAction(), redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcuts().size(), 2);

    controller.push(plainCommand("Rename"));
    EXPECT_EQ(undo->toolTip(), "Undo Rename   " + undo->shortcut().toString(QKeySequence::NativeText));
    controller.stack()->undo();
    EXPECT_TRUE(redo->toolTip().startsWith("Redo Rename   "));
    UndoController::setToolTipFunction({});
}

// A language in which Undo and Redo have words of their own.
class Shouting : public QTranslator
{
public:
    // QTranslator counts as empty while no file is loaded, and installTranslator() returns false
    // for an empty translator without announcing a language change.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so texts of other contexts keep their source
        // wording. Within QUndoStack the pattern "Undo %1" becomes "UNDO %1", and the command's
        // own name stays as it was pushed.
        if (QByteArray(context) != "QUndoStack")
            return QString();
        return QString::fromLatin1(source)
            .replace(QStringLiteral("Undo"), QStringLiteral("UNDO"))
            .replace(QStringLiteral("Redo"), QStringLiteral("REDO"));
    }
};

TEST(UndoControllerTest, TheActionsFollowTheLanguageAtOnceAndTheStackAfterwards)
{
    UndoController controller;
    QAction *undo = controller.createUndoAction();
    QAction *redo = controller.createRedoAction();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    controller.push(plainCommand("Rename"));
    EXPECT_EQ(undo->text(), "Undo Rename");
    EXPECT_TRUE(undo->isEnabled());

    Shouting language;
    ASSERT_TRUE(QCoreApplication::installTranslator(&language));
    EXPECT_EQ(undo->text(), "UNDO Rename");
    EXPECT_EQ(redo->text(), "REDO");
    undo->trigger();
    EXPECT_EQ(redo->text(), "REDO Rename");
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "UNDO");

    QCoreApplication::removeTranslator(&language);
    EXPECT_EQ(redo->text(), "Redo Rename");
    redo->trigger();
    EXPECT_EQ(undo->text(), "Undo Rename");
}

// A step that runs nothing, open or not as the test says.
class GatedStep : public QUndoCommand, public UndoStep
{
public:
    GatedStep(const QString &text, const bool &open) : QUndoCommand(text), m_open(open) {}
    bool mayRun() const override { return m_open; }
    bool lastRunTook() const override { return true; }
    void undo() override
    {
        // A run is counted here only if takeRunAhead() returns false, because runNow() counts for
        // itself. The expected totals, 1 after the push and 2 after the undo, need a run to be
        // counted in one place alone.
        if (!takeRunAhead())
            ++runs;
    }
    void redo() override
    {
        if (!takeRunAhead())
            ++runs;
    }
    int runs = 0;

private:
    void runNow(bool) override { ++runs; }
    const bool &m_open;
};

// A step the user may not run is not offered: its action is off and says
// why in its tool and status tips, until the level lets it run again.
TEST(UndoControllerTest, AnActionWhoseStepIsRefusedIsOffAndSaysWhy)
{
    UndoController controller;
    QAction *undo = controller.createUndoAction();
    QAction *redo = controller.createRedoAction();
    ASSERT_NE(undo, nullptr);
    bool open = true;
    UndoController::setRefusalText([](const QString &action) { return action + " is not for Override users"; });
    auto *first = new GatedStep("First", open);
    controller.push(first);
    controller.push(new GatedStep("Second", open));
    // This takes back "Second", so the index goes from 2 to 1 and both directions have a step to
    // offer.
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(first->runs, 1) << "the push ran the step once";
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // The steps hold a reference to this flag, so they see the change at once, but the actions ask
    // again only through updateActions().
    open = false;
    controller.updateActions();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->toolTip(), "Undo First is not for Override users");
    EXPECT_EQ(undo->statusTip(), "Undo First is not for Override users");
    EXPECT_EQ(redo->toolTip(), "Redo Second is not for Override users");
    EXPECT_EQ(undo->text(), "Undo First");
    // Triggering a disabled QAction does nothing, so the index stays at 1.
    undo->trigger();
    EXPECT_EQ(controller.stack()->index(), 1);

    open = true;
    controller.updateActions();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), "Undo First");
    EXPECT_TRUE(undo->statusTip().isEmpty());
    undo->trigger();
    EXPECT_EQ(controller.stack()->index(), 0);
    EXPECT_EQ(first->runs, 2);
    UndoController::setRefusalText({});
}

} // namespace
