/*
 * Tells a picture's format from its first bytes and sends the bytes to that format's codec:
 * decodeWithCodec picks the codec, decodeAsStored widens its result to the in-memory channels, and
 * decode then applies the stored orientation. The file readers read a short head first; a JPEG is
 * then decoded from the open file, every other format read whole by path and passed to
 * decodeAsStored.
 */
#include "platform/image/image_decoder.h"

#include "platform/foundation/file_manager.h"
#include "platform/image/gif_codec.h"
#include "platform/image/heif_module.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"
#include "platform/image/tiff_codec.h"
#include "platform/image/webp_codec.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace image {

namespace {

// The longest signature checks, WebP's name and HEIF's brand at bytes 8 to 11, need 12 bytes; 16
// covers them.
constexpr std::size_t kHeadBytes = 16;
// A file is read in pieces of this size: a few reads for a photo, and little memory.
constexpr std::size_t kFileBufferBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

TGZBitmap upright(TGZBitmap bitmap, TGZTransform orientation)
{
    // Identity skips the transform and moves the bitmap through unchanged.
    return orientation == TGZTransform::identity ? std::move(bitmap) : TGZTransformed(std::move(bitmap), orientation);
}

foundation::ErrorOr<StoredPicture> plain(foundation::ErrorOr<TGZBitmap> decoded)
{
    if (!decoded)
        return decoded.error();
    return StoredPicture { std::move(*decoded) };
}

bool startsWith(std::span<std::uint8_t const> bytes, std::initializer_list<std::uint8_t> magic, std::size_t at = 0)
{
    // The size check comes first so short input is never read past; e.g. at 8 with four magic
    // bytes needs 12.
    return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.begin(), magic.size()) == 0;
}

// An ISO media file whose first box says it is a HEIF picture (its major brand); a movie in
// the same container names other brands.
bool isHEIF(std::span<std::uint8_t const> bytes)
{
    // The box type follows the box's four-byte size.
    if (!startsWith(bytes, { 'f', 't', 'y', 'p' }, 4))
        return false;
    // Only the major brand at bytes 8 to 11 is compared; the compatible brands after it are not
    // read.
    for (char const* brand : { "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1" }) {
        if (bytes.size() >= 12 && std::memcmp(bytes.data() + 8, brand, 4) == 0)
            return true;
    }
    return false;
}

// With the channels each codec gives; a JPEG already has four.
foundation::ErrorOr<StoredPicture> decodeWithCodec(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    switch (formatOf(bytes)) {
    case Format::jpeg: {
        auto header = TGZReadJPEGHeader(bytes);
        // An unreadable header falls through to the generic error below.
        if (!header)
            break;
        // With the header's own size as the minimum no scaling factor can shrink the picture, so
        // it is decoded at full size.
        auto decoded = TGZDecodeJPEG(bytes, header->width, header->height, maxPixels, 4);
        if (!decoded)
            return decoded.error();
        return StoredPicture { std::move(*decoded), header->orientation };
    }
    case Format::png:
        return plain(TGZDecodePNG(bytes, maxPixels));
    case Format::gif:
        return plain(TGZDecodeGIF(bytes, maxPixels));
    case Format::tiff:
        return plain(TGZDecodeTIFF(bytes, maxPixels));
    case Format::webp:
        return plain(TGZDecodeWebP(bytes, maxPixels));
    case Format::heif: {
        auto decoded = heif_module::decode(bytes, maxPixels);
        if (!decoded)
            return decoded.error();
        // The ICC profile is dropped here; decodeWithColourProfile keeps it.
        return StoredPicture { std::move(decoded->bitmap) };
    }
    case Format::unknown:
        break;
    }
    return foundation::Error { "TGZImageErrorDomain", 1, "not a picture we read" };
}

}

