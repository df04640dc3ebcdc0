/*
 * Encodes an RGBA Picture to HEIC bytes in memory with libheif's HEVC encoder. heicOf builds an
 * interleaved RGB or RGBA image at 8 or deeper bits and copies the picture's samples into it. It
 * then attaches the ICC profile and orientation, encodes into a context, and writes the context
 * through a callback that appends to a string. Each libheif handle is released on both the normal
 * and the throwing path. iccProfileOfSize makes a byte block carrying an ICC header's size field
 * and signature.
 */
#include "tests/support/test_heifs.h"

#include <libheif/heif.h>

#include <cstring>
#include <stdexcept>

namespace testpictures {

namespace {

void check(heif_error const& error, char const* what)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + (error.message ? error.message : "failed"));
}

// Writer callback: userdata is the output string. It reports success with an empty message, so
// heif_context_write goes on.
heif_error appendBytes(heif_context*, void const* data, std::size_t size, void* userdata)
{
    auto* out = static_cast<std::string*>(userdata);
    out->append(static_cast<char const*>(data), size);
    return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
}

}

std::string heicOf(Picture const& picture, HEICOptions const& options)
{
    // Initialises libheif before an encoder is looked up from the context.
    heif_init(nullptr);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    std::string bytes;
    try {
        check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder), "no HEVC encoder");
        heif_encoder_set_logging_level(encoder, 0);
        check(heif_encoder_set_lossy_quality(encoder, options.quality), "quality");
        bool const deep = options.bitDepth > 8;
        // Deeper samples use the two-byte little-endian interleaved layouts, and 8-bit samples the
        // one-byte ones, with or without alpha.
        auto const chroma = deep ? (options.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                 : (options.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        check(heif_image_create(picture.width, picture.height, heif_colorspace_RGB, chroma, &image), "image");
        check(heif_image_add_plane(image, heif_channel_interleaved, picture.width, picture.height, options.bitDepth), "plane");
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        int const channels = options.alpha ? 4 : 3;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // The source always holds 4 bytes per pixel; with 3 channels only R, G and B are
                // copied and alpha is dropped.
                auto const* source = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                if (!deep) {
                    std::memcpy(plane + y * stride + x * channels, source, channels);
                    continue;
                }
                for (int c = 0; c < channels; ++c) {
                    // Scales each sample by 4 and stores the low byte first: 255 becomes 1020,
                    // written as 0xFC then 0x03.
                    unsigned const value = source[c] * 4u;
                    plane[y * stride + (x * channels + c) * 2] = static_cast<std::uint8_t>(value & 0xff);
                    plane[y * stride + (x * channels + c) * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
                }
            }
        }
        if (!options.iccProfile.empty())
            check(heif_image_set_raw_color_profile(image, "prof", options.iccProfile.data(), options.iccProfile.size()), "profile");
        encoding->save_alpha_channel = options.alpha;
        encoding->image_orientation = static_cast<heif_orientation>(options.orientation);
        check(heif_context_encode_image(context, image, encoder, encoding, nullptr), "encoding");
        // The 1 is the writer API version this callback struct follows.
        heif_writer writer { 1, &appendBytes };
        check(heif_context_write(context, &writer, &bytes), "writing");
    } catch (...) {
        heif_encoding_options_free(encoding);
        heif_image_release(image);
        heif_encoder_release(encoder);
        heif_context_free(context);
        throw;
    }
    heif_encoding_options_free(encoding);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

std::vector<std::uint8_t> iccProfileOfSize(std::size_t size)
{
    // Holds at least 128 bytes, the header's length, so the writes at offsets 0 to 3 and 36 to 39
    // stay inside.
    std::vector<std::uint8_t> profile(std::max<std::size_t>(size, 128));
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>((i * 131 + i / 251) & 0xff);
    auto const length = static_cast<std::uint32_t>(profile.size());
    // Writes the size big-endian into bytes 0 to 3: 300 gives 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    std::memcpy(profile.data() + 36, "acsp", 4);
    return profile;
}

}
