#include "platform/network/soup_library.h"

namespace network::soup {

// libsoup loads GLib's libraries, whose functions are found through it.
VX_LATE_BOUND_DEFINE(VX_SOUP_FUNCTIONS, "libsoup", "libsoup-3.0.so.0")

}
