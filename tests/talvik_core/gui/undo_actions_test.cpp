#include "talvik_core/archive/undo_controller.h"

#include <QAction>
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

} // namespace
