#pragma once

// The engine's apps. At engine start it loads every folder under <main bundle>/apps that holds
// a manifest.json, in name order; hosts and tests may also add app folders directly. The first
// app is the one the engine starts. Main thread only.

#include "platform/foundation/error.h"
#include "platform/objc/object.h"

#include <filesystem>
#include <string_view>
#include <vector>

class TMBCoreApp;

class TMBAppManager : public NSObject {
    OBJC_CLASS(TMBAppManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBAppManager>&);

    TMBAppManager();
    ~TMBAppManager() override;

    // Loads the app of each sub-folder with a manifest; folders whose manifest is invalid are
    // skipped with a system log line. Answers how many were loaded.
    std::size_t loadAppsInFolder(std::filesystem::path const& folder);
    // An app whose id is already loaded is refused.
    foundation::ErrorOr<Ref<TMBCoreApp>> addAppWithFolder(std::filesystem::path const& folder);

    std::vector<Ref<TMBCoreApp>> apps() const;
    Ref<TMBCoreApp> getFirstApp() const;
    Ref<TMBCoreApp> appWithID(std::string_view appID) const;
    // The app whose page is in front: the last one started that is still running.
    Ref<TMBCoreApp> activeApp() const;
    void setActiveApp(Ref<TMBCoreApp>);

    // Closes every app (onAppClose, frames closed) and forgets them.
    void closeAll();

private:
    std::vector<Ref<TMBCoreApp>> m_apps;
    Weak<TMBCoreApp> m_active;
};
