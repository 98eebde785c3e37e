/*
 * Creates, deletes, promotes and edits user accounts as undoable commands. A constructor or the
 * first run fixes what is to change, and precheck() refuses a command that cannot go ahead. Before
 * a run, permits() weighs the changes listed by nextChanges(), whose direction follows from
 * whether the command is applied. The runs move an account between the archive and a UserUndoData
 * record, or swap held values with the stored ones, so afterwards the command holds what the
 * opposite run needs.
 */
#include "edit_commands/user_commands.h"

#include "edit_commands/object_created_event.h"
#include "kiv/operations/edited_record.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

Archive::ConstObjectPtr<Kiv::User> committedUser(qint32 userId)
{
    // A negative id means no account; cast to quint32, -1 would become 4294967295 and be looked up
    // as a real id.
    if (userId < 0)
        return {};
    return Archive::getConstObject<Kiv::User>(quint32(userId));
}

} // namespace

bool checkUserCapacity(qint32 count, QObject *)
{
    const quint64 capacity = Archive::getArrayCapacity(Kiv::User::arrayId);
    const quint64 used = Archive::getArrayObjectCount(Kiv::User::arrayId);
    // The values are unsigned: with more accounts than capacity, the plain difference would wrap
    // to a huge number instead of 0.
    const quint64 room = capacity > used ? capacity - used : 0;
    // A count of zero or less passes before the cast, which would turn -1 into an enormous
    // request. With room for 2, a count of 2 passes and 3 brings the warning.
    if (count <= 0 || room >= quint64(count))
        return true;
    // Counted outside the call: a template argument inside translate() stalls
    // the translation tools' reading of the file.
    const int shownRoom = int(std::min<quint64>(room, std::numeric_limits<int>::max()));
    Talvik::showWarning(
        QString(), translated(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to create user.")),
        QCoreApplication::translate("QObject", "You can only create %n more user(s).", nullptr, shownRoom));
    return false;
}

qint32 nextUserNumber(quint32 databaseId)
{
    const Archive::ObjectPtr handle =
        Archive::editObject(Kiv::UserUsage::arrayId, Kiv::UserUsage::objectId, databaseId);
    auto *usage = handle.as<Kiv::UserUsage>();
    if (!usage)
        throw Archive::archive_exception(Archive::Error::FindError, Kiv::UserUsage::objectId, Kiv::UserUsage::arrayId);
    // Hands out the current value and stores the next: a counter at 7 returns 7 and is left at 8.
    // Undoing a creation does not count it back.
    const quint32 number = usage->getNextUserNumber();
    usage->setNextUserNumber(number + 1);
    return qint32(number);
}

void createUser(const QString &name, int accessLevel, const QByteArray &passwordHash, UserUndoData &record)
{
    auto user = std::make_shared<Kiv::User>();
    user->setName(name);
    user->setNumber(quint8(nextUserNumber(0)));
    user->setAccessLevel(quint8(accessLevel));
    user->setPasswordHash(passwordHash);
    // The id is a variable because addObject() replaces noObjectId with the id it chose, which the
    // record then keeps for the later undo and redo.
    quint32 id = record.userId < 0 ? Archive::noObjectId : quint32(record.userId);
    Archive::addObject(Kiv::User::arrayId, id, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(user)));
    record.userId = qint32(id);
}

void removeUser(UserUndoData &record)
{
    const quint32 id = quint32(record.userId);
    // The handle is taken before the removal and goes into the record only afterwards, so a
    // removal that throws leaves the record as it was.
    Archive::ObjectPtr user = KivOperations::currentRecordHandle<Kiv::User>(Kiv::User::arrayId, id);
    Archive::removeObject(Kiv::User::arrayId, user);
    record.keptUser = std::move(user);
}

void restoreUser(UserUndoData &record)
{
    // A record holds an account only between removeUser() and restoreUser(), so restoring twice
    // without a removal in between ends in this exception.
    if (!record.keptUser.isObject()) {
        throw Archive::archive_exception(Archive::Error::RestoredInvalidObject, quint32(record.userId),
                                         Kiv::User::arrayId);
    }
    Archive::restoreObject(Kiv::User::arrayId, record.keptUser, Archive::noObjectId);
    record.keptUser.reset();
}

UserCommand::UserCommand(const QString &text, QUndoCommand *parent) : ArchiveCommand(text, parent)
{
    setAccessArea(EditAccess::UsersArea);
}

