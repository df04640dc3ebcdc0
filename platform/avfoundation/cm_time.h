#pragma once

// Media time as the platform counts it: a value over a timescale (value / timescale seconds),
// and ranges of it. Plain values.

#include <cstdint>

namespace avfoundation {

struct CMTime {
    std::int64_t value { 0 };
    std::int32_t timescale { 0 };
    // Unset for an invalid time (kCMTimeInvalid) or an unknown duration (kCMTimeIndefinite).
    bool valid { false };
    bool indefinite { false };

    friend bool operator==(CMTime const&, CMTime const&) = default;
};

struct CMTimeRange {
    CMTime start;
    CMTime duration;
};

inline constexpr CMTime kCMTimeZero { 0, 1, true, false };
inline constexpr CMTime kCMTimeInvalid {};
inline constexpr CMTime kCMTimeIndefinite { 0, 0, false, true };

inline constexpr CMTime CMTimeMake(std::int64_t value, std::int32_t timescale) { return { value, timescale, timescale > 0, false }; }
// Rounded to the nearest unit of the timescale.
CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t timescale);
// 0 for an invalid or indefinite time, as the platform answers NaN there and callers treat it as nothing.
double CMTimeGetSeconds(CMTime);

}
