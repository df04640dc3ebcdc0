#pragma once

// A point in time: seconds since 1970-01-01 00:00:00 UTC. Immutable; safe to share between
// threads.
//
// The local calendar is the Gregorian one in the process's time zone (TZ), continued before its
// introduction as the ISO 8601 calendar does. Components out of their range are carried as a
// calendar carries them: month 13 is January of the next year, day 0 the last day of the month
// before, hour 25 one o'clock of the next day.
//
// Test face: setNowForTesting fixes what date() answers.

#include "platform/objc/object.h"

#include <cstdint>
#include <optional>

namespace foundation {

struct NSDateComponents {
    std::int64_t year { 1970 };
    // 1 to 12.
    std::int64_t month { 1 };
    // 1 to 31.
    std::int64_t day { 1 };
    std::int64_t hour { 0 };
    std::int64_t minute { 0 };
    std::int64_t second { 0 };

    bool operator==(NSDateComponents const&) const = default;
};

class NSDate : public NSObject {
    OBJC_CLASS(NSDate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSDate>&);

    // Now, by the system's clock (or the time a test fixed).
    static Ref<NSDate> date();
    static Ref<NSDate> dateWithTimeIntervalSince1970(double seconds);
    // The local calendar's date of the components, carried into range.
    static Ref<NSDate> dateWithLocalComponents(NSDateComponents const& components);

    NSDate() = default;
    explicit NSDate(double seconds) : m_seconds(seconds) { }

    double timeIntervalSince1970() const { return m_seconds; }
    // In the local calendar; seconds are truncated toward the past.
    NSDateComponents localComponents() const;

    bool isEqual(NSObject const* other) const override;
    std::string description() const override;

    // Test face: null goes back to the system's clock.
    static void setNowForTesting(std::optional<double> secondsSince1970);

private:
    double m_seconds { 0 };
};

}
