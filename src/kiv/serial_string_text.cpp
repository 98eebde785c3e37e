/*
 * Turns typed text into a serial string, that is bytes plus a list of wildcards with their
 * positions, and writes such a string back as text. textToSerialString picks a parser by notation;
 * the parsers send literal bytes and "<...>" tokens to one SerialStringBuilder, which reads a
 * token through parseWildcard and fills its place with zeros. serialStringToText walks bytes and
 * wildcards side by side and writes a token where the placeholders lie. Bad tokens are collected
 * as translated messages while parsing goes on, but an unterminated one ends the text and
 * hexadecimal parsers.
 */
#include "kiv/serial_string_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <vector>

using Forvane::SerialString;
using Forvane::TriggerWildcard;

namespace {

struct WildcardPatterns
{
    // Group 2 is the variable number, 3 the width, 4 the type letter and 6 the range: "<2,4d:9>"
    // gives 2, 4, d and 9.
    QRegularExpression valid{QStringLiteral("^<((\\d+),)?(\\d*)([cCdDxXsS])(:(\\d+))?>$")};
    // One other character in the letter's place. A digit can land there as well: for "<12>" group
    // 3 takes the 1 and group 4 the 2.
    QRegularExpression badType{QStringLiteral("^<((\\d+),)?(\\d*)([^cCdDxXsS])(:(\\d+))?>$")};
    QRegularExpression extraTypes{QStringLiteral("([cCdDxXsS]{2,})")};
    QRegularExpression badCharacter{QStringLiteral("^<([^cCdDxXsS,:0-9]+)>$")};
};

// Compiled once: every token of every serial string goes through them.
const WildcardPatterns &wildcardPatterns()
{
    static const WildcardPatterns patterns;
    return patterns;
}

// The messages are marked with QT_TRANSLATE_NOOP at the call; the context here has to equal the
// one in the marks, or no translation is found.
QString wildcardError(const char *text)
{
    return QCoreApplication::translate("parseWildcard", text);
}

QString tokenError(const QString &token)
{
    const WildcardPatterns &patterns = wildcardPatterns();
    if (const auto match = patterns.badType.match(token); match.hasMatch())
        return wildcardError(
                   QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" from \"%2\" not a valid wildcard type [cCdDxXsS]"))
            .arg(match.captured(4).trimmed(), token.trimmed());
    if (patterns.extraTypes.match(token).hasMatch())
        return wildcardError(QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" contains extra wildcard types"))
            .arg(token.trimmed());
    if (const auto match = patterns.badCharacter.match(token); match.hasMatch())
        return wildcardError(QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" from \"%2\" not a valid wildcard character"))
            .arg(match.captured(1).trimmed(), token.trimmed());
    return wildcardError(QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" is an incorrectly formatted wildcard"))
        .arg(token.trimmed());
}

// What the byte string and the wildcard list are being built from, shared by
// the notations.
class SerialStringBuilder
{
public:
    SerialStringBuilder(SerialString &serialString, QStringList &errors, bool extended)
        : m_serialString(serialString), m_errors(errors), m_extended(extended)
    {
    }

    void appendByte(quint8 byte)
    {
        m_serialString.bytes.push_back(byte);
        m_skipWildcard = false;
    }

    // Skipping comes before parsing, so a skipped token is not checked and gives no message. The
    // flag stays set until a literal byte: in "<s><d><c>A<d>" the plain form keeps <s>, A and the
    // last <d>.
    void placeWildcard(const QString &token)
    {
        // Without the extended form nothing marks where a variable-length
        // match ends, so a wildcard right after one cannot be matched.
        if (m_skipWildcard)
            return;
        TriggerWildcard wildcard;
        if (auto error = parseWildcard(token, wildcard, m_extended)) {
            m_errors.append(*error);
            return;
        }
        // Taken before the zeros go in, so it is the index of the first placeholder: "A<3d>B"
        // gives the bytes 41 00 00 00 42 and a wildcard at 1 of width 3. A width of 0 adds no
        // byte, and the next item shares the position.
        wildcard.position = quint16(m_serialString.bytes.size());
        if (wildcard.width == TriggerWildcard::variableWidth) {
            m_serialString.bytes.push_back(0);
            m_skipWildcard = !m_extended;
        } else {
            m_serialString.bytes.insert(m_serialString.bytes.end(), wildcard.width, 0);
        }
        m_serialString.wildcards.push_back(wildcard);
    }

