/*
 * Checks the texts and accessors of the archive's exception types: the table of error texts with
 * its fallback, the what() text built from code and IDs, and the two version numbers of the
 * version exception.
 */
#include "talvik_core/archive/archive_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveExceptionTest, ErrorTextsCoverTheTableAndNothingElse)
{
    EXPECT_EQ(Archive::archive_exception::errorText(0), "Internal error");
    EXPECT_EQ(Archive::archive_exception::errorText(15), "Edit transaction calling transponders");
    EXPECT_EQ(Archive::archive_exception::errorText(29), "Restored invalid object");
    // Code 30 has no wording of its own to compare with: it shares the text of 28.
    EXPECT_EQ(Archive::archive_exception::errorText(30), Archive::archive_exception::errorText(28));
    EXPECT_EQ(Archive::archive_exception::errorText(33), "Not recording edits");
    // Codes past either end of the table, 34 and -1, get the same fallback text.
    EXPECT_EQ(Archive::archive_exception::errorText(34), "Unknown error");
    EXPECT_EQ(Archive::archive_exception::errorText(-1), "Unknown error");
}

TEST(ArchiveExceptionTest, WhatNamesCodeAndIdsWithNoneAsAllOnes)
{
    const Archive::archive_exception error(Archive::Error::ArrayNotPresent, Archive::archive_exception::noId, 12, 1);
    EXPECT_STREQ(error.what(), "Archive error 8 (ObjId 4294967295, ArrayId 12, dbId 1)");
    EXPECT_EQ(error.code(), 8);
    EXPECT_EQ(error.arrayId(), 12u);
    EXPECT_EQ(error.databaseId(), 1u);

    // Caught as the standard error that callers outside the archive see.
    try {
        // Catching by the base class keeps the full what() text, because it is handed to
        // std::runtime_error.
        throw Archive::archive_exception(Archive::Error::CommitFailure, 3, 4, 5);
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Archive error 1 (ObjId 3, ArrayId 4, dbId 5)");
    }
}

TEST(ArchiveExceptionTest, VersionExceptionCarriesBothVersions)
{
    const version_exception error(4, 5);
    EXPECT_STREQ(error.what(), "File version too new");
    EXPECT_EQ(error.supported(), 4);
    EXPECT_EQ(error.found(), 5);
}

} // namespace
