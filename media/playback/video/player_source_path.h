#pragma once

// A player's source or poster as a script or page gives it, for the player view: a web address
// (a scheme other than file) as it is; a script path, a file URL or a file-system path that lies
// inside the app's roots as the file-system path it names, relative paths counting from the
// base path; anything else as it is, for the player to fail on. Safe from any thread.

#include "runtime/paths/jt_path_context.h"

#include <string>
#include <string_view>

namespace media {

std::string playerSourcePath(std::string const& path, std::string_view basePath, JTPathContext const& context);

}
