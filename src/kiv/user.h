#pragma once

#include "forvane/util/record_base.h"
#include "talvik_core/archive/archive_api.h"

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
    // Keeps the digest of the password; an empty password removes it.
    void setPassword(const QString &password);
    // Whether the entered password matches; false for a user without one.
    bool checkPassword(const QString &password) const;

    friend bool operator==(const User &a, const User &b)
    {
        return a.m_name == b.m_name && a.m_number == b.m_number && a.m_accessLevel == b.m_accessLevel &&
               a.m_passwordHash == b.m_passwordHash;
    }

private:
    QString m_name;
    quint8 m_number = 255;
    quint8 m_accessLevel = Admin;
    QByteArray m_passwordHash;
};

// "Admin", "Schedule" or "Override", translated; empty for other values.
QString accessLevelName(quint8 level);

// The committed user's name, or "User" and its number when the name is
// empty; empty for -1 or an id without user.
QString getUserDisplayName(quint32 userId, quint32 databaseId);
QString getUserDisplayName(quint32 userId);

// The committed users with access level Admin.
int countAdminUsers(quint32 databaseId = 0);

} // namespace Kiv

template<>
struct Archive::RecordArrayId<Kiv::User>
{
    static constexpr uint32_t value = Kiv::User::arrayId;
};