int UserCommand::storedLevel(qint32 userId)
{
    // The answer for a missing account is -1 because 0 is a real level, Admin.
    const Archive::ConstObjectPtr<Kiv::User> user = committedUser(userId);
    return user ? int(user->getAccessLevel()) : -1;
}

bool UserCommand::isPermitted() const
{
    return permits(true);
}

bool UserCommand::mayRun() const
{
    return permits(false);
}

bool UserCommand::permits(bool logRefusal) const
{
    if (!ArchiveCommand::isPermitted())
        return false;
    // Without a login there is no user to weigh the changes against, and the base class's check
    // alone decides.
    if (!EditAccess::hasLogin())
        return true;
    const EditAccess::Login login = EditAccess::currentLogin();
    try {
        // The changes and both account counts are read afresh on each call, since other commands
        // may have altered the accounts since the last one. These reads can throw, hence the try
        // block.
        const std::vector<EditAccess::AccountChange> changes = nextChanges();
        if (EditAccess::mayChangeAccounts(login, changes, Kiv::countAdminUsers(0),
                                          int(Archive::getArrayObjectCount(Kiv::User::arrayId))))
            return true;
        if (!logRefusal)
            return false;
        for (const EditAccess::AccountChange &change : changes)
            logLine(LogLevel::Warning, "%s refused: user %d (level %d) may not change account %d from level %d to %d",
                    qUtf8Printable(text()), login.userId, login.accessLevel, change.userId, change.levelBefore,
                    change.levelAfter);
    } catch (const Archive::archive_exception &error) {
        // Accounts that cannot be read count as a refusal: the exception stops here and the answer
        // is false.
        if (logRefusal)
            logLine(LogLevel::Error, "%s refused: the accounts cannot be read: %s", qUtf8Printable(text()),
                    error.what());
    }
    return false;
}

CreateUserCommand::CreateUserCommand(const QString &name, int accessLevel, const QByteArray &passwordHash,
                                     QUndoCommand *parent)
    : UserCommand(translated(QT_TRANSLATE_NOOP("QObject", "New User")), parent),
      m_name(name),
      m_accessLevel(accessLevel),
      m_passwordHash(passwordHash)
{
}

bool CreateUserCommand::precheck()
{
    return checkUserCapacity(1);
}

void CreateUserCommand::doArchiveEdit()
{
    // Only the first run makes a new account. A redo puts the kept object back, since createUser()
    // would draw another number from the counter.
    if (state() == NotRun)
        createUser(m_name, m_accessLevel, m_passwordHash, m_record);
    else
        restoreUser(m_record);
}

void CreateUserCommand::undoArchiveEdit()
{
    removeUser(m_record);
}

std::vector<EditAccess::AccountChange> CreateUserCommand::nextChanges() const
{
    // An account of level 2 is listed as {-1, -1, 2} before the first run and, once stored under
    // id 5, as {5, 2, -1} for the undo; a level of -1 stands for no account.
    if (isApplied())
        return {{m_record.userId, storedLevel(m_record.userId), -1}};
    return {{m_record.userId, -1, m_accessLevel}};
}

void CreateUserCommand::afterEdit()
{
    // Announces the account on its first creation only, which relies on state() still being NotRun
    // when this is called after the edit.
    if (state() == NotRun)
        postObjectCreated(Kiv::User::arrayId, quint32(m_record.userId));
}

DeleteUserCommand::DeleteUserCommand(qint32 userId, QUndoCommand *parent)
    : UserCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete User")), parent)
{
    // An unknown id leaves the list empty, which is what precheck() refuses.
    if (committedUser(userId))
        m_records.push_back(UserUndoData{userId, {}});
}

bool DeleteUserCommand::precheck()
{
    return !m_records.empty();
}

void DeleteUserCommand::doArchiveEdit()
{
    for (UserUndoData &record : m_records)
        removeUser(record);
}

std::vector<EditAccess::AccountChange> DeleteUserCommand::nextChanges() const
{
    std::vector<EditAccess::AccountChange> changes;
    for (const UserUndoData &record : m_records) {
        if (isApplied()) {
            // While the delete is applied the archive has no account to ask, so the level that the
            // undo brings back is read from the kept object.
            const auto *kept = record.keptUser.as<Kiv::User>();
            changes.push_back({record.userId, -1, kept ? int(kept->getAccessLevel()) : -1});
        } else {
            changes.push_back({record.userId, storedLevel(record.userId), -1});
        }
    }
    return changes;
}

void DeleteUserCommand::undoArchiveEdit()
{
    for (UserUndoData &record : m_records)
        restoreUser(record);
}

