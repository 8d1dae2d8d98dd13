/*
 * Checks how a number of seconds is written as clock text, hours included only when there are any,
 * and what odd numbers give.
 */
#include "support/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tumblers {
namespace {

TEST(ClockSpanTest, RoundsToWholeSecondsAndWritesDigits)
{
    // Rounding comes before the split into units, so 59.5 carries over to 1:00 and 3599.5 to
    // 1:00:00, never to a 60 in a field.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},         {0.49, "0:00"},      {9, "0:09"},          {59.5, "1:00"},
        {75, "1:15"},        {600, "10:00"},      {3599.4, "59:59"},    {3599.5, "1:00:00"},
        {3725, "1:02:05"},   {36000, "10:00:00"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Clock::span(seconds), text) << seconds;
}

TEST(ClockSpanTest, NumbersBeyondAnyDurationDoNotBreakIt)
{
    EXPECT_EQ(Clock::span(std::numeric_limits<double>::quiet_NaN()), "0:00");
    EXPECT_EQ(Clock::span(std::numeric_limits<double>::infinity()), "0:00");
    EXPECT_TRUE(Clock::span(1e300).endsWith(":07")); // clamped to the largest 64-bit count
}

} // namespace
} // namespace tumblers
