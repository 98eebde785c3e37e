/*
 * Checks the digests used for a controller login: a salted password hash, and a response derived
 * from that hash and a session number. Stored digests, computed outside this program, tie both
 * functions to fixed values, while the other tests compare results with each other and need no
 * particular salts. The last tests cover checking a password against a stored hash and the digest
 * comparison by itself.
 */
#include "talvik_core/core/password_hash.h"

#include "os/build_secrets.h"
#include "orvello_test/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Vector
{
    QString kind;
    QString password;
    std::uint32_t session = 0;
    QByteArray digest;
};

// Digests computed by sha256sum over the development salts (see
// make_vectors.sh beside the file).
std::vector<Vector> readVectors()
{
    std::vector<Vector> vectors;
    const QByteArray contents =
        OrvelloTest::TempDir::readFile(QStringLiteral(ORVELLO_TEST_DATA_DIR "/password_hash/vectors.txt"));
    for (const QByteArray &line : contents.split('\n')) {
        if (line.isEmpty())
            continue;
        // A line holds the kind, the password in hex and, for login only, the session number, with
        // the digest last. Hex keeps spaces in a password from upsetting the split, and an empty
        // password still leaves an empty field in its place.
        const QList<QByteArray> fields = line.split(' ');
        Vector vector;
        vector.kind = QString::fromLatin1(fields.value(0));
        vector.password = QString::fromUtf8(QByteArray::fromHex(fields.value(1)));
        if (vector.kind == QLatin1String("login"))
            vector.session = fields.value(2).toUInt();
        vector.digest = QByteArray::fromHex(fields.last());
        vectors.push_back(vector);
    }
    return vectors;
}

} // namespace

TEST(PasswordHash, MatchesIndependentlyComputedDigests)
{
    if (!Os::BuildSecrets::controllerSaltsAreDevelopment())
        GTEST_SKIP() << "this build carries its own controller salts; the stored digests use the development salts";

    const std::vector<Vector> vectors = readVectors();
    // Without a minimum, an empty vector file would let the loop below pass while checking
    // nothing.
    ASSERT_GE(vectors.size(), 10u);
    for (const Vector &vector : vectors) {
        ASSERT_EQ(vector.digest.size(), 32);
        if (vector.kind == QLatin1String("hash")) {
            EXPECT_EQ(hashControllerPassword(vector.password).toHex(), vector.digest.toHex())
                << vector.password.toStdString();
        } else {
            EXPECT_EQ(makeControllerLoginResponse(vector.password, vector.session).toHex(), vector.digest.toHex())
                << vector.password.toStdString() << " " << vector.session;
        }
    }
}

TEST(PasswordHash, SessionNumberIsWrittenUnsigned)
{
    const QByteArray hash = hashControllerPassword(QStringLiteral("secret"));
    // Converting -1 to 32 unsigned bits wraps to 4294967295, so both calls must give the same
    // response.
    const int heldAsSigned = -1;
    EXPECT_EQ(makeControllerLoginResponseFromHash(hash, std::uint32_t(heldAsSigned)),
              makeControllerLoginResponseFromHash(hash, 4294967295u));
    EXPECT_EQ(makeControllerLoginResponse(QStringLiteral("secret"), 7), makeControllerLoginResponseFromHash(hash, 7));
    EXPECT_NE(makeControllerLoginResponse(QStringLiteral("secret"), 7),
              makeControllerLoginResponse(QStringLiteral("secret"), 8));
    EXPECT_EQ(makeControllerLoginResponse(QStringLiteral("secret"), 7).size(), 32);
}

TEST(PasswordHash, VerifiesAgainstStoredHashes)
{
    const QByteArray stored = hashControllerPassword(QStringLiteral("Pass word 123!"));
    EXPECT_TRUE(verifyControllerPassword(QStringLiteral("Pass word 123!"), stored));
    EXPECT_FALSE(verifyControllerPassword(QStringLiteral("Pass word 123"), stored));
    // A stored hash cut to 31 bytes must fail even though the bytes left all match.
    EXPECT_FALSE(verifyControllerPassword(QStringLiteral("Pass word 123!"), stored.left(31)));
    // An empty stored hash must refuse even an empty password, although digestsEqual calls two
    // empty arrays equal.
    EXPECT_FALSE(verifyControllerPassword(QString(), QByteArray()));
}

TEST(PasswordHash, DigestComparison)
{
    const QByteArray digest = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    QByteArray firstDiffers = digest;
    // One bit changes in the first byte here and in the last byte below, 0xff to 0xfe, so a
    // comparison that skips either end is caught.
    firstDiffers[0] = char(0x01);
    QByteArray lastDiffers = digest;
    lastDiffers[31] = char(0xfe);

    EXPECT_TRUE(digestsEqual(digest, QByteArray(digest)));
    EXPECT_FALSE(digestsEqual(digest, firstDiffers));
    EXPECT_FALSE(digestsEqual(digest, lastDiffers));
    EXPECT_FALSE(digestsEqual(digest, digest.left(31)));
    EXPECT_FALSE(digestsEqual(digest, QByteArray()));
    EXPECT_TRUE(digestsEqual(QByteArray(), QByteArray()));
}
