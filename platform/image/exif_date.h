#pragma once

// When a JPEG's picture was taken, as its EXIF segment says: DateTimeOriginal, else the
// picture's DateTime. The text is EXIF's own local time, "YYYY:MM:DD HH:MM:SS", with no zone.
// Pure function, safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Nothing without an EXIF segment or a well-formed date in it.
std::optional<std::string> TGZReadEXIFDate(std::span<std::uint8_t const> jpeg);
