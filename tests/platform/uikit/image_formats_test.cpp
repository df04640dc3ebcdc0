/*
 * Builds the same tiny picture with PNG, GIF, TIFF and WebP encoders. It checks that
 * image::decode, image::decodeFile and UIImage read each one back to the expected pixels, refuse
 * pictures over a pixel cap, and reject cut bytes. Further tests cover 16-bit PNGs and ink JPEGs
 * read as 8-bit RGBA, JPEG turned by EXIF, transparency laid on black when writing JPEG, and
 * cropping within bounds. UIImage::pixelAt packs a pixel as RGBA from the high byte down, the same
 * layout as kRow.
 */
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/exif_segment.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <fstream>
#include <optional>
#include <string>
#include <iterator>

namespace {

// Four pixels in a row: red, green, blue, and a see-through one.
constexpr std::uint32_t kRow[] = { 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x00000000 };

// Spreads each packed colour into four bytes in R, G, B, A order, taking the high byte first; the
// see-through pixel becomes four zero bytes.
std::vector<std::uint8_t> rowRGBA()
{
    std::vector<std::uint8_t> rgba;
    for (auto c : kRow)
        rgba.insert(rgba.end(), { std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c) });
    return rgba;
}

std::vector<std::uint8_t> webpRow()
{
    auto const rgba = rowRGBA();
    std::uint8_t* out = nullptr;
    // The image is 4 pixels wide and 1 high, with a stride of 16 bytes (4 per pixel); lossless
    // encoding keeps the colours exact for the pixel comparison.
    std::size_t const size = WebPEncodeLosslessRGBA(rgba.data(), 4, 1, 16, &out);
    std::vector<std::uint8_t> bytes(out, out + size);
    // The encoder's buffer is copied into the vector, then released with WebPFree.
    WebPFree(out);
    return bytes;
}

// Write callback for giflib: appends each chunk to the vector passed as the file's user data and
// reports every byte as written.
int appendGif(GifFileType* file, GifByteType const* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

std::vector<std::uint8_t> gifRow()
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, &appendGif, &error);
    GifColorType colours[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 0, 0, 0 } };
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Selects GIF89, the version that carries the graphics control extension written below.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, 4, 1, 2, 0, map);
    // The control block's transparent index 3 turns the palette's fourth, black entry into the
    // see-through pixel.
    GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, 3 };
    GifByteType extension[4];
    std::size_t const length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(file, 0, 0, 4, 1, false, nullptr);
    GifPixelType line[4] = { 0, 1, 2, 3 };
    EGifPutLine(file, line, 4);
    // Closing writes the rest of the output into bytes; the colour map it was given is freed only
    // afterwards.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

// libtiff writes to a path, so the row goes into a scratch file, which is read back whole once
// TIFFClose has finished it.
std::vector<std::uint8_t> tiffRow(std::filesystem::path const& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    std::uint16_t const extra[] = { EXTRASAMPLE_UNASSALPHA };
    // Marks the fourth sample as unassociated alpha, so the colours are stored without
    // premultiplying.
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    auto row = rowRGBA();
    TIFFWriteScanline(tiff, row.data(), 0, 0);
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> pngRow()
{
    return uikit::UIImage::imageWithRGBA(4, 1, rowRGBA())->pngData()->bytes();
}

TEST(ImageFormats, EveryFormatReadsToTheSamePixels)
{
    testsupport::ScratchFolder scratch;
    struct Case {
        char const* name;
        std::vector<std::uint8_t> bytes;
        image::Format format;
    } const cases[] = {
        { "png", pngRow(), image::Format::png },
        { "gif", gifRow(), image::Format::gif },
        { "tiff", tiffRow(scratch.path() / "row.tiff"), image::Format::tiff },
        { "webp", webpRow(), image::Format::webp },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image::formatOf(c.bytes), c.format);
        auto image = uikit::UIImage::imageWithData(foundation::NSData::create(c.bytes));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), 4);
        ASSERT_EQ(image->pixelHeight(), 1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->pixelAt(x, 0), kRow[x]) << x;
        // For the see-through pixel only the alpha byte is compared; its colour bytes are not
        // checked.
        EXPECT_EQ(image->pixelAt(3, 0) & 0xFF, 0u) << "see-through";
        // Refused above the pixel cap, and a damaged copy reads as nothing.
        EXPECT_FALSE(image::decode(c.bytes, 3));
        // Keeps at most the first 12 bytes, which is expected to be too little for any of the four
        // formats to decode.
        std::vector<std::uint8_t> cut(c.bytes.begin(), c.bytes.begin() + std::min<std::size_t>(c.bytes.size(), 12));
        EXPECT_FALSE(uikit::UIImage::imageWithData(foundation::NSData::create(cut)));
    }
}

