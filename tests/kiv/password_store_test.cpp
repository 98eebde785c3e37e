/*
 * Checks a store that keeps a user name and a password digest for each controller key. Clear
 * passwords go in through setCredentials or through older files and are turned into digests there;
 * getCredentials and the written stream give out digests only. The tests cover lookup and
 * replacement, the text form of a stored digest, and three older layouts written by hand.
 * fullStore supplies three entries, the last of them without a password.
 */
#include "location_record_support.h"

#include "kiv/password_store.h"
#include "talvik_core/core/password_hash.h"

#include <gtest/gtest.h>

#include <variant>

using Forvane::HardwareType;
using Forvane::NodeKey;

namespace {

using namespace KivTest;
using Kiv::PasswordEntry;
using Kiv::PasswordStore;

// Picks the first alternative of the key's type by position, so the choice does not hang on which
// alternative a plain number would convert to.
NodeKey controller(HardwareType type, const char *serial)
{
    return NodeKey(NodeKey::TypeVariant(std::in_place_index<0>, type), QString::fromLatin1(serial));
}

// Uses the second alternative of the key's type. The 3 and the serial "PX1" return as raw values
// in the version 761 bytes at the end, and both places must agree for that lookup to succeed.
NodeKey pixLite(const char *serial)
{
    return NodeKey(NodeKey::TypeVariant(std::in_place_index<1>, Forvane::ThirdPartyDevices::HardwareType(3)),
                   QString::fromLatin1(serial));
}

PasswordStore fullStore()
{
    PasswordStore store;
    store.setCredentials(controller(1, "1001"), QStringLiteral("admin"), QStringLiteral("harbour"));
    store.setCredentials(controller(4, "0042"), QStringLiteral("tech"), QStringLiteral("pier 9"));
    store.setCredentials(pixLite("PX1"), QStringLiteral("operator"), QString());
    return store;
}

TEST(PasswordStoreTest, RoundTrips)
{
    expectRoundTrip(PasswordStore());
    expectRoundTrip(fullStore());
}

TEST(PasswordStoreTest, CredentialsPerController)
{
    PasswordStore store = fullStore();
    // The key is type and serial together. The same type with serial 1002 is another controller
    // and, further down, yields empty credentials instead of an error.
    const PasswordStore::Credentials known = store.getCredentials(controller(1, "1001"));
    EXPECT_EQ(known.userName, "admin");
    EXPECT_EQ(known.passwordHash, hashControllerPassword(QStringLiteral("harbour")));
    EXPECT_TRUE(PasswordStore::canLogIn(known));

    // A login response needs only the digest.
    EXPECT_EQ(makeControllerLoginResponseFromHash(known.passwordHash, 77),
              makeControllerLoginResponse(QStringLiteral("harbour"), 77));

    const PasswordStore::Credentials unknown = store.getCredentials(controller(1, "1002"));
    EXPECT_TRUE(unknown.userName.isEmpty());
    EXPECT_TRUE(unknown.passwordHash.isEmpty());
    EXPECT_FALSE(PasswordStore::canLogIn(unknown));
    // This entry exists and has a user name, but it was set with an empty password, and that is
    // not enough to log in.
    EXPECT_FALSE(PasswordStore::canLogIn(store.getCredentials(pixLite("PX1"))));

    // Setting a known key again replaces its entry, user name and digest alike, so the count stays
    // at 3.
    store.setCredentials(controller(1, "1001"), QStringLiteral("admin2"), QStringLiteral("quay"));
    EXPECT_EQ(store.getEntries().size(), 3u);
    EXPECT_EQ(store.getCredentials(controller(1, "1001")).userName, "admin2");
    EXPECT_TRUE(
        verifyControllerPassword(QStringLiteral("quay"), store.getCredentials(controller(1, "1001")).passwordHash));
}

TEST(PasswordStoreTest, NeverWritesAPassword)
{
    const PasswordStore store = fullStore();
    // Binary and text output are searched separately, as each could encode a string in its own
    // way.
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        const QByteArray body = OrvelloTest::writeStreamBody(form, [&](OutStream &out) { out.writeObject(&store); });
        for (const char *password : {"harbour", "pier 9"}) {
            EXPECT_FALSE(body.contains(password)) << password;
            EXPECT_FALSE(body.contains(QString::fromLatin1(password).toUtf8())) << password;
            // Looks for the password as UTF-16 too, two bytes for each character, so "harbour" is
            // searched for as 14 bytes. A search for the plain 7 bytes would miss it in that form.
            const QString utf16 = QString::fromLatin1(password);
            EXPECT_FALSE(body.contains(QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)));
        }
    }
}

