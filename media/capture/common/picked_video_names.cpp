/*
 * Chooses the export name of a picked video from its library name. When that name gives no usable
 * base, it uses the time and a random number instead. The two-argument form supplies these from
 * the clock and a per-thread generator.
 */
#include "media/capture/common/picked_video_names.h"

#include "platform/foundation/ns_date.h"

#include <cmath>
#include <random>

namespace media {

namespace {

// The base before the first dot, when the name is one plain file name.
std::string safeBase(std::string const& name)
{
    // The first dot ends the base, so "clip.v2.mov" gives "clip"; a leading dot, as in ".mov",
    // gives no base.
    auto const dot = name.find('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    if (name.find_first_of("/\\") != std::string::npos || name == "..")
        return {};
    return name.substr(0, dot);
}

}

std::string pickedVideoFilename(std::string const& libraryFilename, bool compressed, std::int64_t milliseconds, int random)
{
    char const* ending = compressed ? "_compressMedium.mp4" : "_origin.mp4";
    auto const base = safeBase(libraryFilename);
    if (!base.empty())
        return base + ending;
    // The two numbers are joined with no separator, so 1234 and 7 give "12347_origin.mp4".
    return std::to_string(milliseconds) + std::to_string(random) + ending;
}

std::string pickedVideoFilename(std::string const& libraryFilename, bool compressed)
{
    // Seeded once per thread from the random device, so threads never share generator state.
    static thread_local std::mt19937 generator { std::random_device {}() };
    auto const milliseconds = static_cast<std::int64_t>(std::llround(foundation::NSDate::date()->timeIntervalSince1970() * 1000));
    return pickedVideoFilename(libraryFilename, compressed, milliseconds, std::uniform_int_distribution<int>(0, 99)(generator));
}

}
