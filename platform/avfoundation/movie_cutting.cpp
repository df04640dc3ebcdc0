/*
 * Makes the movie copy for the camera picker. ffmpeg::cutMovie gives no value on failure, true
 * when it wrote a cut, and false when no cut was needed. In that last case the file is copied
 * whole, with copy_options::none, so an existing toPath makes it fail.
 */
#include "platform/avfoundation/movie_cutting.h"

#include "platform/ffmpeg/movie_cut.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <filesystem>

namespace avfoundation {

OBJC_DEFINE_CLASS(MovieCutting)

void MovieCutting::defineMethods(objc::ClassBuilder<MovieCutting>& b)
{
    b.classMethod("copyMovieAtPath:toPath:cutAtSeconds:", &MovieCutting::copyMovieAtPathToPathCutAtSeconds);
}

bool MovieCutting::copyMovieAtPathToPathCutAtSeconds(std::string fromPath, std::string toPath, double seconds)
{
    auto const cut = ffmpeg::cutMovie(fromPath, toPath, seconds);
    if (!cut)
        return false;
    if (*cut)
        return true;
    std::error_code error;
    // Short enough: the movie as it is, never over a file already there.
    if (!std::filesystem::copy_file(fromPath, toPath, std::filesystem::copy_options::none, error)) {
        // If the copy failed because toPath already existed, that file is left alone; any other
        // failure removes whatever partial copy is there.
        if (error.value() != EEXIST)
            std::filesystem::remove(toPath, error);
        return false;
    }
    return true;
}

}
