#include "tests/support/exif_segment.h"

namespace testsupport {

std::string exifSegment(int orientation)
{
    std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8);
    tiff += std::string("\0\x01", 2);
    tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8);
    tiff += std::string(1, '\0') + std::string(1, static_cast<char>(orientation)) + std::string(2, '\0');
    tiff += std::string(4, '\0');
    std::string const payload = std::string("Exif\0\0", 6) + tiff;
    std::size_t const length = payload.size() + 2;
    return std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff) + payload;
}

}
