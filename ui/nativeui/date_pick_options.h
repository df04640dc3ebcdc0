#pragma once

// What pickDate: and pickTime: ask for, read from their options. Numbers are taken only from
// number values and titles only from strings; anything else takes the default. Pure functions;
// any thread.

#include "platform/foundation/ns_date.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

#include <optional>
#include <string>

namespace ui {

struct DatePickSettings {
    std::optional<std::string> title;
    // Months from 1.
    foundation::NSDateComponents earliest;
    foundation::NSDateComponents latest;
    // None: now.
    std::optional<foundation::NSDateComponents> initial;
    CGRect anchor {};
};

struct TimePickSettings {
    std::optional<std::string> title;
    bool is24Hour { true };
    // Given only with both "__hours" and "__minutes".
    std::optional<foundation::NSDateComponents> initialTime;
    double countDownDuration { 0 };
    CGRect anchor {};
};

// The initial date takes "setYear", "setMonth" (from 0) and "setDay" when any is given; a
// part left out (or a year or day of 0) is today's, with today's day kept within the month.
DatePickSettings readDatePickOptions(foundation::Value const& options, foundation::NSDateComponents const& today, CGPoint frameCentre);
TimePickSettings readTimePickOptions(foundation::Value const& options, CGPoint frameCentre);

}
