/*
 * Derives SHA-256 digests from a password and two build salts, and compares them. A password is
 * first hashed to its stored form; a login response hashes that form again with the session
 * number, so it can be made without the password. Verification repeats the first hash and compares
 * the bytes through digestsEqual.
 */
#include "talvik_core/core/password_hash.h"

#include "os/build_secrets.h"

#include <QCryptographicHash>

namespace {

const QByteArray &saltOne()
{
    // Fetched on the first call and kept; C++ runs this initialisation once even when threads race
    // for it.
    static const QByteArray salt = Os::BuildSecrets::controllerSaltOne();
    return salt;
}

const QByteArray &saltTwo()
{
    static const QByteArray salt = Os::BuildSecrets::controllerSaltTwo();
    return salt;
}

} // namespace

QByteArray hashControllerPassword(const QString &password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(saltOne());
    hash.addData(password.toUtf8());
    hash.addData(saltTwo());
    return hash.result();
}

// The salts go in the reverse order of the password hash, and the number goes in as text: session
// 42 adds the two bytes "42".
QByteArray makeControllerLoginResponseFromHash(const QByteArray &passwordHash, std::uint32_t sessionNumber)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(saltTwo());
    hash.addData(passwordHash);
    hash.addData(QByteArray::number(sessionNumber));
    hash.addData(saltOne());
    return hash.result();
}

QByteArray makeControllerLoginResponse(const QString &password, std::uint32_t sessionNumber)
{
    return makeControllerLoginResponseFromHash(hashControllerPassword(password), sessionNumber);
}

bool digestsEqual(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Accumulate every difference instead of stopping at the first, and keep
    // the compiler from turning the loop back into an early exit.
    volatile unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = difference | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return difference == 0;
}

bool verifyControllerPassword(const QString &password, const QByteArray &storedHash)
{
    // The computed digest has 32 bytes, so an empty or shortened stored hash fails on length
    // alone.
    return digestsEqual(hashControllerPassword(password), storedHash);
}
