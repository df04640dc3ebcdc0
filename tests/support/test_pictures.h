#pragma once

// Pictures for the image tests, made and read with libjpeg-turbo and libpng directly (not
// through the image layer's codecs): a four-colour picture whose quadrants show where its corners
// went, JPEG files with an EXIF orientation and date, deep PNGs and JPEGs stored as inks, and the
// JPEG's luminance quantisation table. Video and sound clips are test_clips.h's.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testpictures {

struct Colour {
    int r, g, b, a;
};

inline constexpr Colour kRed { 255, 0, 0, 255 };
inline constexpr Colour kGreen { 0, 255, 0, 255 };
inline constexpr Colour kBlue { 0, 0, 255, 255 };
inline constexpr Colour kWhite { 255, 255, 255, 255 };

struct Picture {
    int width { 0 };
    int height { 0 };
    // RGBA.
    std::vector<std::uint8_t> pixels;

    Colour at(int x, int y) const;
    // The colour at the centre of a quadrant: column 0 or 1, row 0 or 1.
    Colour quadrant(int column, int row) const;
};

// Top left red, top right green, bottom left blue, bottom right white.
Picture quadrants(int width, int height);
// The same with the given colours: top left, top right, bottom left, bottom right.
Picture quadrantsOf(int width, int height, std::array<Colour, 4> const& corners);
// A fully transparent left half, opaque red right half.
Picture halfTransparent(int width, int height);

// EXIF orientation 0 and no date write no EXIF block; a date is "2024:05:01 10:00:00".
std::string jpegOf(Picture const&, int quality = 95, int exifOrientation = 0, std::string const& exifDate = {});
std::string pngOf(Picture const&);

// A PNG of 16 bits a sample (v stored as v * 257) without a gamma or sRGB chunk, as most tools
// write them; grey takes the red channel.
enum class DeepPNG { grey, greyAlpha, rgb, rgba };
std::string deepPngOf(Picture const&, DeepPNG);

// A JPEG stored as inks, alpha dropped: inverted CMYK (255 is no ink) under an Adobe segment, as
// photo editors write it, kept as CMYK or as YCCK; or plain CMYK without the segment.
enum class InkJPEG { invertedCMYK, invertedYCCK, plainCMYK };
std::string inkJpegOf(Picture const&, InkJPEG, int exifOrientation = 0);
// JPEG or PNG.
std::optional<Picture> decodePicture(std::string const& bytes);

// The ICC profile a JPEG carries (its APP2 segments joined), read by libjpeg; none without one.
std::optional<std::vector<std::uint8_t>> iccProfileOfJpeg(std::string const& jpeg);

// The first luminance table of a JPEG in natural order; none without one.
std::optional<std::array<int, 64>> luminanceTable(std::string const& jpeg);
// The table libjpeg writes for a quality of 1 to 100 (baseline).
std::array<int, 64> luminanceTableForQuality(int quality);

// Within the tolerance of each other on every channel (JPEG blurs).
bool near(Colour, Colour, int tolerance = 48);
std::string describe(Colour);

}