DeleteAndPromoteUserCommand::DeleteAndPromoteUserCommand(qint32 deletedUserId, qint32 promotedUserId,
                                                         QUndoCommand *parent)
    : UserCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Admin and Promote User")), parent),
      m_promotedUserId(promotedUserId),
      m_record{deletedUserId, {}}
{
}

bool DeleteAndPromoteUserCommand::precheck()
{
    // The two ids must differ, or doArchiveEdit() would remove the very account that
    // exchangeLevel() edits next.
    return m_promotedUserId != -1 && m_promotedUserId != m_record.userId && committedUser(m_record.userId) &&
           committedUser(m_promotedUserId);
}

std::vector<EditAccess::AccountChange> DeleteAndPromoteUserCommand::nextChanges() const
{
    // The saved level is what the next run writes, in either direction. Promoting user 3 from
    // level 2 lists {3, 2, 0} at first and {3, 0, 2} once applied.
    const int promotedNow = storedLevel(m_promotedUserId);
    if (isApplied()) {
        const auto *kept = m_record.keptUser.as<Kiv::User>();
        return {{m_record.userId, -1, kept ? int(kept->getAccessLevel()) : -1},
                {m_promotedUserId, promotedNow, int(m_savedAccessLevel)}};
    }
    return {{m_record.userId, storedLevel(m_record.userId), -1},
            {m_promotedUserId, promotedNow, int(m_savedAccessLevel)}};
}

void DeleteAndPromoteUserCommand::exchangeLevel()
{
    // Swaps the stored level with the saved one, so a second call takes the first back.
    auto &promoted = KivOperations::editedRecord<Kiv::User>(Kiv::User::arrayId, quint32(m_promotedUserId));
    const quint8 level = promoted.getAccessLevel();
    promoted.setAccessLevel(m_savedAccessLevel);
    m_savedAccessLevel = level;
}

void DeleteAndPromoteUserCommand::doArchiveEdit()
{
    // Both steps belong in one run: if the only Admin is deleted, the location has none until
    // exchangeLevel() has run.
    removeUser(m_record);
    exchangeLevel();
}

void DeleteAndPromoteUserCommand::undoArchiveEdit()
{
    exchangeLevel();
    restoreUser(m_record);
}

EditUserCommand::EditUserCommand(qint32 userId, const QString &name, int accessLevel,
                                 const std::optional<QByteArray> &passwordHash, QUndoCommand *parent)
    : UserCommand(translated(QT_TRANSLATE_NOOP("QObject", "Edit User")), parent), m_userId(userId)
{
    // Only values that differ from the stored account are held. For a missing account all three
    // stay empty, and precheck() then refuses the command.
    const Archive::ConstObjectPtr<Kiv::User> user = committedUser(userId);
    if (!user)
        return;
    if (user->getName() != name)
        m_name = name;
    if (user->getAccessLevel() != quint8(accessLevel))
        m_accessLevel = quint8(accessLevel);
    if (passwordHash && *passwordHash != user->getPasswordHash())
        m_passwordHash = *passwordHash;
}

bool EditUserCommand::precheck()
{
    return m_userId != -1 && (m_name || m_accessLevel || m_passwordHash);
}

void EditUserCommand::exchange()
{
    // Swaps the held values with the stored ones, so the same call serves do, undo and redo. An
    // optional that is set stays set, which keeps later runs on the same fields.
    auto &user = KivOperations::editedRecord<Kiv::User>(Kiv::User::arrayId, quint32(m_userId));
    if (m_name) {
        QString old = user.getName();
        user.setName(*m_name);
        m_name = std::move(old);
    }
    if (m_accessLevel) {
        const quint8 old = user.getAccessLevel();
        user.setAccessLevel(*m_accessLevel);
        m_accessLevel = old;
    }
    if (m_passwordHash) {
        QByteArray old = user.getPasswordHash();
        user.setPasswordHash(*m_passwordHash);
        m_passwordHash = std::move(old);
    }
}

std::vector<EditAccess::AccountChange> EditUserCommand::nextChanges() const
{
    const int now = storedLevel(m_userId);
    // An edit that leaves the level alone is still listed, with the same level before and after,
    // so that a new name or password is also put to the account rules. A change from 1 to 2 reads
    // {id, 1, 2}, and {id, 2, 1} for its undo.
    return {{m_userId, now, m_accessLevel ? int(*m_accessLevel) : now}};
}

void EditUserCommand::doArchiveEdit()
{
    exchange();
}

void EditUserCommand::undoArchiveEdit()
{
    exchange();
}
