#pragma once

#include "forvane/output/node_key.h"
#include "record_kit/record_base.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace Kiv {

// The account with which the application logs in to one controller. Only
// the password's digest (hashControllerPassword) is kept, which is all that
// a login needs (makeControllerLoginResponseFromHash); the password itself
// is never stored.
//
// The stored password field holds the digest in a form that no typed
// password can take (it begins with a Unicode noncharacter), so that the
// clear passwords of older files are told apart and turned into digests as
// they are read.
struct PasswordEntry : StoredValue<TypeCode::KivPasswordEntry>
{
    QString userName;
    // Empty: no password.
    QByteArray passwordHash;

    void read(InStream &in);
    void write(OutStream &out) const;

    // The stored text of a digest; empty for an empty digest.
    static QString storedPasswordText(const QByteArray &passwordHash);
    // The digest for a stored password field: a stored digest as it is, an
    // older file's clear password hashed, nothing for an empty field or a
    // damaged digest.
    static QByteArray passwordHashFromStoredText(const QString &text);

    friend bool operator==(const PasswordEntry &, const PasswordEntry &) = default;
};

// The location's memory of the accounts it logs in to controllers with,
// keyed by controller identity; the singleton in object 1 of array 0.
class PasswordStore : public StoredRecord<PasswordStore, TypeCode::KivPasswordStore>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 1;
    // Older files kept one password per controller, for the account "admin".
    static constexpr quint16 userNameVersion = 367;

    using Credentials = PasswordEntry;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Keeps the user name and the password's digest; an empty password
    // leaves the entry without one.
    void setCredentials(const Forvane::NodeKey &key, const QString &userName, const QString &password);
    void setCredentialsHash(const Forvane::NodeKey &key, const QString &userName, const QByteArray &passwordHash);
    // Empty user name and digest for a controller without entry. Log in only
    // when both are set (canLogIn).
    Credentials getCredentials(const Forvane::NodeKey &key) const;
    static bool canLogIn(const Credentials &credentials)
    {
        return !credentials.userName.isEmpty() && !credentials.passwordHash.isEmpty();
    }

    const std::map<Forvane::NodeKey, PasswordEntry> &getEntries() const { return m_credentials; }

    friend bool operator==(const PasswordStore &, const PasswordStore &) = default;

private:
    void readSingleAccountForm(InStream &in);

    std::map<Forvane::NodeKey, PasswordEntry> m_credentials;
};

} // namespace Kiv
