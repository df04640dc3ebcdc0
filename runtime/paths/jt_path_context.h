#pragma once

// What script paths need of an app: the folders of its roots "_www" and "_doc". Plugins pass
// their appContext() and it converts; tests make one from two folders. A plain value, safe to
// copy between threads.

#include "platform/objc/ref.h"

#include <filesystem>

class TMBCoreApp;

struct JTPathContext {
    using Path = std::filesystem::path;

    // Empty when there is no such folder: its root then maps nothing.
    Path wwwPath;
    Path documentPath;

    JTPathContext() = default;
    JTPathContext(Path www, Path documents) : wwwPath(std::move(www)), documentPath(std::move(documents)) { }
    // The app's appInfo wwwPath and documentPath; a null app gives no folders.
    JTPathContext(objc::Ref<TMBCoreApp> const& app);

    // The app in front (TMBCore Instance, appManager, activeApp); no folders before the engine
    // runs. Main thread only, as the app manager is.
    static JTPathContext activeApp();
};
