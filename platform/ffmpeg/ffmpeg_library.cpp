#include "platform/ffmpeg/ffmpeg_library.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ffmpeg {

namespace {

[[noreturn]] void cannotBind(std::string const& what)
{
    char const* reason = dlerror();
    std::fprintf(stderr, "FFmpeg: %s%s%s\n", what.c_str(), reason ? ": " : "", reason ? reason : "");
    std::abort();
}

Functions bind()
{
    // The libraries the headers were built against, by the major version in their names.
    std::array const names {
        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
    };
    std::array<void*, names.size()> libraries {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Never closed: what FFmpeg made lives as long as the process.
        libraries[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!libraries[i])
            cannotBind("cannot load " + names[i]);
    }
    auto find = [&](char const* symbol) {
        for (void* library : libraries) {
            if (void* found = dlsym(library, symbol))
                return found;
        }
        cannotBind(std::string("no function ") + symbol);
    };
    Functions functions {};
#define VX_FFMPEG_BIND(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    VX_FFMPEG_FUNCTIONS(VX_FFMPEG_BIND)
#undef VX_FFMPEG_BIND
    return functions;
}

}

Functions const& functions()
{
    static Functions const bound = bind();
    return bound;
}

}
