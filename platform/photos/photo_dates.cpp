/*
 * Converts between calendar dates and seconds since 1970 UTC, in both directions. daysFromCivil
 * and civilFromDays map a date to a day count and back, using a year that starts in March and
 * 400-year eras. dateAndTime parses the fixed 19-character date and time that both ISO 8601 and
 * EXIF texts share. The ISO parser then reads the optional fraction and zone, and the formatter
 * splits seconds into a day and a time of day.
 */
#include "platform/photos/photo_dates.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace photos {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Dates in January and February count as part of the previous year, so a leap day falls at the
    // end of the shifted year. Example: 1970-01-01 becomes year 1969, era 4, year of era 369, day
    // of year 306, day of era 135080, and 4·146097 + 135080 − 719468 = 0.
    year -= month <= 2;
    // Rounds the era down for negative years; 146097 is the day count of one 400-year era.
    std::int64_t const era = (year >= 0 ? year : year - 399) / 400;
    auto const yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned const dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

Civil civilFromDays(std::int64_t days)
{
    // 719468 moves day 0 from 1970-01-01 to the day-0 origin of the March-based count, which is
    // the inverse of the subtraction in daysFromCivil.
    days += 719468;
    std::int64_t const era = (days >= 0 ? days : days - 146096) / 146097;
    auto const dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned const monthIndex = (5 * dayOfYear + 2) / 153;
    unsigned const day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    unsigned const month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // Adds the year back for January and February, which the March-based year counts as part of
    // the year before.
    return { static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day };
}

// Digits at [at, at + count) as a number; none when one is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    // A span that runs past the end gives none, not a partial number.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY?MM?DD?HH:MM:SS" with the given separators; the seconds since 1970 of that UTC time.
std::optional<double> dateAndTime(std::string_view text, char dateSeparator, char timeSeparator)
{
    // Only the first 19 characters are checked, so the ISO parser can read a fraction or zone
    // after them.
    if (text.size() < 19 || text[4] != dateSeparator || text[7] != dateSeparator || text[10] != timeSeparator
        || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // Each field's range is checked on its own, and a second of 60 is admitted.
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 || *day > 31
        || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    auto const days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    // Example: "1970-01-02T01:00:05" gives 1 day, then 86400 + 3600 + 5 = 90005.
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second);
}

}

std::optional<double> parseISO8601(std::string_view text)
{
    auto seconds = dateAndTime(text, '-', 'T');
    if (!seconds)
        return std::nullopt;
    std::size_t at = 19;
    // Each digit after the point adds one more decimal place: ".25" adds 0.2 and then 0.05. A
    // point followed by no digits is accepted.
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
            *seconds += (text[at] - '0') * scale;
    }
    if (at == text.size())
        return seconds;
    // A "Z" is accepted only as the final character.
    if (text[at] == 'Z' && at + 1 == text.size())
        return seconds;
    // An offset must be exactly "±HH:MM" and must end the text.
    if ((text[at] == '+' || text[at] == '-') && text.size() == at + 6 && text[at + 3] == ':') {
        auto hours = digits(text, at + 1, 2), minutes = digits(text, at + 4, 2);
        if (!hours || !minutes)
            return std::nullopt;
        double const offset = *hours * 3600.0 + *minutes * 60.0;
        // An offset tells how far the local time is ahead of UTC, so it is subtracted. Example:
        // "…T12:00:00+02:00" gives 10:00 UTC, and "-05:00" adds five hours.
        return *seconds - (text[at] == '+' ? offset : -offset);
    }
    return std::nullopt;
}

std::optional<double> parseEXIFDate(std::string_view text)
{
    // Exactly 19 characters: EXIF allows no fraction or zone.
    return text.size() == 19 ? dateAndTime(text, ':', ' ') : std::nullopt;
}

std::string formatISO8601(double secondsSince1970)
{
    // Fractions are dropped by flooring, so −0.5 becomes −1 rather than 0.
    auto const whole = static_cast<std::int64_t>(std::floor(secondsSince1970));
    std::int64_t days = whole / 86400, rest = whole % 86400;
    // C++ division rounds toward zero, so a negative remainder is moved into the previous day.
    // Example: −1 gives days 0 and rest −1, which becomes day −1 with rest 86399, that is
    // 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    auto const date = civilFromDays(days);
    // Forty characters hold the year in full even beyond four digits.
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year), date.month,
        date.day, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

}
