/*
 * Builds RGBA test pictures and encodes and decodes them through the real codec libraries. A
 * Picture stores width * height pixels of four bytes, R G B A, with rows top to bottom. The
 * pictures are encoded as 8-bit JPEG (turbojpeg, with an optional EXIF segment spliced in after
 * the start marker), PNG, 16-bit PNG of four layouts, and CMYK or YCCK JPEG. decodePicture reads
 * JPEG or PNG back to RGBA. Further helpers pull the ICC profile or the luminance quantisation
 * table from a JPEG, predict that table for a quality, and compare colours within a tolerance.
 */
#include "tests/support/test_pictures.h"

#include "tests/support/exif_segment.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace testpictures {

namespace {

// Base luminance table in natural (row-major) order, which luminanceTableForQuality scales.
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
    // Pixel (x, y) starts at (y * width + x) * 4; there are no bounds checks, so callers keep x
    // and y inside the picture.
    auto* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(colour.r);
    p[1] = static_cast<std::uint8_t>(colour.g);
    p[2] = static_cast<std::uint8_t>(colour.b);
    p[3] = static_cast<std::uint8_t>(colour.a);
}

Picture blank(int width, int height)
{
    Picture picture { width, height, {} };
    // The new pixels are zero, so a blank picture is transparent black.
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
    // Samples the centre of a quadrant: with width 100, column 0 reads x 25 and column 1 reads x
    // 75.
    return at(width * (1 + 2 * column) / 4, height * (1 + 2 * row) / 4);
}

Picture quadrants(int width, int height)
{
    return quadrantsOf(width, height, { kRed, kGreen, kBlue, kWhite });
}

