#pragma once

// The media module's front for UIKit (vexa-media.so holds platform/avfoundation, with FFmpeg:
// cmake/LoadableModules.cmake), which sits below it and the runtime's front
// (runtime/media/media_module.h). The call reaches its class by name, so the first one loads the
// module; without the class it answers as a failure.
//
// Threading: any thread; it reads and writes the files it is given.

#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace uikit::media_module {

// MovieCutting (platform/avfoundation/movie_cutting.h): the movie copied to `toPath`, cut at
// `seconds` without re-encoding when it is longer. False, with nothing left at `toPath`, when
// it cannot be made (a movie that does not read, toPath already there), and without the class.
bool copyMovieCutAt(std::string const& fromPath, std::string const& toPath, double seconds);

// Every call above, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> calls();

}
