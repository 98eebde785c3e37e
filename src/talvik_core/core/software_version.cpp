/*
 * Converts a four-byte version to and from text and raw bytes, and fills display patterns with its
 * fields. Both readers answer unusable input with the zero version instead of an error, so callers
 * can test isNull(). The long kind names written by qualifierName are the ones kindNamed reads
 * back. PatternWriter gathers the output of format and decides which groups survive.
 */
#include "talvik_core/core/software_version.h"

#include <QRegularExpression>

namespace {

// A number of a version text; one beyond the 32-bit range counts 0.
std::uint32_t versionNumber(const QString &digits)
{
    // An empty text also fails to convert and counts 0, which is how a missing patch or qualifier
    // number is filled in.
    bool ok = false;
    const uint value = digits.toUInt(&ok);
    return ok ? value : 0;
}

SoftwareVersion::Kind kindNamed(const QString &name)
{
    if (name == QLatin1String("RC"))
        return SoftwareVersion::ReleaseCandidate;
    if (name == QLatin1String("BETA"))
        return SoftwareVersion::Beta;
    if (name == QLatin1String("DEBUG"))
        return SoftwareVersion::Debug;
    // The capture is empty when the text has no qualifier, so that case ends here too.
    return SoftwareVersion::Release;
}

// The output of format(): text inside "<...>" is held back until the group
// closes, and kept only when some field in it was not empty.
class PatternWriter
{
public:
    void write(const QString &text, bool isField = false)
    {
        if (!m_inGroup) {
            m_text += text;
            return;
        }
        m_group += text;
        // One non-empty field keeps the whole group; later empty fields do not undo that.
        m_groupHasField = m_groupHasField || isField;
    }

    void openGroup()
    {
        // Groups do not nest: a second "<" is plain text of the open group, and the next ">"
        // closes that group.
        if (m_inGroup) {
            write(QStringLiteral("<"));
            return;
        }
        m_inGroup = true;
        m_groupHasField = false;
        m_group.clear();
    }

    void closeGroup()
    {
        if (!m_inGroup) {
            write(QStringLiteral(">"));
            return;
        }
        m_inGroup = false;
        if (m_groupHasField)
            m_text += m_group;
    }

    // A group still open at the end is dropped.
    QString text() const { return m_text; }

private:
    QString m_text;
    QString m_group;
    bool m_inGroup = false;
    bool m_groupHasField = false;
};

} // namespace

QString SoftwareVersion::toString(SoftwareVersion version, bool dot)
{
    QString text = QStringLiteral("%1.%2.%3").arg(version.m_major).arg(version.m_minor).arg(version.m_patch);
    if (version.getKind() != Release) {
        text += dot ? QLatin1Char('.') : QLatin1Char(' ');
        // A qualifier byte of 131 is Beta (128) with number 3 and gives "BETA3".
        text += qualifierName(version.getKind(), true) + QString::number(version.getQualifierNumber());
    }
    return text;
}

QByteArray SoftwareVersion::toByteString(SoftwareVersion version, bool dot)
{
    return toString(version, dot).toLatin1();
}

SoftwareVersion SoftwareVersion::fromString(const QString &text)
{
    // The pattern must cover the whole text; \z, unlike $, also refuses a trailing line break.
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A(\d+)\.(\d+)(?:\.(\d+))?(?:[ \.](RC|BETA|DEBUG)(\d+))?\z)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};

    const Kind kind = kindNamed(match.captured(4));
    const std::uint32_t number = versionNumber(match.captured(5));
    // A larger number would spill into the kind bits and name another kind.
    if (number > 63)
        return {};
    // The kind sits in the top two bits, so OR joins it with the number: "2.16.4 BETA2" gives 128
    // | 2 = 130. With 64 let through, 128 | 64 would be 192, which is Debug.
    return SoftwareVersion(std::uint8_t(versionNumber(match.captured(1))),
                           std::uint8_t(versionNumber(match.captured(2))),
                           std::uint8_t(versionNumber(match.captured(3))), std::uint8_t(kind | number));
}

QByteArray SoftwareVersion::toByteArray(SoftwareVersion version)
{
    const char bytes[] = {char(version.m_major), char(version.m_minor), char(version.m_patch),
                          char(version.m_qualifier)};
    // The explicit length keeps zero bytes, which would otherwise end the array early.
    return QByteArray(bytes, sizeof bytes);
}

SoftwareVersion SoftwareVersion::fromByteArray(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return {};
    // Converted to unsigned before the comparison: where char is signed, a byte of 128 or more
    // would be negative and pass for less than 64.
    std::uint8_t qualifier = std::uint8_t(bytes[3]);
    if (qualifier < 64)
        qualifier = 0;
    return SoftwareVersion(std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), std::uint8_t(bytes[2]), qualifier);
}

QString SoftwareVersion::format(SoftwareVersion version, const QString &pattern)
{
    const bool isRelease = version.getKind() == Release;
    const std::uint8_t number = version.getQualifierNumber();
    const auto writeNumber = [](PatternWriter &writer, std::uint8_t value) {
        // A 0 is still written but does not count as a field, so it shows outside a group and
        // cannot keep one alive. For 2.16.0, "M.m<.p>" holds back ".0" and drops it.
        writer.write(QString::number(value), value != 0);
    };

    PatternWriter writer;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        switch (c.unicode()) {
        case '%':
            // The increment consumes the escaped character, so the switch never sees it as a code.
            // A "%" at the very end writes nothing.
            if (i + 1 < pattern.size())
                writer.write(pattern.at(++i));
            break;
        case 'M': writeNumber(writer, version.m_major); break;
        case 'm': writeNumber(writer, version.m_minor); break;
        case 'p': writeNumber(writer, version.m_patch); break;
        case 'n': writeNumber(writer, number); break;
        case 'T':
        case 't':
        case 'B':
        case 'b': {
            // Nothing reaches the writer for a release, so in "M.m.p< T>" the space goes away with
            // the group.
            if (isRelease)
                break;
            const bool longForm = c == QLatin1Char('T') || c == QLatin1Char('B');
            QString name = qualifierName(version.getKind(), longForm);
            if (c == QLatin1Char('B') || c == QLatin1Char('b'))
                name += QString::number(number);
            // Marked as a field whatever the number is, so a group holding "BETA0" is kept.
            writer.write(name, true);
            break;
        }
        case '<': writer.openGroup(); break;
        case '>': writer.closeGroup(); break;
        default: writer.write(c); break;
        }
    }
    return writer.text();
}

QString SoftwareVersion::qualifierName(std::uint8_t kind, bool longForm)
{
    // Expects the bare kind from getKind(); a whole qualifier byte such as 130 matches no case and
    // gives an empty name.
    switch (kind) {
    case ReleaseCandidate: return QStringLiteral("RC");
    case Beta: return longForm ? QStringLiteral("BETA") : QStringLiteral("B");
    case Debug: return longForm ? QStringLiteral("DEBUG") : QStringLiteral("D");
    default: return QString();
    }
}
