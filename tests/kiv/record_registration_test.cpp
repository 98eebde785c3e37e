// A location file may hold any of these records, whether or not a program
// names their classes: their factories must reach the registry through the
// whole-archive link of the record libraries, not by accident of use.
#include "record_kit/stored_types.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool lacksFactory(quint32 code)
{
    const std::vector<quint32> missing = StoredTypes::codesWithoutFactory();
    return std::find(missing.begin(), missing.end(), code) != missing.end();
}

} // namespace

TEST(RecordRegistrationTest, EveryLocationRecordCanBeMadeFromItsCode)
{
    registerArchiveTypes();
    const quint32 codes[] = {
        101, 180, 350, 351, 352, 353, 354, 355, 357, 358, 359, 360, 361, 362, 363, 377, 379, 381, 382, 404, 405,
    };
    for (quint32 code : codes)
        EXPECT_FALSE(lacksFactory(code)) << "no class attached to type code " << code;
}

TEST(RecordRegistrationTest, EveryRowOfTheTableHasItsClass)
{
    registerArchiveTypes();
    const std::vector<quint32> missing = StoredTypes::codesWithoutFactory();
    std::string codes;
    for (quint32 code : missing)
        codes += std::to_string(code) + ' ';
    EXPECT_TRUE(missing.empty()) << "rows without a class: " << codes;
}
