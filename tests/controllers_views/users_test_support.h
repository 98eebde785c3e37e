/*
 * Gives each test its own database with the root objects in place, plus short helpers to store and
 * read users. The undo controller and the user session are shared by the whole process, so they
 * are reset both before and after a test.
 */
#pragma once

// A location database as an opened location has it, made the default, with
// the application's undo stack emptied around each test, a scripted user for
// the prompts and a logged-in user set per test.

#include "controllers_views/user_session.h"
#include "kiv/root_objects.h"
#include "kiv/user.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/password_hash.h"

#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <climits>

namespace UsersTest {

// Runs during static initialisation, before any test; being inline, it runs once however many
// files include this header.
inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class UsersLocation : public ::testing::Test
{
protected:
    UsersLocation()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        Archive::EditTransaction transaction;
        Kiv::ensureRootObjects();
        transaction.commit();
        // Clears the stack after the root objects are committed, so counts start at zero.
        UndoController::instance()->clear();
        UserSession::install({}, {});
        UserSession::setCurrent(-1, 255);
    }
    ~UsersLocation() override
    {
        UndoController::instance()->clear();
        // Drops the callback, which may hold references to locals of the finished test.
        UserSession::setSaveAndClose({});
        UserSession::setCurrent(-1, 255);
    }

    static quint32 addUser(const QString &name, quint8 level, quint8 number, const QString &password = QString())
    {
        Kiv::User user;
        user.setName(name);
        user.setAccessLevel(level);
        user.setNumber(number);
        // Null and empty differ: QString() leaves the user without a password, while "" stores the
        // digest of an empty one.
        if (!password.isNull())
            user.setPasswordHash(hashControllerPassword(password));
        // Leaves the undo stack untouched, so tests count just their own commands.
        return OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    }

    static Archive::ConstObjectPtr<Kiv::User> user(quint32 id) { return Archive::getConstObject<Kiv::User>(id); }

    static QUndoStack &undoStack() { return *UndoController::instance()->stack(); }

    quint32 locationId() const { return m_location.id(); }

    OrvelloTest::ScriptedPrompter prompter;

private:
    OrvelloTest::ScopedDatabase m_location;
};

} // namespace UsersTest
