#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The salted SHA-256 digests that user records store and show controllers
// expect. The two salts come with the build (see cmake/OrvelloSecrets.cmake);
// a build with development salts cannot log in to real controllers nor verify
// passwords stored by other builds. Every digest is 32 raw bytes.

// SHA-256 of salt one, the password's UTF-8 bytes and salt two.
QByteArray hashControllerPassword(const QString &password);

// SHA-256 of salt two, the hash, the session number in unsigned decimal and
// salt one: the answer to a controller's login challenge.
QByteArray makeControllerLoginResponseFromHash(const QByteArray &passwordHash, std::uint32_t sessionNumber);
QByteArray makeControllerLoginResponse(const QString &password, std::uint32_t sessionNumber);

// True when both digests have the same length and bytes. The time taken does
// not depend on where the bytes differ.
bool digestsEqual(QByteArrayView a, QByteArrayView b);

// True when the password hashes to the stored hash.
bool verifyControllerPassword(const QString &password, const QByteArray &storedHash);
