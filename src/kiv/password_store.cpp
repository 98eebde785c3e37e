/*
 * Turns account entries into their stored form and back, and keeps them in a map by controller. A
 * clear password becomes a digest on the way in, both when credentials are set and when an older
 * file is read; from then on only the digest moves through getCredentials and write. The file
 * version picks between the map of entries and the earlier map of bare passwords.
 */
#include "kiv/password_store.h"

#include "talvik_core/core/password_hash.h"

#include <algorithm>

using Forvane::NodeKey;

ORVELLO_ATTACH_VALUE(Kiv::PasswordEntry)
ORVELLO_ATTACH_RECORD(Kiv::PasswordStore)

namespace Kiv {

namespace {

// U+FDD0 is a noncharacter: text typed by a user never holds one.
const QString &passwordDigestMarker()
{
    static const QString marker = QStringLiteral(u"\uFDD0sha256:");
    return marker;
}

// 32 bytes make 64 hex digits, the length that passwordHashFromStoredText demands after the
// marker.
constexpr qsizetype passwordDigestBytes = 32;

bool isPasswordDigestDigit(QChar c)
{
    // Lower case only, as QByteArray::toHex writes it; an upper-case digit makes the text count as
    // damaged.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

QString PasswordEntry::storedPasswordText(const QByteArray &passwordHash)
{
    if (passwordHash.isEmpty())
        return QString();
    return passwordDigestMarker() + QString::fromLatin1(passwordHash.toHex());
}

QByteArray PasswordEntry::passwordHashFromStoredText(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    if (!text.startsWith(passwordDigestMarker()))
        return hashControllerPassword(text);
    // A damaged digest cannot log in; without one the user is asked again.
    const QStringView hex = QStringView(text).mid(passwordDigestMarker().size());
    // fromHex skips characters that are not hex digits, so a damaged text would yield a shorter or
    // different digest if it were not turned away first.
    if (hex.size() != 2 * passwordDigestBytes || !std::all_of(hex.begin(), hex.end(), isPasswordDigestDigit))
        return QByteArray();
    return QByteArray::fromHex(hex.toLatin1());
}

void PasswordEntry::read(InStream &in)
{
    in.read(userName);
    passwordHash = passwordHashFromStoredText(in.read<QString>());
}

void PasswordEntry::write(OutStream &out) const
{
    out.write(userName).write(storedPasswordText(passwordHash));
}

void PasswordStore::read(InStream &in)
{
    if (in.before(userNameVersion)) {
        readSingleAccountForm(in);
        return;
    }
    in.readMap(TypeCode::Map, m_credentials);
}

void PasswordStore::readSingleAccountForm(InStream &in)
{
    std::map<NodeKey, QString> passwords;
    in.readMap(TypeCode::Map, passwords);
    m_credentials.clear();
    for (const auto &[key, password] : passwords)
        m_credentials[key] =
            PasswordEntry{{}, QStringLiteral("admin"), PasswordEntry::passwordHashFromStoredText(password)};
}

void PasswordStore::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_credentials);
}

void PasswordStore::setCredentials(const NodeKey &key, const QString &userName, const QString &password)
{
    setCredentialsHash(key, userName, password.isEmpty() ? QByteArray() : hashControllerPassword(password));
}

void PasswordStore::setCredentialsHash(const NodeKey &key, const QString &userName, const QByteArray &passwordHash)
{
    // operator[] makes the entry when the key is new, so this serves both adding and replacing.
    PasswordEntry &entry = m_credentials[key];
    entry.userName = userName;
    entry.passwordHash = passwordHash;
}

PasswordStore::Credentials PasswordStore::getCredentials(const NodeKey &key) const
{
    const auto found = m_credentials.find(key);
    return found == m_credentials.end() ? Credentials() : found->second;
}

} // namespace Kiv
