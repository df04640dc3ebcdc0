#include "platform/network/soup_library.h"

namespace network::soup {

namespace {

Functions bind()
{
    // libsoup loads GLib's libraries, whose functions are found through it.
    foundation::LateBoundLibrary const library("libsoup", { "libsoup-3.0.so.0" });
    Functions functions {};
    VX_SOUP_FUNCTIONS(VX_LATE_BOUND_BIND)
    return functions;
}

}

Functions const& functions()
{
    static Functions const bound = bind();
    return bound;
}

}
