#pragma once

// A JPEG's EXIF segment holding only an orientation (1 to 8), for pictures that lie turned.

#include <string>

namespace testsupport {

// APP1 with a big-endian TIFF header and one IFD holding the orientation; insert it after the
// JPEG's first two bytes.
std::string exifSegment(int orientation);

}
