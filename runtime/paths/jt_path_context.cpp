/*
 * Builds path contexts from an app's info. Both folders stay empty when the app or its info is
 * absent.
 */
#include "runtime/paths/jt_path_context.h"

#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"

JTPathContext::JTPathContext(objc::Ref<TMBCoreApp> const& app)
{
    if (!app)
        return;
    auto info = app->appInfo();
    if (!info)
        return;
    wwwPath = info->wwwPath();
    documentPath = info->documentPath();
}

JTPathContext JTPathContext::activeApp()
{
    auto core = TMBCore::Instance();
    auto manager = core ? core->appManager() : nullptr;
    // A missing core, manager or active app gives an empty context, in which no root maps
    // anything.
    return manager ? JTPathContext(manager->activeApp()) : JTPathContext();
}
