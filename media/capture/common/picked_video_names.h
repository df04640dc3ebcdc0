#pragma once

// The file name a picked video is exported under, in the gallery option's folder:
// "<base>_origin.mp4" copied or "<base>_compressMedium.mp4" compressed, where base is the
// library file name before its first dot. A library name without a dot, or one that could
// leave the folder (a path separator, a ".." component) or names nothing before its dot, gives
// "<t><n>_origin.mp4" (or "_compressMedium") instead: t the milliseconds since 1970, n a random
// number from 0 to 99. Pure functions.

#include <cstdint>
#include <string>

namespace media {

std::string pickedVideoFilename(std::string const& libraryFilename, bool compressed, std::int64_t milliseconds, int random);
// At the clock's time, with a fresh random number.
std::string pickedVideoFilename(std::string const& libraryFilename, bool compressed);

}
