/*
 * Tests NSDate's conversion between local calendar components and seconds since 1970, under a time
 * zone that FixedTimeZone holds for its scope. It also tests the hook that fixes what date()
 * returns.
 */
#include "platform/foundation/ns_date.h"
#include "tests/support/fixed_time_zone.h"

#include <gtest/gtest.h>

namespace {

using foundation::NSDate;
using foundation::NSDateComponents;

TEST(LocalCalendar, ComponentsOutOfRangeAreCarriedAsACalendarCarriesThem)
{
    testsupport::FixedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // Out-of-range fields roll into the next larger field. Month 13 of 2024 is January 2025, month
    // 0 is December of the year before, day 0 is the last day of the previous month (29 February
    // in 2024), and 25:61 on 1 January is 02:01 on 2 January.
    struct Case {
        NSDateComponents given;
        NSDateComponents read;
    } const cases[] = {
        { { 2024, 3, 5, 14, 7, 0 }, { 2024, 3, 5, 14, 7, 0 } },
        { { 2024, 13, 1 }, { 2025, 1, 1 } },
        { { 2024, 0, 15 }, { 2023, 12, 15 } },
        { { 2024, -13, 1 }, { 2022, 11, 1 } },
        { { 2024, 3, 0 }, { 2024, 2, 29 } },
        { { 2023, 2, 31 }, { 2023, 3, 3 } },
        { { 2024, 1, 1, 25, 61, 0 }, { 2024, 1, 2, 2, 1, 0 } },
        { { 1900, 1, 1 }, { 1900, 1, 1 } },
        { { 9999, 12, 31 }, { 9999, 12, 31 } },
    };
    for (auto const& c : cases) {
        auto const date = NSDate::dateWithLocalComponents(c.given);
        EXPECT_EQ(date->localComponents(), c.read) << c.given.year << "-" << c.given.month << "-" << c.given.day;
    }
}

TEST(LocalCalendar, DatesAreInTheProcesssTimeZone)
{
    {
        // In UTC, 2024-03-05 14:07:00 is 1709647620 seconds. Nine hours east, the same local time
        // comes 9 * 3600 seconds earlier.
        testsupport::FixedTimeZone zone("UTC0");
        EXPECT_EQ(NSDate::dateWithLocalComponents({ 2024, 3, 5, 14, 7, 0 })->timeIntervalSince1970(), 1709647620);
    }
    testsupport::FixedTimeZone zone("JST-9");
    EXPECT_EQ(NSDate::dateWithLocalComponents({ 2024, 3, 5, 14, 7, 0 })->timeIntervalSince1970(), 1709647620 - 9 * 3600);
    // Reading the UTC instant in this zone adds the nine hours, so 14:07 becomes 23:07 local.
    EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(1709647620)->localComponents(), (NSDateComponents { 2024, 3, 5, 23, 7, 0 }));
}

TEST(LocalCalendar, NowCanBeFixedByATest)
{
    NSDate::setNowForTesting(1709647620.5);
    EXPECT_EQ(NSDate::date()->timeIntervalSince1970(), 1709647620.5);
    // Passing nullopt returns date() to the real clock, which is later than the fixed value.
    NSDate::setNowForTesting(std::nullopt);
    EXPECT_GT(NSDate::date()->timeIntervalSince1970(), 1709647620);
}

}
