/*
 * Ties one database edit to a C++ scope and offers a wrapper that runs a callback inside such a
 * scope. The constructor opens the transaction, and m_open then decides whether commit, rollback
 * or the destructor still has anything to end. runTransaction builds on that scope and turns
 * archive errors into a false result.
 */
#include "talvik_core/archive/edit_transaction.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/core/debug.h"

#include <optional>

namespace Archive {

EditTransaction::EditTransaction(uint32_t databaseId) : m_database(getDatabase(databaseId))
{
    // The argument may be 0 for the default database, so the real id is taken from the object.
    m_databaseId = m_database->id();
    m_database->beginEdit();
    m_open = true;
}

EditTransaction::~EditTransaction()
{
    if (!m_open)
        return;
    try {
        // An exception leaving a destructor would end the program, so a failed rollback is only
        // logged.
        m_database->rollbackContext();
    } catch (const std::exception &error) {
        _gDebugPrint("%s - rolling back an edit transaction\n", error.what());
    }
}

void EditTransaction::commit()
{
    if (!m_open)
        throw archive_exception(Error::EditTransactionNotStarted, noObjectId, noObjectId, m_databaseId);
    // Refused on the delivering thread before anything happens: the
    // transaction is still open then.
    if (m_database->isTransponderThread())
        throw archive_exception(Error::EditTransactionCallingTransponders, noObjectId, noObjectId, m_databaseId);
    // Cleared before the call, so that a commitContext that throws leaves the destructor nothing
    // to roll back.
    m_open = false;
    m_database->commitContext();
    m_committed = true;
}

void EditTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_database->rollbackContext();
}

bool runTransaction(const std::function<void()> &edit, const std::function<void()> &onFailure,
                    const std::function<void()> &onSuccess, uint32_t databaseId)
{
    auto fail = [&] {
        if (onFailure)
            onFailure();
        return false;
    };

    std::optional<EditTransaction> transaction;
    try {
        transaction.emplace(databaseId);
    } catch (const archive_exception &) {
        return fail();
    }

    try {
        edit();
        transaction->commit();
        if (onSuccess)
            onSuccess();
    } catch (const archive_exception &) {
        // Ends the scope first, so that onFailure runs with this transaction already closed.
        transaction.reset();
        return fail();
    }
    return true;
}

} // namespace Archive
