/*
 * Converts between seconds and value-over-timescale times, and treats bad input as invalid or as
 * zero.
 */
#include "platform/avfoundation/cm_time.h"

#include <cmath>

namespace avfoundation {

CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t timescale)
{
    if (!std::isfinite(seconds) || timescale <= 0)
        return kCMTimeInvalid;
    // Rounds to the nearest unit; for example, 1.25 s at timescale 600 gives value 750.
    return CMTimeMake(std::llround(seconds * timescale), timescale);
}

double CMTimeGetSeconds(CMTime time)
{
    if (!time.valid || time.timescale <= 0)
        return 0;
    return static_cast<double>(time.value) / time.timescale;
}

}
