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
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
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

} // namespace
