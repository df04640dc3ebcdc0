#pragma once

// Dates from integer parts in the local calendar (platform/foundation/ns_date.h); parts out of
// range are carried as a calendar carries them (month 13 is January of the next year, day 0
// the last day of the month before). Any thread.

#include "platform/foundation/ns_date.h"

#include <cstdint>

class QNJTDate {
public:
    QNJTDate() = delete;

    // Midnight of the day; months count from 1.
    static Ref<foundation::NSDate> dateWithYear(std::int64_t year, std::int64_t month, std::int64_t day);
    // Today at that time.
    static Ref<foundation::NSDate> dateWithHour(std::int64_t hour, std::int64_t minute, std::int64_t second);
};