// Colours that change from pixel to pixel, so that every block and both chroma halves count.
std::vector<std::uint8_t> photoLike(int width, int height)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), { std::uint8_t(x * 7 + y), std::uint8_t(y * 5 ^ x * 3), std::uint8_t((x * y) % 251), 255 });
    }
    return rgba;
}

TEST(ImageFormats, AFileDecodesToWhatItsBytesDo)
{
    testsupport::ScratchFolder scratch;
    auto const jpeg = uikit::UIImage::imageWithRGBA(37, 23, photoLike(37, 23))->jpegData(0.8)->bytes();
    auto turned = jpeg;
    auto const exif = testsupport::exifSegment(6);
    // The EXIF segment is inserted right after the first two bytes; its orientation makes the
    // decoder turn the picture, so the width comes out as 23, not 37.
    turned.insert(turned.begin() + 2, exif.begin(), exif.end());
    // A maxPixels of 37 x 23 - 1 is one below the picture's 851 pixels, so that row is refused; a
    // JPEG cut to two thirds still decodes, while the signature-only and empty inputs do not.
    struct Case {
        char const* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t maxPixels;
        bool decodes;
    } const cases[] = {
        { "JPEG", jpeg, image::kMaxPixels, true },
        { "JPEG lying turned", turned, image::kMaxPixels, true },
        { "JPEG with a damaged tail", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3), image::kMaxPixels, true },
        { "JPEG of too many pixels", jpeg, 37 * 23 - 1, false },
        { "JPEG signature only", { 0xFF, 0xD8, 0xFF, 0xE0, 0, 0 }, image::kMaxPixels, false },
        { "PNG", pngRow(), image::kMaxPixels, true },
        { "empty", {}, image::kMaxPixels, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const path = scratch.path() / "picture";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        auto const fromBytes = image::decode(c.bytes, c.maxPixels);
        auto const fromFile = image::decodeFile(path, c.maxPixels);
        // decodeFile gives a result for each of these files even when no bitmap comes out; only
        // its bitmap follows decodes.
        ASSERT_TRUE(fromFile);
        // head holds the first 16 bytes, or all of them when the file is shorter, so the empty
        // file gives an empty head.
        EXPECT_EQ(fromFile->head, std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.begin() + std::min<std::size_t>(c.bytes.size(), 16)));
        ASSERT_EQ(bool(fromFile->bitmap), c.decodes);
        ASSERT_EQ(bool(fromBytes), c.decodes);
        if (!c.decodes)
            continue;
        EXPECT_EQ(fromFile->bitmap->width, fromBytes->width);
        EXPECT_EQ(fromFile->bitmap->height, fromBytes->height);
        EXPECT_EQ(fromFile->bitmap->channels, 4);
        EXPECT_TRUE(fromFile->bitmap->pixels == fromBytes->pixels) << "the same pixels";
    }
    EXPECT_EQ(image::decode(turned)->width, 23) << "turned upright";
    // A file that does not exist gives no result at all, unlike the empty file above.
    EXPECT_FALSE(image::decodeFile(scratch.path() / "missing"));
}

testpictures::Colour colourAt(TGZBitmap const& bitmap, int x, int y)
{
    // Rows lie stride bytes apart and pixels lie channels bytes apart, so pixel (x, y) starts at y
    // x stride + x x channels.
    auto const* p = &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.stride() + static_cast<std::size_t>(x) * bitmap.channels];
    // A bitmap without alpha reads as opaque.
    return { p[0], p[1], p[2], bitmap.hasAlpha() ? p[3] : 255 };
}

