#pragma once

// The dates the photo library reads and writes, as seconds since 1970 UTC: ISO 8601 texts
// (library.json's "created", MP4 creation times, assets.json) and EXIF dates. EXIF keeps no
// zone; its times are read as UTC, so a library's dates do not follow the host's zone.
// Pure functions.

#include <optional>
#include <string>
#include <string_view>

namespace photos {

// "2024-05-01T10:00:00Z", with optional fractions of a second and an offset ("+02:00") in
// place of the "Z"; without either the time is UTC.
std::optional<double> parseISO8601(std::string_view text);
// "2024:05:01 10:00:00".
std::optional<double> parseEXIFDate(std::string_view text);
// Whole seconds, UTC: "2024-05-01T10:00:00Z".
std::string formatISO8601(double secondsSince1970);

}