Format formatOf(std::span<std::uint8_t const> bytes)
{
    if (startsWith(bytes, { 0xFF, 0xD8, 0xFF }))
        return Format::jpeg;
    if (startsWith(bytes, { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' }))
        return Format::png;
    if (startsWith(bytes, { 'G', 'I', 'F', '8' }))
        return Format::gif;
    // Both byte orders: II for little-endian and MM for big-endian, each with 42 in that order.
    if (startsWith(bytes, { 'I', 'I', 42, 0 }) || startsWith(bytes, { 'M', 'M', 0, 42 }))
        return Format::tiff;
    // A RIFF container whose form type at byte 8 is WEBP.
    if (startsWith(bytes, { 'R', 'I', 'F', 'F' }) && startsWith(bytes, { 'W', 'E', 'B', 'P' }, 8))
        return Format::webp;
    if (isHEIF(bytes))
        return Format::heif;
    return Format::unknown;
}

foundation::ErrorOr<StoredPicture> decodeAsStored(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto decoded = decodeWithCodec(bytes, maxPixels);
    // Only a successful decode is widened; an error passes through as it is.
    if (decoded)
        decoded->bitmap = TGZWithAlpha(std::move(decoded->bitmap));
    return decoded;
}

foundation::ErrorOr<ProfiledBitmap> decodeWithColourProfile(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    // Every other format goes through decode and gets an empty profile, a JPEG's included.
    if (formatOf(bytes) != Format::heif) {
        auto decoded = decode(bytes, maxPixels);
        if (!decoded)
            return decoded.error();
        return ProfiledBitmap { std::move(*decoded), {} };
    }
    auto decoded = heif_module::decode(bytes, maxPixels);
    if (!decoded)
        return decoded.error();
    return ProfiledBitmap { std::move(decoded->bitmap), std::move(decoded->iccProfile) };
}

foundation::ErrorOr<TGZBitmap> decode(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto decoded = decodeAsStored(bytes, maxPixels);
    if (!decoded)
        return decoded.error();
    return upright(std::move(decoded->bitmap), decoded->orientation);
}

std::optional<DecodedFile> decodeFile(std::filesystem::path const& path, std::uint64_t maxPixels)
{
    auto read = decodeFileAsStored(path, maxPixels);
    if (read && read->bitmap) {
        read->bitmap = upright(std::move(*read->bitmap), read->orientation);
        // Reset so that a caller does not apply the orientation a second time.
        read->orientation = TGZTransform::identity;
    }
    return read;
}

std::optional<DecodedFile> decodeFileAsStored(std::filesystem::path const& path, std::uint64_t maxPixels)
{
    // Before the file, which uses it until it is closed.
    std::vector<char> buffer(kFileBufferBytes);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file || std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size()) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> head(kHeadBytes);
    // A file shorter than 16 bytes leaves a shorter head; only a read error gives nothing.
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    if (std::ferror(file.get()))
        return std::nullopt;
    if (formatOf(head) != Format::jpeg) {
        // The file is closed before its whole contents are read again by path.
        file.reset();
        auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(path);
        if (!bytes)
            return std::nullopt;
        auto decoded = decodeAsStored(*bytes, maxPixels);
        // A picture that fails to decode still answers its head, so the caller can tell its
        // format.
        if (!decoded)
            return DecodedFile { std::move(head), decoded.error() };
        return DecodedFile { std::move(head), std::move(decoded->bitmap), decoded->orientation };
    }
    // Back to the start after the head was read, since the file decoder reads from there.
    std::rewind(file.get());
    auto jpeg = TGZDecodeJPEGFile(file.get(), maxPixels);
    // Checked after decoding so that a read failure counts as an unreadable file, not as a damaged
    // JPEG.
    if (std::ferror(file.get()))
        return std::nullopt;
    if (!jpeg)
        return DecodedFile { std::move(head), jpeg.error() };
    return DecodedFile { std::move(head), std::move(jpeg->bitmap), jpeg->orientation };
}

}
