#pragma once

// File names that come from outside (a picked document, the last part of a downloaded URL)
// made safe to put in a folder: separators and control characters become "_", surrounding
// white space goes, "." and ".." give "", and the name is cut to 255 bytes on a character
// boundary, keeping a short extension. "" means "no usable name": callers then choose one.
// Pure function, safe from any thread.

#include <string>
#include <string_view>

std::string safeDownloadFileName(std::string_view name);
