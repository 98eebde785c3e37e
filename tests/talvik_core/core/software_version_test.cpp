/*
 * Checks a version made of major, minor, patch and a qualifier byte, in its text, byte, packed and
 * pattern forms. The top two bits of the qualifier give the kind (64 RC, 128 BETA, 192 DEBUG, 0
 * release) and the low six its number. The tests convert in both directions and compare, and also
 * fix the ordering and the answers to malformed input.
 */
#include "talvik_core/core/software_version.h"

#include <QVariant>

#include <gtest/gtest.h>

TEST(SoftwareVersion, Texts)
{
    struct Case
    {
        SoftwareVersion version;
        const char *blank;
        const char *dot;
    };
    // 67 is 64 + 3, hence RC3. In the last row 5 has no kind bits, so no qualifier is written. The
    // dot form differs only in the separator before the qualifier.
    const Case cases[] = {
        {{2, 16, 4, 0}, "2.16.4", "2.16.4"},
        {{2, 16, 0, 0}, "2.16.0", "2.16.0"},
        {{2, 16, 4, 67}, "2.16.4 RC3", "2.16.4.RC3"},
        {{2, 9, 0, 128 + 3}, "2.9.0 BETA3", "2.9.0.BETA3"},
        {{1, 0, 0, 192}, "1.0.0 DEBUG0", "1.0.0.DEBUG0"},
        {{255, 255, 255, 5}, "255.255.255", "255.255.255"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SoftwareVersion::toString(c.version), QString(c.blank));
        EXPECT_EQ(SoftwareVersion::toString(c.version, true), QString(c.dot));
        EXPECT_EQ(SoftwareVersion::toByteString(c.version, true), QByteArray(c.dot));
    }
}