Picture quadrantsOf(int width, int height, std::array<Colour, 4> const& corners)
{
    auto picture = blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            put(picture, x, y, corners[std::size_t(y >= height / 2) * 2 + std::size_t(x >= width / 2)]);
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
    // Uses 4:4:4 sampling, so colour is not halved across pixels; the pitch is width * 4 bytes,
    // and the alpha byte is ignored.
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
    // Takes two passes: the first call only measures the encoded size, and the second writes into
    // a buffer of that size, then trims it to the length actually written.
    png_image_write_get_memory_size(image, size, 0, picture.pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

std::string deepPngOf(Picture const& picture, DeepPNG layout)
{
    // Indexed by the layout's underlying value, so the order of DeepPNG's members has to match
    // this array's order.
    static constexpr int kColourTypes[] = { PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA };
    bool const grey = layout == DeepPNG::grey || layout == DeepPNG::greyAlpha;
    bool const alpha = layout == DeepPNG::greyAlpha || layout == DeepPNG::rgba;
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp png, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char const*>(data), size);
        },
        [](png_structp) { });
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 16,
        kColourTypes[static_cast<int>(layout)], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row;
    for (int y = 0; y < picture.height; ++y) {
        row.clear();
        for (int x = 0; x < picture.width; ++x) {
            Colour const c = picture.at(x, y);
            int const samples[] = { c.r, c.g, c.b };
            for (int s = 0; s < (grey ? 1 : 3); ++s)
                row.insert(row.end(), 2, static_cast<std::uint8_t>(samples[s]));
            if (alpha)
                row.insert(row.end(), 2, static_cast<std::uint8_t>(c.a));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string inkJpegOf(Picture const& picture, InkJPEG layout, int exifOrientation)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer with malloc and sets out and size when compression ends,
    // which is why it is released with std::free below.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Input is always CMYK. Only invertedYCCK is stored as YCCK, and only plainCMYK is written
    // without the Adobe marker.
    jpeg_set_colorspace(&info, layout == InkJPEG::invertedYCCK ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = layout != InkJPEG::plainCMYK;
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Inverted inks: the colour's brightest channel is the black, the others its share.
            Colour const c = picture.at(x, y);
            int const black = std::max({ c.r, c.g, c.b });
            int const inks[] = { c.r, c.g, c.b };
            for (int i = 0; i < 4; ++i) {
                // Inks are scaled to the black, with rounding. For colour (200, 100, 0) the black
                // is 200, and the inks are 255, 128 and 0. Pure black (0, 0, 0) gives 255 for
                // every ink. plainCMYK stores 255 minus each value.
                int const inverted = i == 3 ? black : black > 0 ? (inks[i] * 255 + black / 2) / black : 255;
                row[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(i)]
                    = static_cast<std::uint8_t>(layout == InkJPEG::plainCMYK ? 255 - inverted : inverted);
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    if (exifOrientation != 0)
        bytes.insert(2, testsupport::exifSegment(exifOrientation));
    return bytes;
}

std::optional<Picture> decodePicture(std::string const& bytes)
{
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    // Bytes that start with FF D8 are taken as JPEG; anything else is tried as PNG. Any failed
    // header read or decode gives nullopt.
    if (bytes.size() > 2 && data[0] == 0xff && data[1] == 0xd8) {
        tjhandle handle = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        std::optional<Picture> picture;
        if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colourspace) == 0) {
            // Reads the header first to size the RGBA buffer the decoder writes into.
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
    // Asks libpng's simplified reader to convert whatever the file holds to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    auto picture = blank(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

std::optional<std::vector<std::uint8_t>> iccProfileOfJpeg(std::string const& jpeg)
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    // A damaged JPEG ends the test's process: fixtures are made whole.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<unsigned char const*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    // APP2 markers must be saved before the header is read, or jpeg_read_icc_profile finds no
    // profile chunks.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff);
    std::optional<std::vector<std::uint8_t>> profile;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        JOCTET* data = nullptr;
        unsigned int length = 0;
        if (jpeg_read_icc_profile(&info, &data, &length)) {
            // The profile buffer comes from libjpeg's malloc and is copied out, then freed. The
            // result is nullopt when the file has no profile.
            profile.emplace(data, data + length);
            std::free(data);
        }
    }
    jpeg_destroy_decompress(&info);
    return profile;
}

std::optional<std::array<int, 64>> luminanceTable(std::string const& jpeg)
{
    auto const* data = reinterpret_cast<unsigned char const*>(jpeg.data());
    std::size_t position = 2;
    // Walks segments from just after the start marker. Each segment is FF, a marker byte, and a
    // big-endian length that counts its own two bytes. The walk stops at start of scan, at the end
    // of the data, or at a byte that is not FF.
    while (position + 4 <= jpeg.size() && data[position] == 0xff) {
        unsigned const marker = data[position + 1];
        std::size_t const length = (data[position + 2] << 8) | data[position + 3];
        if (marker == 0xda)
            break;
        // Accepts a DQT whose first table is table 0 at 8-bit precision (both nibbles 0), with its
        // 64 bytes present. Other tables in the same segment are not looked at.
        if (marker == 0xdb && (data[position + 4] & 0x0f) == 0 && (data[position + 4] >> 4) == 0
            && position + 4 + 65 <= jpeg.size()) {
            std::array<int, 64> table {};
            for (int k = 0; k < 64; ++k)
                table[static_cast<std::size_t>(kNaturalOrder[static_cast<std::size_t>(k)])] = data[position + 5 + k];
            return table;
        }
        // Skips the marker's two bytes plus the segment's length to reach the next marker.
        position += 2 + length;
    }
    return std::nullopt;
}

std::array<int, 64> luminanceTableForQuality(int quality)
{
    // Applies the quality scaling: quality 25 gives 200 and quality 75 gives 50. A base of 16 then
    // becomes 32 or 8, and results are kept within 1 to 255.
    int const scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> table {};
    for (std::size_t i = 0; i < 64; ++i)
        table[i] = std::clamp((kBaseLuminance[i] * scale + 50) / 100, 1, 255);
    return table;
}

bool near(Colour a, Colour b, int tolerance)
{
    // True only when every channel, alpha included, differs by at most the tolerance.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

std::string describe(Colour c)
{
    // Formats as "(r,g,b,a)" for test failure messages.
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}
