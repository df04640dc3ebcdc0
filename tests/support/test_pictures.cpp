#include "tests/support/test_pictures.h"

#include "tests/support/exif_segment.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace testpictures {

namespace {

constexpr std::array<int, 64> kBaseLuminance = {
    16, 11, 10, 16, 24, 40, 51, 61,
    12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,
    14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,
    24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103, 99,
};

// Zig-zag position to natural position.
constexpr std::array<int, 64> kNaturalOrder = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

void put(Picture& picture, int x, int y, Colour colour)
{
    auto* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(colour.r);
    p[1] = static_cast<std::uint8_t>(colour.g);
    p[2] = static_cast<std::uint8_t>(colour.b);
    p[3] = static_cast<std::uint8_t>(colour.a);
}

Picture blank(int width, int height)
{
    Picture picture { width, height, {} };
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    return picture;
}

}

Colour Picture::at(int x, int y) const
{
    auto const* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return { p[0], p[1], p[2], p[3] };
}

Colour Picture::quadrant(int column, int row) const
{
    return at(width * (1 + 2 * column) / 4, height * (1 + 2 * row) / 4);
}

Picture quadrants(int width, int height)
{
    auto picture = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool const right = x >= width / 2;
            bool const bottom = y >= height / 2;
            put(picture, x, y, bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
        }
    }
    return picture;
}

Picture halfTransparent(int width, int height)
{
    auto picture = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            put(picture, x, y, x >= width / 2 ? kRed : Colour { 0, 0, 0, 0 });
    }
    return picture;
}

std::string jpegOf(Picture const& picture, int quality, int exifOrientation, std::string const& exifDate)
{
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, picture.pixels.data(), picture.width, picture.width * 4, picture.height, TJPF_RGBA, &jpeg, &size,
        TJSAMP_444, quality, 0);
    std::string bytes(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(handle);
    if (exifOrientation != 0 || !exifDate.empty())
        bytes.insert(2, testsupport::exifSegment(exifOrientation, exifDate));
    return bytes;
}

std::string pngOf(Picture const& picture)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, picture.pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

std::optional<Picture> decodePicture(std::string const& bytes)
{
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    if (bytes.size() > 2 && data[0] == 0xff && data[1] == 0xd8) {
        tjhandle handle = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        std::optional<Picture> picture;
        if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colourspace) == 0) {
            picture = blank(width, height);
            if (tjDecompress2(handle, data, bytes.size(), picture->pixels.data(), width, width * 4, height, TJPF_RGBA, 0) != 0)
                picture.reset();
        }
        tjDestroy(handle);
        return picture;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, bytes.size()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    auto picture = blank(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

std::optional<std::array<int, 64>> luminanceTable(std::string const& jpeg)
{
    auto const* data = reinterpret_cast<unsigned char const*>(jpeg.data());
    std::size_t position = 2;
    while (position + 4 <= jpeg.size() && data[position] == 0xff) {
        unsigned const marker = data[position + 1];
        std::size_t const length = (data[position + 2] << 8) | data[position + 3];
        if (marker == 0xda)
            break;
        if (marker == 0xdb && (data[position + 4] & 0x0f) == 0 && (data[position + 4] >> 4) == 0
            && position + 4 + 65 <= jpeg.size()) {
            std::array<int, 64> table {};
            for (int k = 0; k < 64; ++k)
                table[static_cast<std::size_t>(kNaturalOrder[static_cast<std::size_t>(k)])] = data[position + 5 + k];
            return table;
        }
        position += 2 + length;
    }
    return std::nullopt;
}

std::array<int, 64> luminanceTableForQuality(int quality)
{
    int const scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> table {};
    for (std::size_t i = 0; i < 64; ++i)
        table[i] = std::clamp((kBaseLuminance[i] * scale + 50) / 100, 1, 255);
    return table;
}

bool near(Colour a, Colour b)
{
    return std::abs(a.r - b.r) <= 48 && std::abs(a.g - b.g) <= 48 && std::abs(a.b - b.b) <= 48 && std::abs(a.a - b.a) <= 48;
}

std::string describe(Colour c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}
