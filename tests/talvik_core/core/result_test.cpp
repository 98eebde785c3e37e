/*
 * Checks a result type that holds either a value or a failure message. Two small helpers produce
 * such results, one passing on the failure of the other, and the tests read them through ok,
 * error, value and valueOr.
 */
#include "talvik_core/core/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// toInt clears ok for text that is no number or does not fit an int; the second condition turns
// away zero and negatives.
Talvik::Result<int> parsePositive(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return Talvik::failure(QStringLiteral("\"%1\" is not a positive number.").arg(text));
    return value;
}

// Drops the number and reports success or the failure message alone, so a Result of int hands its
// failure to a Result without a value.
Talvik::Result<> twicePositive(const QString &text)
{
    const auto parsed = parsePositive(text);
    if (!parsed)
        return parsed.failure();
    return Talvik::success();
}

TEST(Result, CarriesAValueOrTheMessageOfItsFailure)
{
    const auto good = parsePositive(QStringLiteral("42"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 42);
    EXPECT_TRUE(good.error().isEmpty());
    EXPECT_EQ(good.valueOr(7), 42);

    // "-3" parses well as an int and fails only on its sign.
    const auto bad = parsePositive(QStringLiteral("-3"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), QStringLiteral("\"-3\" is not a positive number."));
    EXPECT_EQ(bad.valueOr(7), 7);
}

TEST(Result, PassesAFailureOnAcrossResultTypes)
{
    EXPECT_TRUE(twicePositive(QStringLiteral("5")).ok());
    const auto failed = twicePositive(QStringLiteral("x"));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), QStringLiteral("\"x\" is not a positive number."));
}

TEST(Result, AStringValueIsNotTakenForAFailure)
{
    // Value and message are both strings here, so only the failure wrapper decides which one is
    // meant.
    const Talvik::Result<QString> value = QStringLiteral("text");
    EXPECT_TRUE(value.ok());
    EXPECT_EQ(value.value(), QStringLiteral("text"));
    const Talvik::Result<QString> failed = Talvik::failure(QStringLiteral("text"));
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(value, failed);
}

TEST(Result, HoldsMoveOnlyValues)
{
    Talvik::Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    ASSERT_TRUE(owned.ok());
    // value is called on an rvalue, so the pointer is moved out; a unique_ptr could not be copied.
    const std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 3);
}

} // namespace