TEST(ImageFormats, DeepPNGsAndJPEGsOfInksReadAsEightBitRGBA)
{
    using testpictures::DeepPNG;
    using testpictures::InkJPEG;
    // Mid tones, which a wrong gamma or ink conversion changes (primaries and white survive
    // both); the bottom right is half transparent where the format keeps alpha.
    std::array<testpictures::Colour, 4> const tones { { { 200, 60, 40, 255 }, { 40, 160, 90, 255 }, { 70, 90, 180, 255 },
        { 128, 128, 128, 128 } } };
    auto const picture = testpictures::quadrantsOf(32, 32, tones);
    testsupport::ScratchFolder scratch;
    struct Case {
        char const* name;
        std::string bytes;
        bool grey;
        bool alpha;
        int tolerance;
    } const cases[] = {
        { "16-bit grey", deepPngOf(picture, DeepPNG::grey), true, false, 1 },
        { "16-bit grey and alpha", deepPngOf(picture, DeepPNG::greyAlpha), true, true, 1 },
        { "16-bit RGB", deepPngOf(picture, DeepPNG::rgb), false, false, 1 },
        { "16-bit RGBA", deepPngOf(picture, DeepPNG::rgba), false, true, 1 },
        { "inverted CMYK", inkJpegOf(picture, InkJPEG::invertedCMYK), false, false, 6 },
        { "inverted YCCK", inkJpegOf(picture, InkJPEG::invertedYCCK), false, false, 6 },
        { "plain CMYK", inkJpegOf(picture, InkJPEG::plainCMYK), false, false, 6 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::span<std::uint8_t const> const bytes(reinterpret_cast<std::uint8_t const*>(c.bytes.data()), c.bytes.size());
        auto const path = scratch.path() / "picture";
        std::ofstream(path, std::ios::binary) << c.bytes;
        auto const fromBytes = image::decode(bytes);
        auto const fromFile = image::decodeFile(path);
        ASSERT_TRUE(fromBytes) << fromBytes.error().message;
        ASSERT_TRUE(fromFile && fromFile->bitmap);
        struct Decoded {
            char const* from;
            TGZBitmap const* bitmap;
            int side;
        };
        std::vector<Decoded> decoded { { "bytes", &*fromBytes, 32 }, { "file", &*fromFile->bitmap, 32 } };
        // A thumbnail of a JPEG is decoded at the decoder's own smaller scale, as RGB.
        std::optional<foundation::ErrorOr<TGZBitmap>> small;
        if (image::formatOf(bytes) == image::Format::jpeg) {
            // This decode is expected to be 8 pixels square, and colourAt treats its missing alpha
            // as opaque.
            small = TGZDecodeJPEG(bytes, 8, 8, image::kMaxPixels, 3);
            ASSERT_TRUE(*small) << small->error().message;
            decoded.push_back({ "small", &**small, 8 });
        }
        for (auto const& [from, bitmap, side] : decoded) {
            SCOPED_TRACE(from);
            ASSERT_EQ(bitmap->width, side);
            ASSERT_EQ(bitmap->height, side);
            for (int q = 0; q < 4; ++q) {
                auto const tone = tones[static_cast<std::size_t>(q)];
                // For the grey formats every channel is expected to equal the tone's red, and for
                // formats without alpha the alpha is expected to be 255.
                testpictures::Colour const expected { tone.r, c.grey ? tone.r : tone.g, c.grey ? tone.r : tone.b, c.alpha ? tone.a : 255 };
                // Samples the centre of each quadrant: q % 2 picks the column and q / 2 the row;
                // for example, q = 3 reads (24, 24) on 32 pixels and (6, 6) on the 8-pixel decode.
                auto const got = colourAt(*bitmap, bitmap->width * (1 + 2 * (q % 2)) / 4, bitmap->height * (1 + 2 * (q / 2)) / 4);
                // PNG results may differ by 1 per channel, and the lossy ink JPEGs by 6.
                EXPECT_TRUE(near(got, expected, c.tolerance)) << "quadrant " << q << ": " << describe(got) << ", not " << describe(expected);
            }
        }
    }
}

TEST(ImageFormats, JPEGKeepsItsColoursRoughlyAndItsSize)
{
    std::vector<std::uint8_t> grey(16 * 16 * 4, 0x80);
    for (std::size_t i = 3; i < grey.size(); i += 4)
        grey[i] = 0xFF;
    auto source = uikit::UIImage::imageWithRGBA(16, 16, grey);
    auto jpeg = source->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(image::formatOf(jpeg->bytes()), image::Format::jpeg);
    // Scale 2 halves the size in points, so 16 pixels read as 8 points, while pixelAt still
    // addresses pixels.
    auto back = uikit::UIImage::imageWithDataScale(jpeg, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (CGSize { 8, 8 }));
    // The top byte is red, which JPEG must keep within 3 of 0x80.
    EXPECT_NEAR(int(back->pixelAt(8, 8) >> 24), 0x80, 3);
}

TEST(ImageFormats, JPEGLaysEachTransparentRowOnBlackAndReadsBackOpaque)
{
    // White bands of 16 rows (a whole block of luma and chroma each): opaque, half and wholly
    // transparent, the opaque rows encoded from the image itself, the others laid on black.
    struct Band {
        std::uint8_t alpha;
        int grey;
    };
    // Each band's expected grey is white laid on black at that band's alpha: 255 x 128 / 255 = 128
    // for the half-transparent band.
    Band const bands[] = { { 255, 255 }, { 128, 128 }, { 0, 0 }, { 255, 255 } };
    int const width = 16, bandRows = 16;
    std::vector<std::uint8_t> pixels;
    for (auto const& band : bands) {
        for (int i = 0; i < width * bandRows; ++i)
            pixels.insert(pixels.end(), { 255, 255, 255, band.alpha });
    }
    auto source = uikit::UIImage::imageWithRGBA(width, bandRows * 4, pixels);
    auto back = uikit::UIImage::imageWithData(source->jpegData(0.9));
    ASSERT_TRUE(back);
    for (int b = 0; b < 4; ++b) {
        // Samples the middle row of band b, which is b x 16 + 8.
        std::uint32_t const pixel = back->pixelAt(width / 2, b * bandRows + bandRows / 2);
        EXPECT_NEAR(int(pixel >> 24), bands[b].grey, 3) << "band " << b;
        // Checks red (the top byte) and blue (the third byte); alpha is expected to read back
        // opaque whatever the source alpha was.
        EXPECT_NEAR(int(pixel >> 8 & 0xFF), bands[b].grey, 3) << "band " << b;
        EXPECT_EQ(pixel & 0xFF, 0xFFu) << "band " << b << " read back opaque";
    }
}

TEST(ImageFormats, CroppingTakesPixelsWithinTheImageOnly)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.insert(pixels.end(), { std::uint8_t(x), std::uint8_t(y), 0, 255 });
    // A 4x4 image at scale 2 whose pixel (x, y) has R = x, G = y, B = 0 and is opaque.
    auto image = uikit::UIImage::imageWithRGBA(4, 4, pixels, 2);
    // Takes x = 1, y = 2, width 3, height 2: the part's (0, 0) is the source's (1, 2) and its (2,
    // 1) is the source's (3, 3), and the part has scale 1 even though the source has scale 2.
    auto part = image->croppedToPixels(1, 2, 3, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->scale(), 1);
    EXPECT_EQ(part->pixelAt(0, 0), 0x010200FFu);
    EXPECT_EQ(part->pixelAt(2, 1), 0x030300FFu);
    // A crop is refused when the rectangle runs past the edge (2 + 3 > 4), has zero width, or
    // starts at a negative x.
    EXPECT_FALSE(image->croppedToPixels(2, 2, 3, 1));
    EXPECT_FALSE(image->croppedToPixels(0, 0, 0, 1));
    EXPECT_FALSE(image->croppedToPixels(-1, 0, 1, 1));
}

}
