#include "platform/image/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr char kJPEGErrorDomain[] = "TGZJPEGErrorDomain";
constexpr std::size_t kOutputPieceBytes = 64 * 1024;
// As TurboJPEG limits them, so that a crafted progressive file cannot take minutes.
constexpr int kMaxScans = 500;
constexpr std::uint8_t kExifHeader[] = { 'E', 'x', 'i', 'f', 0, 0 };

struct TurboCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Turbo = std::unique_ptr<void, TurboCloser>;

struct ExifCloser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

TGZTransform orientationOf(std::span<std::uint8_t const> bytes)
{
    std::unique_ptr<ExifData, ExifCloser> exif(exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size())));
    if (!exif)
        return TGZTransform::identity;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return TGZTransform::identity;
    auto const value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    if (value < 1 || value > 8)
        return TGZTransform::identity;
    return static_cast<TGZTransform>(value);
}

foundation::Error jpegDecodeError(std::string message)
{
    return { kJPEGErrorDomain, 1, std::move(message) };
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg reports fatal errors by calling this; it must not return.
[[noreturn]] void leaveJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

void ignoreJpegMessage(j_common_ptr) { }

// The encoder's output in pieces of one buffer, each handed to the sink as it fills.
struct SinkDestination {
    jpeg_destination_mgr base;
    TGZByteSink const* sink;
    std::uint8_t* piece;
};

SinkDestination& destinationOf(j_compress_ptr info) { return *reinterpret_cast<SinkDestination*>(info->dest); }

void startPiece(j_compress_ptr info)
{
    auto& destination = destinationOf(info);
    destination.base.next_output_byte = destination.piece;
    destination.base.free_in_buffer = kOutputPieceBytes;
}

// Nothing the sink throws may cross libjpeg's frames; a sink that fails ends the encoding.
void handOn(j_compress_ptr info, std::size_t size)
{
    auto& destination = destinationOf(info);
    bool written = false;
    try {
        written = (*destination.sink)(std::span<std::uint8_t const>(destination.piece, size));
    } catch (std::bad_alloc const&) {
        written = false;
    }
    if (!written) {
        info->err->msg_code = JERR_FILE_WRITE;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
}

// Called with the whole piece full.
boolean nextPiece(j_compress_ptr info)
{
    handOn(info, kOutputPieceBytes);
    startPiece(info);
    return TRUE;
}

void lastPiece(j_compress_ptr info)
{
    std::size_t const used = kOutputPieceBytes - destinationOf(info).base.free_in_buffer;
    if (used > 0)
        handOn(info, used);
}

bool isOpaque(std::uint8_t const* row, int width)
{
    for (int x = 0; x < width; ++x) {
        if (row[x * 4 + 3] != 255)
            return false;
    }
    return true;
}

// The settings TurboJPEG gives the same quality and subsampling, so files stay as they were.
// libjpeg's colour conversion skips the fourth byte of RGBA; a row with transparency is laid
// on black into `laidOnBlack` first. Only plain C values live in this frame, which libjpeg's
// errors leave by longjmp.
bool compressRows(jpeg_compress_struct& info, JpegErrors& errors, SinkDestination& destination, TGZBitmap const& bitmap,
    int quality, std::uint8_t* laidOnBlack, std::uint8_t const* iccProfile, std::size_t iccProfileSize)
{
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveJpeg;
    errors.base.output_message = ignoreJpegMessage;
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = bitmap.channels;
    info.in_color_space = bitmap.hasAlpha() ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_FASTEST;
    jpeg_set_colorspace(&info, JCS_YCbCr);
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // In APP2 segments, split as the profile needs.
    if (iccProfileSize > 0)
        jpeg_write_icc_profile(&info, iccProfile, static_cast<unsigned>(iccProfileSize));
    std::size_t const stride = bitmap.stride();
    while (info.next_scanline < info.image_height) {
        auto const* row = &bitmap.pixels[info.next_scanline * stride];
        JSAMPROW line = const_cast<JSAMPROW>(row);
        if (bitmap.hasAlpha() && !isOpaque(row, bitmap.width)) {
            for (std::size_t i = 0; i < stride; i += 4) {
                unsigned const alpha = row[i + 3];
                for (int c = 0; c < 3; ++c)
                    laidOnBlack[i + c] = static_cast<std::uint8_t>((row[i + c] * alpha + 127) / 255);
            }
            line = laidOnBlack;
        }
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

void limitScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

// Where a decompressor reads: a file open at its start, or bytes in memory.
struct JpegSource {
    std::FILE* file;
    std::uint8_t const* bytes;
    std::size_t size;
};

// As compressRows, plain C values only in these frames. The header, with a file's EXIF segment
// kept. libjpeg turns YCCK into CMYK but neither into RGB: such pictures are read as CMYK, and
// their rows converted here.
bool readHeader(jpeg_decompress_struct& info, JpegErrors& errors, jpeg_progress_mgr& progress, JpegSource source, int channels)
{
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveJpeg;
    errors.base.output_message = ignoreJpegMessage;
    if (setjmp(errors.escape))
        return false;
    jpeg_create_decompress(&info);
    progress.progress_monitor = limitScans;
    info.progress = &progress;
    if (source.file) {
        jpeg_stdio_src(&info, source.file);
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    } else {
        jpeg_mem_src(&info, source.bytes, static_cast<unsigned long>(source.size));
    }
    jpeg_read_header(&info, TRUE);
    bool const inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
    return true;
}

// Photo editors write CMYK inverted (255 is no ink) and mark such files with an Adobe segment;
// without one the values are taken as plain ink.
void rowFromInks(std::uint8_t const* inks, std::uint8_t* out, JDIMENSION width, int channels, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, out += channels) {
        unsigned const black = inverted ? inks[3] : 255u - inks[3];
        for (int c = 0; c < 3; ++c) {
            unsigned const ink = inverted ? inks[c] : 255u - inks[c];
            out[c] = static_cast<std::uint8_t>((ink * black + 127) / 255);
        }
        if (channels == 4)
            out[3] = 255;
    }
}

// A damaged tail only warns, as it does from the bytes. CMYK rows pass through `inkRow`, which
// holds one row of four bytes a pixel; it is unused otherwise.
bool readRows(jpeg_decompress_struct& info, JpegErrors& errors, TGZBitmap& bitmap, std::uint8_t* inkRow)
{
    if (setjmp(errors.escape))
        return false;
    jpeg_start_decompress(&info);
    // The bitmap was sized from the header before the decoder chose its own output size.
    if (info.output_width != static_cast<JDIMENSION>(bitmap.width) || info.output_height != static_cast<JDIMENSION>(bitmap.height))
        return false;
    std::uint8_t* const pixels = bitmap.pixels.data();
    std::size_t const stride = bitmap.stride();
    bool const inks = info.out_color_space == JCS_CMYK;
    while (info.output_scanline < info.output_height) {
        std::uint8_t* const out = pixels + info.output_scanline * stride;
        JSAMPROW row = inks ? inkRow : out;
        jpeg_read_scanlines(&info, &row, 1);
        if (inks)
            rowFromInks(inkRow, out, info.output_width, bitmap.channels, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

TGZTransform orientationOf(jpeg_decompress_struct const& info)
{
    for (auto* marker = info.marker_list; marker; marker = marker->next) {
        std::span<std::uint8_t const> const data(marker->data, marker->data_length);
        if (marker->marker == JPEG_APP0 + 1 && data.size() >= sizeof kExifHeader
            && std::equal(std::begin(kExifHeader), std::end(kExifHeader), data.begin()))
            return orientationOf(data);
    }
    return TGZTransform::identity;
}

struct Decompressor {
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    jpeg_progress_mgr progress {};
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

foundation::Error tooManyPixels(std::uint64_t maxPixels)
{
    return jpegDecodeError("more than " + std::to_string(maxPixels) + " pixels");
}

// The rows of a decompressor whose header is read, at the size the bitmap was given.
foundation::ErrorOr<TGZBitmap> decompressRows(Decompressor& decompressor, TGZBitmap bitmap)
{
    auto& info = decompressor.info;
    TGZAllocatePixels(bitmap);
    std::vector<std::uint8_t> inkRow(info.out_color_space == JCS_CMYK ? static_cast<std::size_t>(bitmap.width) * 4 : 0);
    if (!readRows(info, decompressor.errors, bitmap, inkRow.data())) {
        if (info.input_scan_number > kMaxScans)
            return jpegDecodeError("more than " + std::to_string(kMaxScans) + " scans");
        char message[JMSG_LENGTH_MAX] {};
        decompressor.errors.base.format_message(reinterpret_cast<j_common_ptr>(&info), message);
        return jpegDecodeError(message);
    }
    return bitmap;
}

// CMYK and YCCK, which TurboJPEG cannot give as RGB, through libjpeg at the chosen scale.
foundation::ErrorOr<TGZBitmap> decodeInks(std::span<std::uint8_t const> bytes, TGZBitmap bitmap, tjscalingfactor scale)
{
    Decompressor decompressor;
    auto& info = decompressor.info;
    if (!readHeader(info, decompressor.errors, decompressor.progress, { nullptr, bytes.data(), bytes.size() }, bitmap.channels))
        return jpegDecodeError("not a JPEG");
    info.scale_num = static_cast<unsigned>(scale.num);
    info.scale_denom = static_cast<unsigned>(scale.denom);
    return decompressRows(decompressor, std::move(bitmap));
}

}

std::optional<TGZJPEGHeader> TGZReadJPEGHeader(std::span<std::uint8_t const> bytes)
{
    Turbo turbo(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!turbo || bytes.empty()
        || tjDecompressHeader3(turbo.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) != 0
        || width <= 0 || height <= 0)
        return std::nullopt;
    return TGZJPEGHeader { width, height, orientationOf(bytes) };
}

foundation::ErrorOr<TGZBitmap> TGZDecodeJPEG(std::span<std::uint8_t const> bytes, int minWidth, int minHeight,
    std::uint64_t maxPixels, int channels)
{
    Turbo turbo(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!turbo || tjDecompressHeader3(turbo.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) != 0)
        return jpegDecodeError("not a JPEG");
    int count = 0;
    tjscalingfactor const* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen { 1, 1 };
    for (int i = 0; factors && i < count; ++i) {
        tjscalingfactor const factor = factors[i];
        bool const shrinks = factor.num * chosen.denom < chosen.num * factor.denom;
        if (shrinks && TJSCALED(width, factor) >= minWidth && TJSCALED(height, factor) >= minHeight)
            chosen = factor;
    }
    TGZBitmap bitmap;
    bitmap.width = TJSCALED(width, chosen);
    bitmap.height = TJSCALED(height, chosen);
    bitmap.channels = channels == 4 ? 4 : 3;
    if (static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.height) > maxPixels)
        return tooManyPixels(maxPixels);
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)
        return decodeInks(bytes, std::move(bitmap), chosen);
    TGZAllocatePixels(bitmap);
    // A damaged tail only warns: what was decoded is kept, as image viewers do.
    if (tjDecompress2(turbo.get(), bytes.data(), bytes.size(), bitmap.pixels.data(), bitmap.width,
            static_cast<int>(bitmap.stride()), bitmap.height, bitmap.hasAlpha() ? TJPF_RGBA : TJPF_RGB, TJFLAG_LIMITSCANS) != 0
        && tjGetErrorCode(turbo.get()) != TJERR_WARNING)
        return jpegDecodeError(tjGetErrorStr2(turbo.get()));
    return bitmap;
}

foundation::ErrorOr<TGZJPEGFromFile> TGZDecodeJPEGFile(std::FILE* file, std::uint64_t maxPixels)
{
    Decompressor decompressor;
    auto& info = decompressor.info;
    if (!readHeader(info, decompressor.errors, decompressor.progress, { file, nullptr, 0 }, 4))
        return jpegDecodeError("not a JPEG");
    TGZBitmap bitmap;
    bitmap.width = static_cast<int>(info.image_width);
    bitmap.height = static_cast<int>(info.image_height);
    bitmap.channels = 4;
    if (static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.height) > maxPixels)
        return tooManyPixels(maxPixels);
    // Before the rows: finishing frees the saved segments.
    TGZTransform const orientation = orientationOf(info);
    auto decoded = decompressRows(decompressor, std::move(bitmap));
    if (!decoded)
        return decoded.error();
    return TGZJPEGFromFile { std::move(*decoded), orientation };
}

bool TGZWriteJPEG(TGZBitmap const& bitmap, int quality, TGZByteSink const& sink, std::span<std::uint8_t const> iccProfile)
{
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.size() != bitmap.stride() * bitmap.height)
        return false;
    // What APP2 segments can carry: 255 of them, each under 64 KiB.
    if (iccProfile.size() > kMaxICCProfileBytes)
        return false;
    std::vector<std::uint8_t> laidOnBlack(bitmap.hasAlpha() ? bitmap.stride() : 0);
    std::vector<std::uint8_t> piece(kOutputPieceBytes);
    SinkDestination destination { { nullptr, 0, startPiece, nextPiece, lastPiece }, &sink, piece.data() };
    jpeg_compress_struct info {};
    JpegErrors errors {};
    return compressRows(info, errors, destination, bitmap, quality, laidOnBlack.data(), iccProfile.data(), iccProfile.size());
}

std::optional<std::vector<std::uint8_t>> TGZEncodeJPEG(TGZBitmap const& bitmap, int quality, std::span<std::uint8_t const> iccProfile)
{
    std::vector<std::uint8_t> bytes;
    bool const written = TGZWriteJPEG(bitmap, quality, [&bytes](std::span<std::uint8_t const> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    }, iccProfile);
    if (!written)
        return std::nullopt;
    return bytes;
}
