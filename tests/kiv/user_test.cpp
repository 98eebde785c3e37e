/*
 * Checks the stored user record: its defaults, its form in current and older file versions, the
 * digest kept in place of the password, and the lookups that go by a user's id. fullUser()
 * supplies the filled record that the round trip and digest tests share. Bodies of given versions
 * are written field by field, so the reader is tested apart from the current writer. The lookup
 * test commits its users to a scoped location first, since the lookups find them there.
 */
#include "location_record_support.h"

#include "kiv/user.h"
#include "talvik_core/core/password_hash.h"

#include <gtest/gtest.h>

namespace {

using namespace KivTest;
using Kiv::User;

// Name, number, level and password all differ from a new user's, so a field lost in a round trip
// can't come back right merely as its default.
User fullUser()
{
    User user;
    user.setName(QStringLiteral("Rowan"));
    user.setNumber(7);
    user.setAccessLevel(User::Override);
    user.setPassword(QStringLiteral("wharf-light"));
    return user;
}

TEST(UserTest, NewUserHasNoPassword)
{
    const User user;
    EXPECT_TRUE(user.getName().isEmpty());
    EXPECT_EQ(user.getNumber(), 255);
    EXPECT_EQ(user.getAccessLevel(), User::Admin);
    EXPECT_FALSE(user.hasPassword());
    // With no password set even the empty one is refused; after setPassword(QString()) the same
    // call succeeds.
    EXPECT_FALSE(user.checkPassword(QString()));
}

TEST(UserTest, RoundTrips)
{
    expectRoundTrip(User());
    expectRoundTrip(fullUser());
}

TEST(UserTest, KeepsOnlyThePasswordDigest)
{
    User user = fullUser();
    EXPECT_EQ(user.getPasswordHash(), hashControllerPassword(QStringLiteral("wharf-light")));
    EXPECT_TRUE(user.checkPassword(QStringLiteral("wharf-light")));
    EXPECT_FALSE(user.checkPassword(QStringLiteral("wharf-Light")));
    EXPECT_FALSE(writeObjectBody(user).contains(QStringLiteral("wharf-light").toUtf8()));

    // An empty password is a password: its digest is kept and checked.
    user.setPassword(QString());
    EXPECT_TRUE(user.hasPassword());
    EXPECT_EQ(user.getPasswordHash(), hashControllerPassword(QString()));
    EXPECT_TRUE(user.checkPassword(QString()));
    EXPECT_FALSE(user.checkPassword(QStringLiteral("wharf-light")));
}

// Files before the digest held the password itself; it is dropped, and the
// user has no password until one is set.
TEST(UserTest, OlderFilesLoseTheirClearPassword)
{
    const QByteArray digest = hashControllerPassword(QStringLiteral("pw"));
    struct Case
    {
        quint16 version;
        bool storesDigest;
    };
    // 188 and 189 lie on either side of the change of format, so a version check that is off by
    // one fails one of them.
    for (const Case c : {Case{188, false}, Case{189, true}, Case{currentVersion, true}}) {
        SCOPED_TRACE(c.version);
        const auto user = readOldObject<User>(c.version, [&](OutStream &out) {
            out.writeString("Ada").writeUInt8(3).writeUInt8(User::Schedule);
            if (c.storesDigest)
                out.writeByteArray(digest);
            else
                out.writeString("pw");
        });
        ASSERT_TRUE(user);
        EXPECT_EQ(user->getName(), "Ada");
        EXPECT_EQ(user->getNumber(), 3);
        EXPECT_EQ(user->getAccessLevel(), User::Schedule);
        EXPECT_EQ(user->getPasswordHash(), c.storesDigest ? digest : QByteArray());
    }
}

TEST(UserTest, DisplayNamesAndAdminCount)
{
    ScopedLocationDatabase location;
    const quint8 levels[] = {User::Admin, User::Schedule, User::Admin, User::Override};
    for (quint32 id = 0; id < 4; ++id) {
        User user;
        // Numbers run from 5 to 8 and so never equal the id: the unnamed user with id 2 shows as
        // "User 7", which proves that the number is used.
        user.setNumber(quint8(id + 5));
        user.setAccessLevel(levels[id]);
        if (id == 1)
            user.setName(QStringLiteral("Desk"));
        location.commit(User::arrayId, user, id);
    }
    EXPECT_EQ(Kiv::countAdminUsers(location.id()), 2);
    EXPECT_EQ(Kiv::getUserDisplayName(1), "Desk");
    EXPECT_EQ(Kiv::getUserDisplayName(2, location.id()), "User 7");
    // Id 9 was never committed; an unknown id gives an empty name, not a made-up "User" one.
    EXPECT_TRUE(Kiv::getUserDisplayName(9).isEmpty());
    EXPECT_TRUE(Kiv::getUserDisplayName(Archive::noObjectId).isEmpty());
}

TEST(UserTest, AccessLevelNames)
{
    EXPECT_EQ(Kiv::accessLevelName(User::Admin), "Admin");
    EXPECT_EQ(Kiv::accessLevelName(User::Schedule), "Schedule");
    EXPECT_EQ(Kiv::accessLevelName(User::Override), "Override");
    EXPECT_TRUE(Kiv::accessLevelName(3).isEmpty());
}

} // namespace
