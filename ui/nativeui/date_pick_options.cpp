/*
 * Turns pickDate: and pickTime: options into settings and places the popover anchor. Numbers are
 * read as integer parts. Date bounds turn the script's months from 0 into months from 1. An
 * initial date fills its missing parts from today and caps the day by the month's length. Time
 * settings get an initial time and a countdown only when both hours and minutes are numbers.
 */
#include "ui/nativeui/date_pick_options.h"

#include "platform/foundation/coercion.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/call_arguments.h"

#include <algorithm>

namespace ui {

namespace {

// A part as the date maker's int fields hold it, so that months from 0 and hours in seconds stay
// within range whatever a page sends.
std::optional<std::int64_t> number(foundation::Value const& options, std::string_view key)
{
    auto const& value = options[key];
    // A value that is not a number gives nullopt, so each caller falls back to its own default.
    return value.isNumber() ? std::optional<std::int64_t>(foundation::clampedIntPart(value.asDouble())) : std::nullopt;
}

// The anchor of the picker's popover: the frame's centre, or what the popover option says.
CGRect anchorOf(foundation::Value const& options, CGPoint centre)
{
    // The default is a 1×1 rectangle at the frame's centre. Each popover part that is not a number
    // keeps that part.
    CGRect anchor { centre, { 1, 1 } };
    auto const& popover = options[g_tmb_string_popover];
    if (!popover.isDictionary())
        return anchor;
    auto const part = [&](std::string_view key, CGFloat fallback) {
        auto const given = number(popover, key);
        return given ? static_cast<CGFloat>(*given) : fallback;
    };
    return { { part(g_tmb_string_left, anchor.origin.x), part(g_tmb_string_top, anchor.origin.y) },
        { part(g_tmb_string_width, anchor.size.width), part(g_tmb_string_height, anchor.size.height) } };
}

std::int64_t daysInMonth(std::int64_t year, std::int64_t month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // This is the Gregorian rule: 1900 is not a leap year, 2000 and 2024 are.
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Clamping keeps the index in the table. Month 15 reads as 12 and gives 31.
    return month == 2 && leap ? 29 : kDays[std::clamp<std::int64_t>(month, 1, 12) - 1];
}

}

DatePickSettings readDatePickOptions(foundation::Value const& options, foundation::NSDateComponents const& today, CGPoint frameCentre)
{
    DatePickSettings read;
    read.title = runtime::ScriptOptions(options).string("title");
    // The defaults span 1900-01-01 to 9999-12-31 once months are shifted to start from 1.
    read.earliest = { number(options, "startYear").value_or(1900), number(options, "startMonth").value_or(0) + 1,
        number(options, "startDay").value_or(1) };
    read.latest = { number(options, "endYear").value_or(9999), number(options, "endMonth").value_or(11) + 1,
        number(options, "endDay").value_or(31) };

    auto const year = number(options, "setYear");
    auto const month = number(options, "setMonth");
    auto const day = number(options, "setDay");
    // A year or day of 0 counts as not given. Any month number counts, since 0 is January.
    bool const givenYear = year && *year != 0;
    bool const givenDay = day && *day != 0;
    if (givenYear || month || givenDay) {
        // The day starts at 0 only until the next line sets it.
        foundation::NSDateComponents initial { givenYear ? *year : today.year, month ? *month + 1 : today.month, 0 };
        // On 31 January 2023, setMonth 1 with no day gives February and min(31, 28) = 28.
        initial.day = givenDay ? *day : std::min(today.day, daysInMonth(initial.year, initial.month));
        read.initial = initial;
    }
    read.anchor = anchorOf(options, frameCentre);
    return read;
}

TimePickSettings readTimePickOptions(foundation::Value const& options, CGPoint frameCentre)
{
    TimePickSettings read;
    read.title = runtime::ScriptOptions(options).string("title");
    // A non-number is24Hour leaves the default of true.
    if (auto const& is24Hour = options["is24Hour"]; is24Hour.isNumber())
        read.is24Hour = is24Hour.asBool();
    auto const hours = number(options, "__hours");
    auto const minutes = number(options, "__minutes");
    if (hours && minutes) {
        read.initialTime = foundation::NSDateComponents { 0, 1, 1, *hours, *minutes, 0 };
        // 1 hour 30 minutes gives 3600 + 1800 = 5400 seconds.
        read.countDownDuration = static_cast<double>(*hours * 3600 + *minutes * 60);
    }
    read.anchor = anchorOf(options, frameCentre);
    return read;
}

}
