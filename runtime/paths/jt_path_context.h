#pragma once

// What script paths need of an app: the folders of its roots "_www" and "_doc". Plugins take
// their app's (TGPlugin::pathContext()); tests make one from two folders. A plain value, safe to
// copy between threads.

#include <filesystem>

struct JTPathContext {
    using Path = std::filesystem::path;

    // Empty when there is no such folder: its root then maps nothing.
    Path wwwPath;
    Path documentPath;

    JTPathContext() = default;
    JTPathContext(Path www, Path documents) : wwwPath(std::move(www)), documentPath(std::move(documents)) { }
};
