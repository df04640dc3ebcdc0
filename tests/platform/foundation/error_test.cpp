/*
 * Tests ErrorOr, which holds either a value or an Error. It covers reading each side, move-only
 * payloads, the void form, the text of Error::description, and the process stopping when the wrong
 * side is read. textOrFailure builds both outcomes from the one shared Error constant, so each
 * test can compare against it.
 */
#include "platform/foundation/error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace foundation {
namespace {

Error const kFailure { "TestDomain", 7, "went wrong" };

ErrorOr<std::string> textOrFailure(bool fail)
{
    if (fail)
        return kFailure;
    return "text"; // converts through std::string
}

TEST(ErrorOr, HoldsAValueOrAnError)
{
    auto success = textOrFailure(false);
    ASSERT_TRUE(success.hasValue());
    EXPECT_EQ(*success, "text");
    EXPECT_EQ(success->size(), 4u);
    EXPECT_EQ(success.valueOr("fallback"), "text");

    auto failure = textOrFailure(true);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error(), kFailure);
    EXPECT_EQ(failure.valueOr("fallback"), "fallback");
    // Reading the error through an rvalue still gives its message, and failure is not used again
    // after the move.
    EXPECT_EQ(std::move(failure).error().message, "went wrong");
}

TEST(ErrorOr, CarriesMoveOnlyValues)
{
    ErrorOr<std::unique_ptr<int>> result = std::make_unique<int>(5);
    ASSERT_TRUE(result);
    auto owned = std::move(result).value();
    EXPECT_EQ(*owned, 5);
}

TEST(ErrorOr, VoidResults)
{
    ErrorOr<void> success;
    EXPECT_TRUE(success.hasValue());
    ErrorOr<void> failure = kFailure;
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error().code, 7);
}

TEST(ErrorOr, DescriptionNamesDomainCodeAndMessage)
{
    EXPECT_EQ(kFailure.description(), "TestDomain 7: went wrong");
}

TEST(ErrorOrDeathTest, ReadingTheWrongSideStops)
{
    // The threadsafe death-test style re-executes the test program for each death check instead of
    // only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected messages are regular expressions, so the parentheses after value and error are
    // escaped. The failed-value message ends with the error's description.
    EXPECT_DEATH((void)textOrFailure(true).value(), "value\\(\\) of a failed result -- TestDomain 7: went wrong");
    EXPECT_DEATH((void)textOrFailure(false).error(), "error\\(\\) of a successful result");
    EXPECT_DEATH((void)ErrorOr<void>().error(), "error\\(\\) of a successful result");
}

}
}
