/*
 * Opens the bytes as a libheif context over the caller's memory and takes its primary image
 * handle, the start of both public calls. readFacts gives the handle's shown width and height with
 * a uniform type chosen from the brands of the file's first box, and nothing when opening fails or
 * the size is not positive. decodePicture checks that size against maxPixels, decodes to
 * interleaved 8-bit RGB or RGBA, checks the decoded plane against the file's size, then copies its
 * rows into a newly allocated bitmap with the ICC profile. heif_init runs once per process, before
 * the first context is made.
 */
#include "platform/heif/heif_decoding.h"

#include "platform/heif/heif_library.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace heif {

namespace {

using image::heif_module::HEIFFacts;
using image::heif_module::HEIFPicture;

constexpr char kHEIFErrorDomain[] = "TGZHEIFErrorDomain";

foundation::Error heifError(std::string message) { return { kHEIFErrorDomain, 1, std::move(message) }; }
// libheif's message may be null, so the fallback text keeps the error's message a valid string.
foundation::Error heifError(heif_error const& error) { return heifError(error.message ? error.message : "unreadable"); }

// Deleters through the late-bound table, so each libheif object is released on every early return
// as well.
struct ContextFree {
    void operator()(heif_context* context) const { heif::heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif::heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* picture) const { heif::heif_image_release(picture); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif::heif_decoding_options_free(options); }
};

// The context reads the caller's bytes where they are: they outlive it.
struct Primary {
    std::unique_ptr<heif_context, ContextFree> context;
    // Declared after the context, so it is destroyed first: the handle is released before its
    // context is freed.
    std::unique_ptr<heif_image_handle, HandleRelease> handle;
};

void initialiseOnce()
{
    // Registers the decoders built into the library; never undone, as other threads may decode.
    static bool const initialised = [] {
        heif::heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

foundation::ErrorOr<Primary> openPrimary(std::span<std::uint8_t const> bytes)
{
    initialiseOnce();
    Primary primary { std::unique_ptr<heif_context, ContextFree>(heif::heif_context_alloc()), nullptr };
    if (!primary.context)
        return heifError("no memory for a HEIF context");
    if (auto read = heif::heif_context_read_from_memory_without_copy(primary.context.get(), bytes.data(), bytes.size(), nullptr); read.code != heif_error_Ok)
        return heifError(read);
    // The handle is owned only after the lookup succeeds; on failure the context alone is freed as
    // primary goes out of scope.
    heif_image_handle* handle = nullptr;
    if (auto found = heif::heif_context_get_primary_image_handle(primary.context.get(), &handle); found.code != heif_error_Ok)
        return heifError(found);
    primary.handle.reset(handle);
    return primary;
}

// The caller guarantees four readable bytes; for example 00 00 00 18 gives 24.
std::uint32_t bigEndian32(std::uint8_t const* at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | std::uint32_t(at[3]);
}

// By the brands of the first box: the major one, then the compatible ones.
std::string uniformTypeOf(std::span<std::uint8_t const> bytes)
{
    // The first box's size field, capped at the input's length, so a box that claims more than the
    // bytes hold is scanned only to their end; inputs under 8 bytes give 0.
    std::size_t const box = bytes.size() >= 8 ? std::min<std::size_t>(bigEndian32(bytes.data()), bytes.size()) : 0;
    auto isHEVCBrand = [&](std::size_t at) {
        for (char const* brand : { "heic", "heix", "heim", "heis", "hevc", "hevx" }) {
            if (std::memcmp(bytes.data() + at, brand, 4) == 0)
                return true;
        }
        return false;
    };
    // A box under 12 bytes has no whole major brand, so the test is skipped and the bytes read as
    // public.heif.
    if (box >= 12 && isHEVCBrand(8))
        return "public.heic";
    // Compatible brands follow the minor version at offset 12; a 24-byte box has brands at 16 and
    // 20, and the bound at + 4 <= box stops before reading past the box.
    for (std::size_t at = 16; at + 4 <= box; at += 4) {
        if (isHEVCBrand(at))
            return "public.heic";
    }
    return "public.heif";
}

HEIFFacts factsOf(Primary const& primary, std::span<std::uint8_t const> bytes)
{
    // The handle's size is the shown one: rotation and crop applied.
    return { heif::heif_image_handle_get_width(primary.handle.get()), heif::heif_image_handle_get_height(primary.handle.get()), uniformTypeOf(bytes) };
}

std::vector<std::uint8_t> iccProfileOf(heif_image_handle const* handle)
{
    auto const type = heif::heif_image_handle_get_color_profile_type(handle);
    // Only raw ICC profiles are returned; any other profile type gives an empty vector.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    std::vector<std::uint8_t> profile(heif::heif_image_handle_get_raw_color_profile_size(handle));
    // A zero size or a failed read gives no profile rather than an error: the picture still
    // decodes.
    if (profile.empty() || heif::heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return {};
    return profile;
}

}

std::optional<HEIFFacts> readFacts(std::span<std::uint8_t const> bytes)
{
    auto primary = openPrimary(bytes);
    if (!primary)
        return std::nullopt;
    auto facts = factsOf(*primary, bytes);
    // A picture with no positive width and height counts as no picture at all.
    if (facts.width <= 0 || facts.height <= 0)
        return std::nullopt;
    return facts;
}

foundation::ErrorOr<HEIFPicture> decodePicture(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto primary = openPrimary(bytes);
    if (!primary)
        return primary.error();
    auto const facts = factsOf(*primary, bytes);
    // The product is formed in 64 bits, and int sizes cannot overflow it; 4000 by 3000 is
    // 12,000,000 pixels, refused when maxPixels is 10,000,000.
    auto tooMany = [&](std::uint64_t width, std::uint64_t height) { return width * height > maxPixels; };
    if (facts.width <= 0 || facts.height <= 0)
        return heifError("a picture of no size");
    // Checked before decoding, so an oversize picture never gets its decoded buffers.
    if (tooMany(facts.width, facts.height))
        return heifError("more than " + std::to_string(maxPixels) + " pixels");

    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif::heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    // Three channels unless the picture has alpha: a quarter less to decode into and copy.
    int const channels = heif::heif_image_handle_has_alpha_channel(primary->handle.get()) ? 4 : 3;
    heif_image* decodedImage = nullptr;
    auto const decoded = heif::heif_decode_image(primary->handle.get(), &decodedImage, heif_colorspace_RGB,
        channels == 4 ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    // Owned before the result is checked, so an image returned alongside an error is released too.
    std::unique_ptr<heif_image, ImageRelease> picture(decodedImage);
    if (decoded.code != heif_error_Ok)
        return heifError(decoded);
    int stride = 0;
    std::uint8_t const* plane = heif::heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    int const width = heif::heif_image_get_width(picture.get(), heif_channel_interleaved);
    int const height = heif::heif_image_get_height(picture.get(), heif_channel_interleaved);
    // Each row copied later reads width * channels bytes from the start of a stride, so a stride
    // shorter than that would read past the row; width 100 in RGB needs at least 300.
    if (!plane || width <= 0 || height <= 0 || stride < width * channels)
        return heifError("no 8-bit RGB picture");
    // The size the file gives is the picture's size for everyone who read only its facts.
    if (width != facts.width || height != facts.height)
        return heifError("the picture decodes to another size than the file gives");
    if (tooMany(width, height))
        return heifError("more than " + std::to_string(maxPixels) + " pixels");

    HEIFPicture result { TGZBitmap { width, height, channels, {} }, iccProfileOf(primary->handle.get()) };
    TGZAllocatePixels(result.bitmap);
    std::size_t const row = result.bitmap.stride();
    for (int y = 0; y < height; ++y)
        std::memcpy(result.bitmap.pixels.data() + y * row, plane + static_cast<std::size_t>(y) * stride, row);
    return result;
}

}
