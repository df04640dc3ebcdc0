#pragma once

// A JPEG's EXIF segment holding an orientation (1 to 8), for pictures that lie turned, and a
// date the picture was taken.

#include <string>

namespace testsupport {

// APP1 with a big-endian TIFF header and IFD0 holding the orientation (none for 0) and, with a
// date ("2024:05:01 10:00:00"), the EXIF IFD holding it as DateTimeOriginal; insert it after
// the JPEG's first two bytes.
std::string exifSegment(int orientation, std::string const& dateTimeOriginal = {});

}
