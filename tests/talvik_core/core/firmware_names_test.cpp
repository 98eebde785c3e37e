/*
 * Checks the lookup from a firmware name to its type number, and the step before it that cuts the
 * name out of a padded header field.
 */
#include "talvik_core/core/firmware_names.h"

#include <QByteArray>

#include <gtest/gtest.h>

TEST(FirmwareNames, ExactNamesOnly)
{
    struct Case
    {
        QByteArray name;
        int type;
    };
    // Nothing is trimmed or folded: lower case, a trailing space or a counted NUL gives 0.
    const Case cases[] = {
        {"WUHAPP", 104}, {"YOQAPP", 108}, {"FEQAAPP", 105}, {"FEQAPP", 103}, {"FEQDAPP", 106},
        {"feqapp", 0},   {"FEQAPP ", 0},  {"FEQ", 0},       {"", 0},         {QByteArray("FEQAPP\0", 7), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firmwareApplicationType(c.name), c.type) << c.name.toStdString();
    EXPECT_EQ(firmwareApplicationTypes().size(), 5u);
}

TEST(FirmwareNames, HeaderFieldsAreCutAtTheFirstNul)
{
    const QByteArray padded("FEQDAPP\0\0\0\0\0\0\0\0\0", 16);
    EXPECT_EQ(firmwareApplicationName(padded), QByteArrayView("FEQDAPP"));
    EXPECT_EQ(firmwareApplicationType(firmwareApplicationName(padded)), 106);

    const QByteArray empty(16, '\0');
    EXPECT_TRUE(firmwareApplicationName(empty).isEmpty());
    EXPECT_EQ(firmwareApplicationType(firmwareApplicationName(empty)), 0);

    // With no NUL all 16 bytes form the name, and beginning with a known name is not enough.
    const QByteArray full("FEQAPPFEQAPPFEQA", 16);
    EXPECT_EQ(firmwareApplicationName(full).size(), 16);
    EXPECT_EQ(firmwareApplicationType(firmwareApplicationName(full)), 0);
}