    // Places the token that starts at index and returns the index after it;
    // -1 for a token without its ">", which ends the text.
    qsizetype placeWildcardAt(const QString &text, qsizetype index)
    {
        const qsizetype end = text.indexOf(u'>', index);
        if (end < 0) {
            m_errors.append(
                QCoreApplication::translate("QObject", "\"%1\" is an unterminated wildcard").arg(text.mid(index)));
            return -1;
        }
        placeWildcard(text.mid(index, end - index + 1));
        return end + 1;
    }

private:
    SerialString &m_serialString;
    QStringList &m_errors;
    const bool m_extended;
    bool m_skipWildcard = false;
};

void appendUtf8(SerialStringBuilder &builder, const QString &characters)
{
    for (char byte : characters.toUtf8())
        builder.appendByte(quint8(byte));
}

// Reads both text notations. After a backslash, n, t and r become control characters and any other
// character stands for itself, so "\<" is a literal "<" and starts no token; a backslash at the
// very end is kept as a literal.
void parseText(const QString &text, bool utf8, SerialStringBuilder &builder)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            const qsizetype next = builder.placeWildcardAt(text, i);
            if (next < 0)
                return;
            // The loop's own step adds the 1 back, so reading resumes right after the ">".
            i = next - 1;
            continue;
        }
        QChar literal = c;
        if (c == u'\\' && i + 1 < text.size()) {
            literal = text.at(++i);
            if (literal == u'n')
                literal = u'\n';
            else if (literal == u't')
                literal = u'\t';
            else if (literal == u'r')
                literal = u'\r';
        }
        if (!utf8) {
            // Latin-1 has one byte a character, so anything from U+0100 up becomes a 0 byte.
            builder.appendByte(literal.unicode() < 256 ? quint8(literal.unicode()) : 0);
        } else if (literal.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Encoded as one character: its halves alone are no valid UTF-8.
            appendUtf8(builder, text.mid(i, 2));
            ++i;
        } else {
            appendUtf8(builder, QString(literal));
        }
    }
}

// Pairs digits into bytes, high half first. The error list is the one the builder writes to, which
// keeps the messages in text order.
void parseHexadecimal(const QString &text, SerialStringBuilder &builder, QStringList &errors)
{
    bool pending = false;
    quint8 pendingValue = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A refused character is dropped without touching a waiting digit: "4,A" gives one message
        // and the byte 4A.
        if (c == u',' || c == u'>' || c == u'X' || c == u'x') {
            errors.append(QCoreApplication::translate("QObject", "\"%1\" is not a valid hex character").arg(c));
            continue;
        }
        if (c == u'<') {
            // A lone digit is written out before the token, so the wildcard keeps its place:
            // "4<d>" gives the byte 04 and a wildcard at 1.
            if (pending) {
                builder.appendByte(pendingValue);
                pending = false;
            }
            const qsizetype next = builder.placeWildcardAt(text, i);
            if (next < 0)
                return;
            i = next - 1;
            continue;
        }
        // Anything that is no digit, white space included, counts as 0.
        bool ok = false;
        const quint8 digit = quint8(QString(c).toUInt(&ok, 16));
        const quint8 value = ok ? digit : 0;
        if (pending) {
            builder.appendByte(quint8(pendingValue * 16 + value));
            pending = false;
        } else {
            pendingValue = value;
            pending = true;
        }
    }
    // An odd digit at the end makes a byte of its own: "ABC" gives AB 0C.
    if (pending)
        builder.appendByte(pendingValue);
}

