/*
 * Checks that the two format builders agree on everything except their name, header file name and
 * autosave delays, which they take from the caller unchanged.
 */
#include "talvik_core/archive/format_descriptor.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FormatDescriptor, LocationAndFrameworkFormats)
{
    struct Case
    {
        Archive::DatabaseFormat format;
        QString name;
        QString headerFileName;
        int32_t delay;
        int32_t maxDelay;
    };
    const Case cases[] = {
        {Archive::makeLocationFormat(5000, 60000), "Kiv", ".kiv_project", 5000, 60000},
        {Archive::makeFrameworkFormat(INT_MAX, INT_MAX), "Tamsel", ".tamsel_project", INT_MAX, INT_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(c.format.name, c.name);
        EXPECT_FALSE(c.format.singleFile);
        EXPECT_TRUE(c.format.binary);
        EXPECT_EQ(c.format.binaryExtension, "vesk");
        EXPECT_EQ(c.format.textExtension, "veskt");
        EXPECT_EQ(c.format.headerFileName, c.headerFileName);
        // Version 780 is written as a literal here and for kDataVersion below, so raising the
        // constant fails this test until both expectations are updated.
        EXPECT_EQ(c.format.formatVersion, 780);
        EXPECT_EQ(c.format.autoSaveDelay, c.delay);
        EXPECT_EQ(c.format.autoSaveMaxDelay, c.maxDelay);
    }
    EXPECT_EQ(Archive::kDataVersion, 780);
}
