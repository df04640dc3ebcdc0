#include "platform/heif/heif_library.h"

#include <libheif/heif_version.h>

#include <string>

namespace heif {

// The library the header was built against, by the major version in its name.
VX_LATE_BOUND_DEFINE(VX_HEIF_FUNCTIONS, "libheif", "libheif.so." + std::to_string(LIBHEIF_NUMERIC_VERSION >> 24))

}