TEST(PasswordStoreTest, StoredPasswordField)
{
    const QByteArray digest = hashControllerPassword(QStringLiteral("x"));
    // The stored text is more than the digest's hex: something stands before the last 64
    // characters that tells a digest from a clear password. That is why the bare hex in the cases
    // below is hashed like any other password.
    const QString stored = PasswordEntry::storedPasswordText(digest);
    EXPECT_TRUE(PasswordEntry::storedPasswordText(QByteArray()).isEmpty());
    EXPECT_EQ(PasswordEntry::passwordHashFromStoredText(stored), digest);

    struct Case
    {
        const char *name;
        QString text;
        QByteArray expected;
    };
    // Text that begins like a stored digest but is damaged must give an empty hash. Hashing it as
    // if it were a clear password would yield a digest that matches nothing the user ever typed.
    // Only 64 lower-case hex digits are accepted: 62 digits, a "g" or capitals are refused.
    const Case cases[] = {
        {"empty", QString(), QByteArray()},
        {"clear password of an older file", QStringLiteral("x"), digest},
        {"the digest's hex alone is a password", QString::fromLatin1(digest.toHex()),
         hashControllerPassword(QString::fromLatin1(digest.toHex()))},
        {"short digest", stored.chopped(2), QByteArray()},
        {"digest with a foreign digit", stored.chopped(1) + QLatin1Char('g'), QByteArray()},
        {"digest in capitals", stored.left(stored.size() - 64) + stored.right(64).toUpper(), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasswordEntry::passwordHashFromStoredText(c.text), c.expected);
    }
}

// Each older layout, read from hand-written bytes: clear passwords become
// their digests as they are read.
TEST(PasswordStoreTest, ReadsOlderLayouts)
{
    const NodeKey first = controller(1, "1001");
    const NodeKey second = controller(2, "2002");
    // Keys of these files have no variant index yet.
    const auto writeKey = [](OutStream &out, const NodeKey &key) {
        out.writeFramed(TypeCode::NodeKey,
                        [&] { out.writeUInt8(std::get<0>(key.getType())).writeString(key.getSerial()); });
    };

    // One password per controller, for the account "admin"; a repeated key
    // keeps the later password.
    const auto single = readOldObject<PasswordStore>(366, [&](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            // The count is that of the entries written, repeats included: three are read and two
            // remain. The second controller comes first with "old" and last with "two", so "two"
            // must win.
            out.writeUInt32(3);
            writeKey(out, second);
            out.writeString("old");
            writeKey(out, first);
            out.writeString("one");
            writeKey(out, second);
            out.writeString("two");
        });
    });
    ASSERT_TRUE(single);
    ASSERT_EQ(single->getEntries().size(), 2u);
    EXPECT_EQ(single->getCredentials(first).userName, "admin");
    EXPECT_EQ(single->getCredentials(first).passwordHash, hashControllerPassword(QStringLiteral("one")));
    EXPECT_EQ(single->getCredentials(second).passwordHash, hashControllerPassword(QStringLiteral("two")));
    // Written again it takes the current form.
    EXPECT_EQ(writeObjectBody(*single), writeObjectBody(*readObjectBody<PasswordStore>(writeObjectBody(*single))));

    // User name and clear password per controller; a repeated key ends with
    // the entry read last.
    const auto named = readOldObject<PasswordStore>(367, [&](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            writeKey(out, first);
            out.writeFramed(TypeCode::KivPasswordEntry, [&] { out.writeString("a").writeString("p1"); });
            writeKey(out, first);
            out.writeFramed(TypeCode::KivPasswordEntry, [&] { out.writeString("b").writeString(QString()); });
        });
    });
    ASSERT_TRUE(named);
    ASSERT_EQ(named->getEntries().size(), 1u);
    // The later entry replaces the earlier one as a whole. Its empty password stays empty and does
    // not fall back to "p1".
    EXPECT_EQ(named->getCredentials(first).userName, "b");
    EXPECT_TRUE(named->getCredentials(first).passwordHash.isEmpty());

    // From 761 the keys carry their variant index.
    const auto indexed = readOldObject<PasswordStore>(761, [&](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1);
            // The leading 1 is the variant index, followed by the type in 16 bits; the older keys
            // above had the type alone, in 8 bits.
            out.writeFramed(TypeCode::NodeKey, [&] { out.writeUInt8(1).writeUInt16(3).writeString("PX1"); });
            out.writeFramed(TypeCode::KivPasswordEntry, [&] { out.writeString("u").writeString("p"); });
        });
    });
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->getCredentials(pixLite("PX1")).passwordHash, hashControllerPassword(QStringLiteral("p")));
}

} // namespace
