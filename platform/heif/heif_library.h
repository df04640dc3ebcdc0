#pragma once

// libheif's functions as this code calls them: heif::NAME(...) for libheif's NAME, bound late, so
// a process that loads the media module but reads no HEIF picture never maps libheif and the
// video codecs it needs. Call them qualified: unqualified, argument-dependent lookup finds
// libheif's own function too, and linking that binds the library early.
//
// Threading: any thread; the first call binds the table once.

#include <libheif/heif.h>

#include "platform/foundation/late_bound_library.h"

#define VX_HEIF_FUNCTIONS(X) \
    X(heif_init) \
    X(heif_context_alloc) \
    X(heif_context_free) \
    X(heif_context_read_from_memory_without_copy) \
    X(heif_context_get_primary_image_handle) \
    X(heif_decoding_options_alloc) \
    X(heif_decoding_options_free) \
    X(heif_decode_image) \
    X(heif_image_get_height) \
    X(heif_image_get_plane_readonly) \
    X(heif_image_get_width) \
    X(heif_image_handle_get_color_profile_type) \
    X(heif_image_handle_get_height) \
    X(heif_image_handle_get_raw_color_profile) \
    X(heif_image_handle_get_raw_color_profile_size) \
    X(heif_image_handle_get_width) \
    X(heif_image_handle_has_alpha_channel) \
    X(heif_image_handle_release) \
    X(heif_image_release)

namespace heif {

VX_LATE_BOUND_DECLARE(VX_HEIF_FUNCTIONS)

}