TEST(SoftwareVersion, Parsing)
{
    struct Case
    {
        const char *text;
        SoftwareVersion version;
    };
    // Numbers are cut to a byte: 300 becomes 300 - 256 = 44, and one too large for an int becomes
    // 0 while the minor number is kept. The qualifier is stricter: upper case, exactly one
    // separator, and a number from 0 to 63. Text that breaks the form gives the default version.
    const Case cases[] = {
        {"2.16", {2, 16, 0, 0}},
        {"2.16.4", {2, 16, 4, 0}},
        {"2.16.4 BETA2", {2, 16, 4, 130}},
        {"2.16.4.BETA2", {2, 16, 4, 130}},
        {"2.16 RC1", {2, 16, 0, 65}},
        {"2.16.4 DEBUG63", {2, 16, 4, 255}},
        {"300.1", {44, 1, 0, 0}},
        {"99999999999.1", {0, 1, 0, 0}},
        {"2.16.4 beta2", {}},
        {"2.16.4 RC", {}},
        {"2.16.4 RC64", {}},
        {"2.16.4  RC1", {}},
        {"2", {}},
        {"v2.16", {}},
        {"2.16.4.5", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SoftwareVersion::fromString(c.text), c.version) << c.text;
}

TEST(SoftwareVersion, TextsReadBack)
{
    // The samples include qualifier numbers 0 and 63, the limits of six bits. A number without a
    // kind would not survive, as its text omits it.
    for (const SoftwareVersion version : {SoftwareVersion(2, 16, 4), SoftwareVersion(0, 0, 1, 64 + 63),
                                          SoftwareVersion(10, 20, 30, 128), SoftwareVersion(1, 2, 3, 192 + 7)}) {
        EXPECT_EQ(SoftwareVersion::fromString(SoftwareVersion::toString(version)), version);
        EXPECT_EQ(SoftwareVersion::fromString(SoftwareVersion::toString(version, true)), version);
    }
}

TEST(SoftwareVersion, FourByteForm)
{
    const SoftwareVersion version(2, 16, 4, 0xc1);
    const QByteArray bytes = SoftwareVersion::toByteArray(version);
    // Major comes first and the qualifier last: 16 is 0x10, and 0xc1 is 192 + 1, DEBUG1.
    EXPECT_EQ(bytes, QByteArray::fromHex("021004c1"));
    EXPECT_EQ(SoftwareVersion::fromByteArray(bytes), version);

    // A qualifier of 5 has no kind, so reading drops it to 0.
    EXPECT_EQ(SoftwareVersion::fromByteArray(QByteArray::fromHex("01020305")), SoftwareVersion(1, 2, 3, 0));
    EXPECT_EQ(SoftwareVersion::fromByteArray(QByteArray::fromHex("010203c1")).getKind(), SoftwareVersion::Debug);
    EXPECT_EQ(SoftwareVersion::fromByteArray(QByteArray::fromHex("010203c1")).getQualifierNumber(), 1);
    // Three bytes are too few and give the default version, not a partial one.
    EXPECT_EQ(SoftwareVersion::fromByteArray(QByteArray::fromHex("010203")), SoftwareVersion());

    // Here major is the lowest byte and the qualifier the highest, the reverse of reading the byte
    // array as one hexadecimal number.
    EXPECT_EQ(version.packed(), 0xc1041002u);
    EXPECT_EQ(SoftwareVersion::fromPacked(0xc1041002u), version);
}

TEST(SoftwareVersion, Patterns)
{
    struct Case
    {
        SoftwareVersion version;
        const char *pattern;
        const char *text;
    };
    const SoftwareVersion release(2, 16, 0);
    const SoftwareVersion patched(2, 16, 4);
    const SoftwareVersion debug(2, 16, 4, 193);
    const SoftwareVersion beta(2, 16, 4, 130);
    // A group in angle brackets vanishes when its field is empty: <.p> for patch 0, <-t> for a
    // release. A percent sign makes the next character literal, so %M%%%<M> gives M, %, <, then 2
    // and a stray >. A second < inside a group is literal, an unclosed group is dropped, and so is
    // a percent sign at the end.
    const Case cases[] = {
        {release, "M.m<.p>", "2.16"},
        {patched, "M.m<.p>", "2.16.4"},
        {release, "M.m<-t>", "2.16"},
        {debug, "M.m.p b", "2.16.4 D1"},
        {beta, "M.m.p B", "2.16.4 BETA2"},
        {beta, "T/t/n", "BETA/B/2"},
        {release, "M.m.p<-Bn>", "2.16.0"},
        {release, "%M%%%<M>", "M%<2>"},
        {patched, "<<p>", "<4"},
        {patched, "p>", "4>"},
        {patched, "M<.p", "2"},
        {release, "v M", "v 2"},
        {release, "M%", "2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SoftwareVersion::format(c.version, c.pattern), QString(c.text)) << c.pattern;
}

TEST(SoftwareVersion, QualifierNames)
{
    EXPECT_EQ(SoftwareVersion::qualifierName(64, true), "RC");
    EXPECT_EQ(SoftwareVersion::qualifierName(64, false), "RC");
    EXPECT_EQ(SoftwareVersion::qualifierName(128, true), "BETA");
    EXPECT_EQ(SoftwareVersion::qualifierName(128, false), "B");
    EXPECT_EQ(SoftwareVersion::qualifierName(192, true), "DEBUG");
    EXPECT_EQ(SoftwareVersion::qualifierName(192, false), "D");
    EXPECT_EQ(SoftwareVersion::qualifierName(0, true), "");
    // The kind must be passed alone; 65 still carries the number 1 and matches no name.
    EXPECT_EQ(SoftwareVersion::qualifierName(65, true), "");
}

TEST(SoftwareVersion, OrderingAndVariants)
{
    // Within one version the order is DEBUG, BETA, RC, release, against the size of the kind bits,
    // while numbers within a kind rise: 129 before 130. Comparing raw qualifier bytes would break
    // this.
    const SoftwareVersion ordered[] = {
        {2, 15, 9},         {2, 16, 4, 192 + 5}, {2, 16, 4, 128 + 1}, {2, 16, 4, 128 + 2},
        {2, 16, 4, 64 + 9}, {2, 16, 4},          {2, 16, 5, 192},     {3, 0, 0},
    };
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(ordered[i - 1], ordered[i]) << SoftwareVersion::toString(ordered[i]).toStdString();

    EXPECT_TRUE(SoftwareVersion().isNull());
    // A qualifier alone does not make a version non-null.
    EXPECT_TRUE(SoftwareVersion(0, 0, 0, 64).isNull());
    EXPECT_FALSE(SoftwareVersion(0, 0, 1).isNull());

    const QVariant a = QVariant::fromValue(SoftwareVersion(2, 16, 4));
    const QVariant b = QVariant::fromValue(SoftwareVersion(2, 16, 4));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.value<SoftwareVersion>(), SoftwareVersion(2, 16, 4));
}
