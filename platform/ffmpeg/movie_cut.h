#pragma once

// Cuts a movie file short without re-encoding: its video and audio streams are copied packet by
// packet, as they are coded, into the container its name's extension gives (the same as the
// source's for a copy under the source's extension), up to the given length from its start. The
// display matrix and the tags are kept. A failure removes what was written.
//
// A pure function over files; safe from any thread, each call on its own files.

#include "platform/foundation/error.h"

#include <string>

namespace ffmpeg {

// True when it wrote the cut; false, writing nothing, when the movie is no longer than
// `seconds` (positive) and needs no cut.
foundation::ErrorOr<bool> cutMovie(std::string const& inputPath, std::string const& outputPath, double seconds);

}
