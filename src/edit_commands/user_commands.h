#pragma once

#include "edit_commands/edit_access.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class QObject;

// The accounts of the people who may log in (Kiv::User, array 11 of the
// location). The users dialog offers what the logged-in user may do and
// makes the password hashes; every run of these commands asks the installed
// login again (EditAccess::mayChangeAccounts) for the accounts it is about
// to change, so that no undo, redo or caller changes an account the user
// may not change.

// What a user command keeps of one account between its runs, so that undo
// and redo bring the account back under the same id with the same number.
struct UserUndoData
{
    // -1 until the account is added; the add then takes the lowest free id.
    qint32 userId = -1;
    // The account while it is out of the location.
    Archive::ObjectPtr keptUser;
};

// Whether array 11 has room for count more accounts. Otherwise the user is
// told how many more fit (a warning through the prompter; the parent is not
// used) and the answer is false.
bool checkUserCapacity(qint32 count, QObject *parent = nullptr);
// The user counter's value, counted on; inside the caller's transaction.
// The commands pass 0, the location's own database.
qint32 nextUserNumber(quint32 databaseId = 0);
// Adds a new account with the next user number under the record's id (-1:
// the lowest free id, which the record then takes).
void createUser(const QString &name, int accessLevel, const QByteArray &passwordHash, UserUndoData &record);
// Keeps the account of the record's id in the record and takes it out. An
// id without an account raises the archive's find error.
void removeUser(UserUndoData &record);
// Puts the kept account back under its id.
void restoreUser(UserUndoData &record);

// The base of the commands on accounts: the gate's users area and the
// account rules for the changes of the next run.
class UserCommand : public ArchiveCommand
{
public:
    explicit UserCommand(const QString &text, QUndoCommand *parent = nullptr);

    bool isPermitted() const override;
    // The same answer without the log lines of a refusal: the undo
    // controller asks it at every change of the history to show its actions.
    bool mayRun() const override;

protected:
    // The accounts the next run changes, in the direction it runs.
    virtual std::vector<EditAccess::AccountChange> nextChanges() const = 0;
    // The stored level of the account, -1 without one.
    static int storedLevel(qint32 userId);

private:
    bool permits(bool logRefusal) const;
};

class CreateUserCommand : public UserCommand
{
public:
    CreateUserCommand(const QString &name, int accessLevel, const QByteArray &passwordHash,
                      QUndoCommand *parent = nullptr);

    bool precheck() override;
    qint32 userId() const { return m_record.userId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;
    std::vector<EditAccess::AccountChange> nextChanges() const override;

private:
    QString m_name;
    qint32 m_accessLevel;
    QByteArray m_passwordHash;
    UserUndoData m_record;
};

class DeleteUserCommand : public UserCommand
{
public:
    // An id without an account gives a command that does nothing.
    explicit DeleteUserCommand(qint32 userId, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    std::vector<EditAccess::AccountChange> nextChanges() const override;

private:
    std::vector<UserUndoData> m_records;
};

// Deletes one account and makes another Admin in the same step, so that a
// location never goes without an Admin account.
class DeleteAndPromoteUserCommand : public UserCommand
{
public:
    DeleteAndPromoteUserCommand(qint32 deletedUserId, qint32 promotedUserId, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    std::vector<EditAccess::AccountChange> nextChanges() const override;

private:
    void exchangeLevel();

    qint32 m_promotedUserId;
    // The level the promoted account had (0 Admin before the first run).
    quint8 m_savedAccessLevel = 0;
    UserUndoData m_record;
};

// Changes what differs of an account's name, level and password hash;
// without a hash the password stays.
class EditUserCommand : public UserCommand
{
public:
    EditUserCommand(qint32 userId, const QString &name, int accessLevel, const std::optional<QByteArray> &passwordHash,
                    QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    std::vector<EditAccess::AccountChange> nextChanges() const override;

private:
    void exchange();

    std::optional<QString> m_name;
    std::optional<quint8> m_accessLevel;
    std::optional<QByteArray> m_passwordHash;
    qint32 m_userId;
};
