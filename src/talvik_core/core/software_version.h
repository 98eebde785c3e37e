#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>

// The version of the application or of a file's writer: major, minor, patch
// and a qualifier byte whose top two bits give the kind (release, RC, BETA,
// DEBUG) and whose low six bits give the qualifier's number. Its packed form
// puts the major in the lowest byte.
class SoftwareVersion
{
public:
    // The kinds as whole qualifier bytes.
    enum Kind : std::uint8_t {
        Release = 0,
        ReleaseCandidate = 64,
        Beta = 128,
        Debug = 192,
    };

    constexpr SoftwareVersion() = default;
    constexpr SoftwareVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch, std::uint8_t qualifier = 0)
        : m_major(major), m_minor(minor), m_patch(patch), m_qualifier(qualifier)
    {
    }

    static constexpr SoftwareVersion fromPacked(std::uint32_t packed)
    {
        return SoftwareVersion(std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
                               std::uint8_t(packed >> 24));
    }
    constexpr std::uint32_t packed() const
    {
        return std::uint32_t(m_major) | std::uint32_t(m_minor) << 8 | std::uint32_t(m_patch) << 16 |
               std::uint32_t(m_qualifier) << 24;
    }

    constexpr std::uint8_t getMajor() const { return m_major; }
    constexpr std::uint8_t getMinor() const { return m_minor; }
    constexpr std::uint8_t getPatch() const { return m_patch; }
    constexpr std::uint8_t getQualifier() const { return m_qualifier; }
    constexpr Kind getKind() const { return Kind(m_qualifier & 0xc0); }
    constexpr std::uint8_t getQualifierNumber() const { return m_qualifier & 0x3f; }

    // A version whose major, minor and patch are all 0 is no version.
    constexpr bool isNull() const { return m_major == 0 && m_minor == 0 && m_patch == 0; }

    // "2.16.4", "2.16.4 RC3", or with dot "2.16.4.RC3".
    static QString toString(SoftwareVersion version, bool dot = false);
    static QByteArray toByteString(SoftwareVersion version, bool dot = false);
    // Reads "2.16", "2.16.4", "2.16.4 BETA2" or "2.16.4.BETA2"; the kind is
    // case-sensitive, its number required and at most 63. Each of major,
    // minor and patch keeps its low byte. Any other text gives the zero version.
    static SoftwareVersion fromString(const QString &text);

    // The four bytes in field order. Reading drops a qualifier number that
    // has no kind; fewer than four bytes give the zero version.
    static QByteArray toByteArray(SoftwareVersion version);
    static SoftwareVersion fromByteArray(const QByteArray &bytes);

    // Fills a pattern: M, m, p the numbers; n the qualifier's number; T and t
    // the kind's long and short name, B and b the same followed by the number
    // (all four write nothing for a release); "<...>" a group that vanishes
    // when every field in it is empty or 0; "%" makes the next character
    // literal. "M.m<.p>" gives 2.16 for patch 0 and 2.16.4 otherwise.
    static QString format(SoftwareVersion version, const QString &pattern);

    // "RC"; "BETA" or "B"; "DEBUG" or "D"; empty for any other byte.
    static QString qualifierName(std::uint8_t kind, bool longForm);

    friend constexpr bool operator==(SoftwareVersion, SoftwareVersion) = default;
    // By major, minor and patch, then a release above RC above BETA above
    // DEBUG, then by the qualifier's number.
    friend constexpr std::strong_ordering operator<=>(SoftwareVersion a, SoftwareVersion b)
    {
        return a.orderKey() <=> b.orderKey();
    }

private:
    constexpr std::uint32_t orderKey() const
    {
        const std::uint32_t kindRank = 3 - (m_qualifier >> 6);
        return std::uint32_t(m_major) << 24 | std::uint32_t(m_minor) << 16 | std::uint32_t(m_patch) << 8 |
               kindRank << 6 | getQualifierNumber();
    }

    std::uint8_t m_major = 0;
    std::uint8_t m_minor = 0;
    std::uint8_t m_patch = 0;
    std::uint8_t m_qualifier = 0;
};

static_assert(sizeof(SoftwareVersion) == 4);

Q_DECLARE_METATYPE(SoftwareVersion)
