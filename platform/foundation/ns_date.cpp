/*
 * Builds and reads NSDate values, which hold nothing but seconds since 1970 as a double. date()
 * reads the system clock unless setNowForTesting has stored a fixed time in two process-wide
 * atomics. Local components go through the C library's mktime and localtime_r in the process's
 * time zone, while description formats in UTC with gmtime_r.
 */
#include "platform/foundation/ns_date.h"

#include "platform/objc/class_builder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace foundation {

namespace {

std::atomic<bool> g_nowFixed { false };
std::atomic<double> g_fixedNow { 0 };

int clampedInt(std::int64_t value)
{
    // Clamps to half of int's range, which leaves room below int's limits for the carries mktime
    // adds to the next field; for example, 5000000000 becomes 1073741823.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

}

OBJC_DEFINE_CLASS(NSDate)

void NSDate::defineMethods(objc::ClassBuilder<NSDate>& b)
{
    b.classMethod("date", &NSDate::date);
    b.classMethod("dateWithTimeIntervalSince1970:", &NSDate::dateWithTimeIntervalSince1970);
    b.method("timeIntervalSince1970", &NSDate::timeIntervalSince1970);
}

Ref<NSDate> NSDate::date()
{
    if (g_nowFixed.load())
        return dateWithTimeIntervalSince1970(g_fixedNow.load());
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    return dateWithTimeIntervalSince1970(std::chrono::duration<double>(now).count());
}

Ref<NSDate> NSDate::dateWithTimeIntervalSince1970(double seconds) { return objc::make<NSDate>(seconds); }

Ref<NSDate> NSDate::dateWithLocalComponents(NSDateComponents const& components)
{
    // mktime carries every field into range; months first, so that a year change is exact.
    std::int64_t const months = components.month - 1;
    // Floor division on months: month 0 gives months -1 and (-1 - 11) / 12 = -1, so the year drops
    // by one and tm_mon becomes -1 + 12 = 11, December; month 14 gives months 13, one year more
    // and tm_mon 1, February.
    std::int64_t const years = components.year + (months >= 0 ? months / 12 : (months - 11) / 12);
    std::tm fields {};
    fields.tm_year = clampedInt(years - 1900);
    // After the floor division this is always 0 to 11, so it needs no clamp.
    fields.tm_mon = static_cast<int>(months - (years - components.year) * 12);
    fields.tm_mday = clampedInt(components.day);
    fields.tm_hour = clampedInt(components.hour);
    fields.tm_min = clampedInt(components.minute);
    fields.tm_sec = clampedInt(components.second);
    // -1 lets mktime decide whether daylight saving applies at that local time.
    fields.tm_isdst = -1;
    return dateWithTimeIntervalSince1970(static_cast<double>(std::mktime(&fields)));
}

NSDateComponents NSDate::localComponents() const
{
    // floor rather than a cast, so a negative time goes to the earlier second: -0.5 becomes -1,
    // which is 23:59:59 of the day before 1970.
    std::time_t const whole = static_cast<std::time_t>(std::floor(m_seconds));
    std::tm fields {};
    localtime_r(&whole, &fields);
    // tm_year counts from 1900 and tm_mon from 0; both are shifted back to calendar numbers here.
    return { fields.tm_year + 1900LL, fields.tm_mon + 1LL, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec };
}

bool NSDate::isEqual(NSObject const* other) const
{
    auto const* date = dynamic_cast<NSDate const*>(other);
    return date && date->m_seconds == m_seconds;
}

std::string NSDate::description() const
{
    std::time_t const whole = static_cast<std::time_t>(std::floor(m_seconds));
    std::tm fields {};
    gmtime_r(&whole, &fields);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &fields);
    return text;
}

void NSDate::setNowForTesting(std::optional<double> secondsSince1970)
{
    // The value is stored before the flag, so a date() that sees the flag set then loads the value
    // already stored.
    g_fixedNow.store(secondsSince1970.value_or(0));
    g_nowFixed.store(secondsSince1970.has_value());
}

}
