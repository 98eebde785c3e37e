/*
 * Checks the undo controller: the shared instance, clearing by a posted event, the undo limit and
 * the actions. Apart from the first test, each one builds its own controller, so the application's
 * shared stack is left alone.
 */
#include "talvik_core/archive/undo_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// A QUndoStack owns the commands pushed on it, so callers do not delete the result.
QUndoCommand *plainCommand(const QString &text)
{
    return new QUndoCommand(text);
}

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

TEST(UndoControllerTest, OneControllerForTheApplication)
{
    UndoController *controller = UndoController::instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(UndoController::instance(), controller);
    // As a child of the application object, the controller is deleted along with it.
    EXPECT_EQ(controller->parent(), QCoreApplication::instance());
    EXPECT_EQ(controller->stack()->undoLimit(), UndoController::DefaultUndoLimit);
}

TEST(UndoControllerTest, APostedClearEventEmptiesTheStackAndOtherEventsPassOn)
{
    UndoController controller;
    controller.push(plainCommand("One"));
    controller.push(plainCommand("Two"));

    // postEvent takes ownership, so the event must be on the heap. sendEvent below does not, so
    // that event can be a local.
    QCoreApplication::postEvent(&controller, new ClearUndoStackEvent);
    EXPECT_EQ(controller.stack()->count(), 2) << "the clear waits for the event loop";
    // Delivers what is queued for this controller without a running event loop.
    QCoreApplication::sendPostedEvents(&controller);
    EXPECT_EQ(controller.stack()->count(), 0);

    controller.push(plainCommand("Three"));
    // A newly registered type cannot equal the clear event's type, so the stack must keep its
    // command.
    QEvent other(static_cast<QEvent::Type>(QEvent::registerEventType()));
    QCoreApplication::sendEvent(&controller, &other);
    EXPECT_EQ(controller.stack()->count(), 1);
    EXPECT_EQ(ClearUndoStackEvent::type(), ClearUndoStackEvent().type());
}

TEST(UndoControllerTest, TheLimitIsTheStacks)
{
    UndoController controller;
    // QUndoStack accepts a new limit only while it is empty, so this comes before the pushes. The
    // third push then drops "a".
    controller.setUndoLimit(2);
    for (const char *text : {"a", "b", "c"})
        controller.push(plainCommand(text));
    EXPECT_EQ(controller.stack()->count(), 2);
    controller.clear();
    EXPECT_EQ(controller.stack()->count(), 0);
}

TEST(UndoControllerTest, ActionsNeedAGuiApplication)
{
    UndoController controller;
    // The null actions below hold only without a GUI application, so the test stops here if there
    // is one.
    ASSERT_FALSE(haveGuiApplication());
    EXPECT_EQ(controller.createUndoAction(), nullptr);
    EXPECT_EQ(controller.createRedoAction(), nullptr);
    controller.push(plainCommand("Rename"));
    EXPECT_EQ(controller.stack()->undoText(), "Rename");
}

} // namespace
