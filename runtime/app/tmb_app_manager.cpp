/*
 * Keeps the engine's apps in load order, plus a weak reference to the active one. loadAppsInFolder
 * gathers the sub-folders that hold a manifest.json, sorts them, and passes each to
 * addAppWithFolder, which builds the app and refuses a duplicate id. Failures there are logged,
 * not returned. closeAll closes each app in order, then forgets them all and the active one.
 */
#include "runtime/app/tmb_app_manager.h"

#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBAppManager)

void TMBAppManager::defineMethods(objc::ClassBuilder<TMBAppManager>& b)
{
    b.method("getFirstApp", &TMBAppManager::getFirstApp);
    b.method("activeApp", &TMBAppManager::activeApp);
}

TMBAppManager::TMBAppManager() = default;
TMBAppManager::~TMBAppManager() = default;

std::size_t TMBAppManager::loadAppsInFolder(std::filesystem::path const& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    // The error_code overloads keep this from throwing: an unreadable folder yields no entries,
    // and an entry whose checks fail is skipped.
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && std::filesystem::exists(entry.path() / "manifest.json", error))
            candidates.push_back(entry.path());
    }
    // Sorting by path makes the load order, and so getFirstApp, independent of directory listing
    // order.
    std::sort(candidates.begin(), candidates.end());
    std::size_t loaded = 0;
    for (auto const& candidate : candidates) {
        auto app = addAppWithFolder(candidate);
        if (app)
            ++loaded;
        else
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
                "app folder " + candidate.string() + " skipped: " + app.error().message);
    }
    return loaded;
}

foundation::ErrorOr<Ref<TMBCoreApp>> TMBAppManager::addAppWithFolder(std::filesystem::path const& folder)
{
    auto app = TMBCoreApp::appWithFolder(folder);
    if (!app)
        return app.error();
    // The app is built before the duplicate check, so a refused app is simply released with its
    // result.
    if (appWithID(app.value()->appInfo()->appID()))
        return foundation::Error { "TMBAppManagerErrorDomain", 1, "an app with id " + app.value()->appInfo()->appID() + " is loaded" };
    m_apps.push_back(app.value());
    return app;
}

std::vector<Ref<TMBCoreApp>> TMBAppManager::apps() const { return m_apps; }

Ref<TMBCoreApp> TMBAppManager::getFirstApp() const { return m_apps.empty() ? nullptr : m_apps.front(); }

Ref<TMBCoreApp> TMBAppManager::appWithID(std::string_view appID) const
{
    for (auto const& app : m_apps) {
        if (app->appInfo()->appID() == appID)
            return app;
    }
    return nullptr;
}

Ref<TMBCoreApp> TMBAppManager::activeApp() const
{
    // The weak reference never keeps an app alive; a released or not yet started app answers null.
    auto active = m_active.lock();
    return active && active->isStarted() ? active : nullptr;
}

void TMBAppManager::setActiveApp(Ref<TMBCoreApp> app) { m_active = app; }

void TMBAppManager::closeAll()
{
    for (auto const& app : m_apps)
        app->close();
    m_apps.clear();
    m_active.reset();
}
