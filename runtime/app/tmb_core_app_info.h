#pragma once

// Facts of one app and its folders. The app's own files stay in its folder (www/ beside the
// manifest); what the app writes lies under the current sandbox, per app id:
//   dataPath      Library/Runtime/apps/<id>/data
//   logPath       Library/Runtime/apps/<id>/log
//   documentPath  Library/Runtime/apps/<id>/doc     (the script root "_doc")
//   tmpPath       tmp/Runtime/<id>
//   downloadPath  the runtime's downloads folder     (the script root "_downloads")
// (runtime_paths.h has the runtime-wide folders.) Immutable once made; safe from any thread.

#include "platform/objc/object.h"

#include <filesystem>
#include <string>

class TMBCoreAppInfo : public NSObject {
    OBJC_CLASS(TMBCoreAppInfo, NSObject)
public:
    using Path = std::filesystem::path;

    static void defineMethods(objc::ClassBuilder<TMBCoreAppInfo>&);
    // Lays the folders out under the current sandbox; nothing is created here.
    static Ref<TMBCoreAppInfo> create(std::string appID, std::string name, Path appPath);

    TMBCoreAppInfo() = default;

    std::string const& appID() const { return m_appID; }
    std::string const& name() const { return m_name; }
    // The folder holding manifest.json and www/.
    std::string appPath() const { return m_appPath.string(); }
    std::string wwwPath() const { return (m_appPath / "www").string(); }
    std::string dataPath() const { return m_dataPath.string(); }
    std::string logPath() const { return m_logPath.string(); }
    std::string documentPath() const { return m_documentPath.string(); }
    std::string downloadPath() const { return m_downloadPath.string(); }
    std::string tmpPath() const { return m_tmpPath.string(); }

private:
    std::string m_appID;
    std::string m_name;
    Path m_appPath;
    Path m_dataPath;
    Path m_logPath;
    Path m_documentPath;
    Path m_downloadPath;
    Path m_tmpPath;
};
