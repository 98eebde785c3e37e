#pragma once

// A location database as an opened location has it (the singletons and the
// usage records in place, made the default database), the application's
// undo stack emptied around each test, and small readers of what the
// commands leave behind.

#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace EditCommandsTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

inline void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

// The ids of the committed objects of the array, ascending.
inline std::vector<quint32> idsIn(quint32 arrayId)
{
    std::vector<quint32> ids;
    for (Archive::ArrayHandle array = Archive::getArray(arrayId); array.next();) {
        if (const Archive::ObjectBase *object = array.current().object())
            ids.push_back(object->getObjectId());
    }
    return ids;
}

template<class T>
Archive::ConstObjectPtr<T> committed(quint32 objectId)
{
    return Archive::ConstObjectPtr<T>(Archive::getObject(T::arrayId, objectId));
}

template<class T>
Archive::ConstObjectPtr<T> committedSingleton()
{
    return Archive::ConstObjectPtr<T>(Archive::getObject(T::arrayId, T::objectId));
}

inline QUndoStack &undoStack()
{
    return *UndoController::instance()->stack();
}

// Vets the command as a view does: pushed when its precheck passes, else
// deleted. Gives the precheck's answer.
inline bool pushChecked(ArchiveCommand *command)
{
    if (!command->precheck()) {
        delete command;
        return false;
    }
    UndoController::instance()->push(command);
    return true;
}

// Takes the events of type E waiting for the application object out of the
// queue, as copies.
template<class E>
std::vector<std::unique_ptr<E>> takePostedEvents()
{
    struct Catcher : QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != E::type())
                return false;
            seen.push_back(std::make_unique<E>(*static_cast<const E *>(event)));
            return true;
        }
        std::vector<std::unique_ptr<E>> seen;
    };
    Catcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), E::type());
    QCoreApplication::instance()->removeEventFilter(&catcher);
    return std::move(catcher.seen);
}

// Every test runs on a new location database with an empty application
// stack and a scripted user.
class LocationTest : public ::testing::Test
{
protected:
    LocationTest()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        commitEdit([] { Kiv::ensureRootObjects(); });
        undoStack().clear();
    }
    ~LocationTest() override
    {
        undoStack().clear();
        // What a test's commands posted and the test did not take must not
        // reach the next test.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        ArchiveCommand::resetHooks();
    }

    quint32 locationId() const { return m_location.id(); }

    OrvelloTest::ScriptedPrompter prompter;

private:
    OrvelloTest::ScopedDatabase m_location;
};

} // namespace EditCommandsTest
