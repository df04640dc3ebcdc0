#pragma once

// The camera picker's movie cut (platform/uikit/media_module.h reaches it by name, as UIKit is
// below this library): a copy of a movie, cut at a length without re-encoding when it is longer
// (platform/ffmpeg/movie_cut.h), a plain copy when it is not.
//
// Threading: any thread; it reads and writes files, as long as the movie takes.

#include "platform/objc/object.h"

#include <string>

namespace avfoundation {

class MovieCutting : public NSObject {
    OBJC_CLASS(MovieCutting, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<MovieCutting>&);

    // "copyMovieAtPath:toPath:cutAtSeconds:": false, leaving nothing at toPath, when the movie
    // does not read, the length is not positive or toPath is already there.
    static bool copyMovieAtPathToPathCutAtSeconds(std::string fromPath, std::string toPath, double seconds);
};

}
