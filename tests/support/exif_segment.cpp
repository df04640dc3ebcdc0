/*
 * Builds a JPEG APP1 segment. put16 and put32 write big-endian bytes, putEntry writes 12-byte IFD
 * entries, and offsets are counted from the start of the TIFF header.
 */
#include "tests/support/exif_segment.h"

#include <cstdint>

namespace testsupport {

namespace {

void put16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xff);
}

void put32(std::string& bytes, std::uint32_t value)
{
    put16(bytes, value >> 16);
    put16(bytes, value & 0xffff);
}

// One IFD entry: tag, type, count, and the value or its offset.
void putEntry(std::string& bytes, unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value)
{
    put16(bytes, tag);
    put16(bytes, type);
    put32(bytes, count);
    put32(bytes, value);
}

constexpr unsigned kShort = 3, kLong = 4, kAscii = 2;

}

std::string exifSegment(int orientation, std::string const& dateTimeOriginal)
{
    bool const dated = !dateTimeOriginal.empty();
    unsigned const entries = (orientation != 0) + dated;
    // The header takes 8, the count 2, each entry 12 and the next-IFD offset 4, so with both
    // entries the EXIF IFD starts at 38.
    std::uint32_t const exifIfd = 8 + 2 + 12 * entries + 4;
    std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8);
    put16(tiff, entries);
    if (orientation != 0)
        putEntry(tiff, 0x0112, kShort, 1, static_cast<std::uint32_t>(orientation) << 16);
    if (dated)
        putEntry(tiff, 0x8769, kLong, 1, exifIfd);
    put32(tiff, 0);
    if (dated) {
        // The text follows the EXIF IFD's count, its one entry and its next offset: 38 + 18 = 56.
        std::uint32_t const text = exifIfd + 2 + 12 + 4;
        put16(tiff, 1);
        putEntry(tiff, 0x9003, kAscii, static_cast<std::uint32_t>(dateTimeOriginal.size() + 1), text);
        put32(tiff, 0);
        tiff += dateTimeOriginal;
        tiff += '\0';
    }
    std::string const payload = std::string("Exif\0\0", 6) + tiff;
    std::size_t const length = payload.size() + 2;
    // The length counts its own 2 bytes and the payload, but not the marker.
    return std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff) + payload;
}

}
