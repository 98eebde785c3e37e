#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Archive {

class Database;

// The scope of one edit on one database: begins a transaction for the
// calling thread, commit() applies it, and leaving the scope uncommitted
// rolls it back. Transactions do not nest (code 13).
class EditTransaction
{
public:
    // Database id 0 is the current default database.
    explicit EditTransaction(uint32_t databaseId = 0);
    ~EditTransaction();
    EditTransaction(const EditTransaction &) = delete;
    EditTransaction &operator=(const EditTransaction &) = delete;

    // Applies the transaction whole or raises the archive error (code 1 for
    // a conflict with another commit) with nothing applied; the transaction
    // is over either way.
    void commit();
    void rollback();

    bool isCommitted() const { return m_committed; }
    uint32_t databaseId() const { return m_databaseId; }

private:
    bool m_committed = false;
    // False once this scope's transaction is over (committed, failed to
    // commit or rolled back), so the destructor never touches a later
    // transaction of the same thread.
    bool m_open = false;
    uint32_t m_databaseId = 0;
    std::shared_ptr<Database> m_database;
};

// Runs edit inside a transaction on the database and commits it. Archive
// errors call onFailure (when set) and give false, after the transaction was
// rolled back; failing to open the transaction rolls nothing back, so an
// outer transaction of the thread stays as it was. Other exceptions pass on
// after the rollback.
bool runTransaction(const std::function<void()> &edit, const std::function<void()> &onFailure = {},
                    const std::function<void()> &onSuccess = {}, uint32_t databaseId = 0);

} // namespace Archive
