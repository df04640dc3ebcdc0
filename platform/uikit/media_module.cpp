/*
 * Forwards the movie-cutting call to the MovieCutting class by name. calls() lists that one call
 * for the test that checks it.
 */
#include "platform/uikit/media_module.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/named_call.h"

namespace uikit::media_module {

namespace {

constexpr objc::NamedClassCall<bool(std::string, std::string, double)> kCopyMovieCutAt { "MovieCutting",
    "copyMovieAtPath:toPath:cutAtSeconds:" };

}

bool copyMovieCutAt(std::string const& fromPath, std::string const& toPath, double seconds)
{
    return kCopyMovieCutAt(fromPath, toPath, seconds);
}

std::vector<objc::NamedCall> calls() { return { kCopyMovieCutAt.call() }; }

}
