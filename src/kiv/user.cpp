/*
 * Stores a user record, checks its password and answers small questions about users. A record is
 * read and written in one fixed field order, and the password exists only as a digest, which
 * setPassword() makes and checkPassword() compares. The functions at the end look users up in the
 * archive and do not change them.
 */
#include "kiv/user.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/password_hash.h"

#include <QCoreApplication>

ORVELLO_ATTACH_RECORD(Kiv::User)

namespace Kiv {

void User::read(InStream &in)
{
    in.read(m_name).read(m_number).read(m_accessLevel);
    // A record of version 189 or later ends with the digest; one of version 188 takes the path
    // below instead.
    if (in.since(passwordHashVersion)) {
        in.read(m_passwordHash);
        return;
    }
    // The old clear password is dropped unread into the record: such users
    // have no password until one is set.
    skipValue<QString>(in);
    // Clearing matters when the object already held a digest, which would otherwise outlive the
    // read.
    m_passwordHash.clear();
}

void User::write(OutStream &out) const
{
    out.write(m_name).write(m_number).write(m_accessLevel).write(m_passwordHash);
}

void User::setPassword(const QString &password)
{
    m_passwordHash = hashControllerPassword(password);
}

bool User::checkPassword(const QString &password) const
{
    // The first test turns away a user without a digest whatever was typed, an empty password
    // included.
    return hasPassword() && verifyControllerPassword(password, m_passwordHash);
}

QString accessLevelName(quint8 level)
{
    switch (level) {
    case User::Admin: return QCoreApplication::translate("QObject", "Admin", "User access level");
    case User::Schedule: return QCoreApplication::translate("QObject", "Schedule", "User access level");
    case User::Override: return QCoreApplication::translate("QObject", "Override", "User access level");
    default: return QString();
    }
}

QString getUserDisplayName(quint32 userId, quint32 databaseId)
{
    if (userId == Archive::noObjectId)
        return QString();
    const Archive::ConstObjectPtr<User> user = Archive::getConstObject<User>(userId, databaseId);
    if (!user)
        return QString();
    if (!user->getName().isEmpty())
        return user->getName();
    // An unnamed user with number 3 is shown as "User 3" in English.
    return QCoreApplication::translate("QObject", "User") + QLatin1Char(' ') + QString::number(user->getNumber());
}

QString getUserDisplayName(quint32 userId)
{
    return getUserDisplayName(userId, 0);
}

int countAdminUsers(quint32 databaseId)
{
    int count = 0;
    for (Archive::ArrayIterator<User> it(Archive::getArray(User::arrayId, databaseId)); it.advance();) {
        if (it->getAccessLevel() == User::Admin)
            ++count;
    }
    return count;
}

} // namespace Kiv