void parseDecimal(const QString &text, SerialStringBuilder &builder)
{
    // An empty text is an empty string, not one byte 0.
    if (text.isEmpty())
        return;
    for (const QString &part : text.split(u'.')) {
        // A token has to fill its whole part between dots, as in "65.<3d>.66"; anything before or
        // after it within the part spoils the match.
        if (part.startsWith(u'<')) {
            builder.placeWildcard(part);
            continue;
        }
        // Text that is no number reads as 0 and larger values are capped: "65..300" gives 65, 0
        // and 255.
        const quint32 value = part.toUInt();
        builder.appendByte(value > 255 ? 255 : quint8(value));
    }
}

// Writes the form that parseWildcard reads, for example "<3,4d:9>" for variable index 2, a decimal
// of width 4 and range 9.
QByteArray wildcardToken(const TriggerWildcard &wildcard)
{
    // Indexed by the wildcard's type, so the order has to follow the type values.
    static constexpr const char *letters[] = {"c", "d", "x", "s", "X"};
    QByteArray token = "<";
    if (wildcard.variableIndex != TriggerWildcard::noVariable)
        token += QByteArray::number(int(wildcard.variableIndex) + 1) + ',';
    if (wildcard.type == TriggerWildcard::String && wildcard.width == TriggerWildcard::variableWidth) {
        token += 's';
    } else {
        // A width of 1 is left out as the default, but a fixed-width string shows its count even
        // then, because a bare "<s>" means variable width.
        if (wildcard.type == TriggerWildcard::String || wildcard.width != 1)
            token += QByteArray::number(wildcard.width);
        if (wildcard.type < std::size(letters))
            token += letters[wildcard.type];
    }
    if (wildcard.range != 0)
        token += ':' + QByteArray::number(wildcard.range);
    return token + '>';
}

// Hexadecimal uses two digits (10 gives 0A), which the parser needs for pairing. In the text
// notations tab, newline and carriage return become backslash pairs whatever escape says; it
// governs only "<", ">" and the backslash.
QByteArray byteItem(quint8 byte, int notation, bool escape)
{
    if (notation == SerialHexadecimal)
        return QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    if (notation == SerialDecimal)
        return QByteArray::number(byte);
    switch (byte) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '<':
    case '>':
    case '\\':
        if (escape)
            return QByteArray("\\") + char(byte);
        break;
    default: break;
    }
    return QByteArray(1, char(byte));
}

} // namespace

// Fills in the wildcard only on success; a failed call returns the message and leaves it as it
// was. The position is the caller's to set.
std::optional<QString> parseWildcard(const QString &token, TriggerWildcard &wildcard, bool extended)
{
    if (token == QLatin1String("<s>")) {
        wildcard.type = TriggerWildcard::String;
        wildcard.width = TriggerWildcard::variableWidth;
        wildcard.variableIndex = TriggerWildcard::noVariable;
        wildcard.range = 0;
        return std::nullopt;
    }
    const QRegularExpressionMatch match = wildcardPatterns().valid.match(token);
    if (!match.hasMatch())
        return tokenError(token);

    quint16 variableIndex = TriggerWildcard::noVariable;
    // The plain form drops the number without a message, so "<2,d>" reads as "<d>" there.
    if (extended && !match.captured(1).isEmpty()) {
        const QString number = match.captured(2);
        const quint32 n = number.toUInt();
        // Numbers in the text count from 1, stored ones from 0. toUInt also gives 0 for a number
        // too large for it, which is refused here too.
        if (n == 0)
            return wildcardError(QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" from \"%2\" is an invalid variable index"))
                .arg(number.trimmed(), token.trimmed());
        variableIndex = quint16(n - 1);
    }

    quint8 type = TriggerWildcard::Character;
    quint16 defaultWidth = 1;
    quint16 largestWidth = 4;
    switch (match.captured(4).at(0).unicode()) {
    case 'c':
    case 'C': break;
    case 'd':
    case 'D':
        type = TriggerWildcard::Decimal;
        largestWidth = 10;
        break;
    case 'x':
        type = TriggerWildcard::Hexadecimal;
        largestWidth = 8;
        break;
    // Capital X is a type of its own only in the extended form; for the other letters case makes
    // no difference.
    case 'X':
        type = extended ? TriggerWildcard::UpperHexadecimal : TriggerWildcard::Hexadecimal;
        largestWidth = 8;
        break;
    default: // s, S
        type = TriggerWildcard::String;
        defaultWidth = TriggerWildcard::variableWidth;
        largestWidth = TriggerWildcard::variableWidth;
        break;
    }

    quint16 width = defaultWidth;
    if (const QString count = match.captured(3); !count.isEmpty())
        width = quint16(count.toULongLong());
    // A count that is too large is cut, not refused: "<12d>" gets 10 and "<9x>" gets 8.
    width = std::min(width, largestWidth);

    quint32 range = 0;
    if (match.hasCaptured(5) && !match.captured(5).isEmpty()) {
        const QString text = match.captured(6);
        bool ok = false;
        const qulonglong value = text.toULongLong(&ok);
        // 0 is refused because a stored range of 0 means that none was given.
        if (!ok || value == 0 || value > 0xFFFFFFFFull)
            return wildcardError(QT_TRANSLATE_NOOP("parseWildcard", "\"%1\" is an invalid range value"))
                .arg(text.trimmed());
        range = quint32(value);
    }

    wildcard.type = type;
    wildcard.width = width;
    wildcard.variableIndex = variableIndex;
    wildcard.range = range;
    return std::nullopt;
}

