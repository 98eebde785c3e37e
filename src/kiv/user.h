#pragma once

#include "record_kit/record_base.h"

#include <QByteArray>
#include <QString>

namespace Kiv {

// A user who may log in to the location, with an access level and a
// password kept only as its salted digest.
class User : public StoredRecord<User, TypeCode::KivUser>
{
public:
    static constexpr quint32 arrayId = 11;
    // From this format version the digest is stored; older files held the
    // password itself, which is not kept.
    static constexpr quint16 passwordHashVersion = 189;

    enum AccessLevel : quint8 {
        Admin = 0,
        Schedule = 1,
        Override = 2,
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint8 getNumber() const { return m_number; }
    void setNumber(quint8 number) { m_number = number; }
    quint8 getAccessLevel() const { return m_accessLevel; }
    void setAccessLevel(quint8 level) { m_accessLevel = level; }

    // The digest of hashControllerPassword; empty when the user has none.
    const QByteArray &getPasswordHash() const { return m_passwordHash; }
    void setPasswordHash(const QByteArray &hash) { m_passwordHash = hash; }
    bool hasPassword() const { return !m_passwordHash.isEmpty(); }
    // Keeps the digest of the password, an empty one as any other.
    void setPassword(const QString &password);
    // Whether the entered password matches; false for a user without one.
    bool checkPassword(const QString &password) const;

    friend bool operator==(const User &, const User &) = default;

private:
    QString m_name;
    quint8 m_number = 255;
    quint8 m_accessLevel = Admin;
    QByteArray m_passwordHash;
};

// The level of a location without users, where nobody logs in and every
// part is open. It is a fact of the location's own user table, read when the
// location is activated, never a value a field starts with.
constexpr int noUsersLevel = 255;
// Nobody logged in to a location that has users, or no location open: no
// rights at all. Every level that nothing has set yet is this one.
constexpr int noRightsLevel = -1;

// "Admin", "Schedule" or "Override", translated; empty for other values.
QString accessLevelName(quint8 level);

// The committed user's name, or "User" and its number when the name is
// empty; empty for -1 or an id without user.
QString getUserDisplayName(quint32 userId, quint32 databaseId);
QString getUserDisplayName(quint32 userId);

// The committed users with access level Admin.
int countAdminUsers(quint32 databaseId = 0);

} // namespace Kiv
