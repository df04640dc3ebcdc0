/*
 * Builds local dates from integer parts, filling the unnamed parts with zero or with today's local
 * year, month and day.
 */
#include "runtime/ui/qn_jt_date.h"

using foundation::NSDate;

Ref<NSDate> QNJTDate::dateWithYear(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return NSDate::dateWithLocalComponents({ year, month, day, 0, 0, 0 });
}

Ref<NSDate> QNJTDate::dateWithHour(std::int64_t hour, std::int64_t minute, std::int64_t second)
{
    auto const today = NSDate::date()->localComponents();
    return NSDate::dateWithLocalComponents({ today.year, today.month, today.day, hour, minute, second });
}