// The serial string is emptied first, so an unknown notation leaves it empty. Errors do not undo
// what was parsed: the caller gets the accepted parts and has to look at the list to learn of
// refused ones.
QStringList textToSerialString(const QString &text, int notation, SerialString &serialString, bool extended)
{
    serialString.clear();
    QStringList errors;
    if (notation < SerialLatin1Text || notation > SerialUtf8Text) {
        errors.append(QCoreApplication::translate("QObject", "Invalid serial format", "textToSerialString"));
        return errors;
    }
    SerialStringBuilder builder(serialString, errors, extended);
    switch (notation) {
    case SerialHexadecimal: parseHexadecimal(text, builder, errors); break;
    case SerialDecimal: parseDecimal(text, builder); break;
    default: parseText(text, notation == SerialUtf8Text, builder); break;
    }
    return errors;
}

QString serialStringToText(const SerialString &serialString, int notation, bool spaced, bool escape)
{
    if (notation < SerialLatin1Text || notation > SerialUtf8Text)
        return {};
    const std::vector<quint8> &bytes = serialString.bytes;
    const std::vector<TriggerWildcard> &wildcards = serialString.wildcards;
    std::vector<QByteArray> items;
    std::size_t cursor = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Relies on the wildcards being in order of position, as the builder appends them. The
        // cursor moves only on an exact match, so a position that was passed over would hold back
        // the later wildcards too.
        if (cursor < wildcards.size() && wildcards[cursor].position == i) {
            const TriggerWildcard &wildcard = wildcards[cursor++];
            items.push_back(wildcardToken(wildcard));
            // Steps over the placeholders, whose values are not written. A width of 0 leaves i in
            // place, and the byte there is looked at again for the next item.
            i += wildcard.width == TriggerWildcard::variableWidth ? 1 : wildcard.width;
        } else {
            items.push_back(byteItem(bytes[i], notation, escape));
            ++i;
        }
    }
    // A wildcard of no bytes at the very end has no byte to stand at, yet
    // belongs to the text ("AB<0d>").
    while (i == bytes.size() && cursor < wildcards.size() && wildcards[cursor].position == i &&
           wildcards[cursor].width == 0)
        items.push_back(wildcardToken(wildcards[cursor++]));

    QByteArray separator;
    // Decimal needs the dot whatever spaced says, since parseDecimal splits at it.
    if (notation == SerialDecimal)
        separator = ".";
    else if (spaced)
        separator = " ";
    QByteArray text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            text += separator;
        text += items[k];
    }
    // Text notation 0 holds one byte a character; the others are ASCII or
    // UTF-8.
    return notation == SerialLatin1Text ? QString::fromLatin1(text) : QString::fromUtf8(text);
}
