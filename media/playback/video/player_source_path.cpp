#include "media/playback/video/player_source_path.h"

#include "runtime/paths/jt_path_util.h"

namespace media {

std::string playerSourcePath(std::string const& path, std::string_view basePath, JTPathContext const& context)
{
    if (path.empty())
        return path;
    if (auto scheme = path.find("://"); scheme != std::string::npos && !path.starts_with("file://"))
        return path;
    auto mapped = JTPathUtil::h5Path2SysPath(path, basePath, context);
    return mapped ? mapped->string() : path;
}

}
