/*
 * Reads an image's format, size and orientation from its bytes without decoding pixels. The format
 * is detected first, and only that format's reader runs. JPEG size comes from libjpeg's header
 * pass, whose fatal errors escape through setjmp/longjmp. JPEG orientation comes from the EXIF
 * orientation tag. PNG size comes from libpng's simplified reader, and GIF size from fixed header
 * bytes. A quarter-turn orientation then swaps width and height.
 */
#include "bridge/fileinfo/image_facts.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <memory>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;
    // The jump target that leaveJpeg returns to; it sits beside the base so the error manager
    // pointer can be cast back to this struct.
    std::jmp_buf escape;
};

// libjpeg reports fatal errors by calling this; it must not return.
[[noreturn]] void leaveJpeg(j_common_ptr info)
{
    // Jumps back into jpegSize's setjmp, which then destroys the decompressor and gives none.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->escape, 1);
}

// Keeps libjpeg's warnings and trace messages off stderr.
void ignoreJpegMessage(j_common_ptr) { }

struct PixelSize {
    double width;
    double height;
};

std::optional<PixelSize> jpegSize(std::span<std::uint8_t const> bytes)
{
    jpeg_decompress_struct info {};
    JpegErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveJpeg;
    errors.base.output_message = ignoreJpegMessage;
    // setjmp returns nonzero only after leaveJpeg has jumped here from a libjpeg failure.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Only the header is read, which is enough for image_width and image_height.
    jpeg_read_header(&info, TRUE);
    PixelSize size { double(info.image_width), double(info.image_height) };
    jpeg_destroy_decompress(&info);
    return size;
}

// EXIF orientations 1 to 8 as the platform's image orientations.
UIImageOrientation exifOrientation(std::span<std::uint8_t const> bytes)
{
    std::unique_ptr<ExifData, void (*)(ExifData*)> exif(
        exif_data_new_from_data(bytes.data(), static_cast<unsigned int>(bytes.size())), exif_data_unref);
    if (!exif)
        return UIImageOrientationUp;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The tag must be a 16-bit value with at least one component; anything else counts as upright.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1)
        return UIImageOrientationUp;
    // Read in the EXIF data's own byte order; 1 and any value outside 2 to 8 map to up.
    switch (exif_get_short(entry->data, exif_data_get_byte_order(exif.get()))) {
    case 2: return UIImageOrientationUpMirrored;
    case 3: return UIImageOrientationDown;
    case 4: return UIImageOrientationDownMirrored;
    case 5: return UIImageOrientationLeftMirrored;
    case 6: return UIImageOrientationRight;
    case 7: return UIImageOrientationRightMirrored;
    case 8: return UIImageOrientationLeft;
    default: return UIImageOrientationUp;
    }
}

std::optional<PixelSize> pngSize(std::span<std::uint8_t const> bytes)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // Only the header is parsed here, and a failure needs no cleanup call.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    PixelSize size { double(image.width), double(image.height) };
    png_image_free(&image);
    return size;
}

// The logical screen size of the header, little-endian.
std::optional<PixelSize> gifSize(std::span<std::uint8_t const> bytes)
{
    if (bytes.size() < 10)
        return std::nullopt;
    // Bytes 6 and 7 give the width, low byte first, so 0x40 0x01 gives 320; bytes 8 and 9 give the
    // height the same way.
    return PixelSize { double(bytes[6] | bytes[7] << 8), double(bytes[8] | bytes[9] << 8) };
}

bool turnsAQuarter(UIImageOrientation orientation)
{
    return orientation == UIImageOrientationLeft || orientation == UIImageOrientationRight
        || orientation == UIImageOrientationLeftMirrored || orientation == UIImageOrientationRightMirrored;
}

}

std::optional<TGImageFacts> TGImageFactsOf(std::span<std::uint8_t const> bytes)
{
    TGImageFacts facts;
    // The format is detected from the bytes, not from a file name.
    facts.format = qn_imageFormat(bytes);
    std::optional<PixelSize> size;
    switch (facts.format) {
    case QNImageFormatJPEG:
        size = jpegSize(bytes);
        facts.orientation = exifOrientation(bytes);
        break;
    case QNImageFormatPNG: size = pngSize(bytes); break;
    case QNImageFormatGIF: size = gifSize(bytes); break;
    // Any format other than these three is no image.
    default: return std::nullopt;
    }
    // A header that fails to read, or a zero width or height, counts as no image.
    if (!size || size->width <= 0 || size->height <= 0)
        return std::nullopt;
    bool const swapped = turnsAQuarter(facts.orientation);
    // A 4000 × 3000 JPEG tagged 6 (right) comes back as 3000 wide and 4000 high.
    facts.width = swapped ? size->height : size->width;
    facts.height = swapped ? size->width : size->height;
    return facts;
}

std::string_view imageOrientationToString(UIImageOrientation orientation)
{
    switch (orientation) {
    case UIImageOrientationDown: return "down";
    case UIImageOrientationLeft: return "left";
    case UIImageOrientationRight: return "right";
    case UIImageOrientationUpMirrored: return "up-mirrored";
    case UIImageOrientationDownMirrored: return "down-mirrored";
    case UIImageOrientationLeftMirrored: return "left-mirrored";
    case UIImageOrientationRightMirrored: return "right-mirrored";
    // Up, and any value outside the enum, give "up".
    default: return "up";
    }
}
