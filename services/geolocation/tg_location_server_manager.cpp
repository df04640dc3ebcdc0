/*
 * Turns a provider name into a fresh provider instance by looking up the class registered for it.
 * It also reads the app's bundle settings for the background mode and the always-usage key, which
 * getLocationServer applies to the provider it returns.
 */
#include "services/geolocation/tg_location_server_manager.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/bundle.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <algorithm>
#include <cctype>

OBJC_DEFINE_CLASS(TGLocationServerManager)

std::optional<std::string_view> locationProviderClassName(std::string_view name)
{
    if (name == "system")
        return "TGSystemLocationServer";
    if (name == "baidu")
        return "TGLocationBaidu";
    if (name == "amap")
        return "TGLocationAMap";
    return std::nullopt;
}

Ref<TGLocationServer> makeLocationProvider(std::string const& name)
{
    auto className = locationProviderClassName(name);
    objc::Class* cls = className ? objc::classNamed(*className) : nullptr;
    // A missing class, or one that is not a TGLocationServer subclass, yields nil rather than an
    // unrelated object.
    if (!cls || !cls->isSubclassOfClass(TGLocationServer::staticClass()))
        return nullptr;
    auto provider = objc::ref_cast<TGLocationServer>(cls->newInstance());
    if (provider)
        provider->setProviderName(name);
    return provider;
}

bool appDeclaresBackgroundLocation()
{
    auto modes = foundation::NSBundle::mainBundle()->objectForInfoDictionaryKey("UIBackgroundModes");
    if (!modes.isArray())
        return false;
    auto const& items = modes.asArray();
    // True only when the value is an array that contains the string "location"; a value of any
    // other type gives false.
    return std::any_of(items.begin(), items.end(), [](auto const& mode) { return mode.isString() && mode.asString() == "location"; });
}

int appLocationDescription()
{
    // Any non-null value under the key gives 1; a missing key gives 0.
    return foundation::NSBundle::mainBundle()->objectForInfoDictionaryKey("NSLocationAlwaysUsageDescription").isNull() ? 0 : 1;
}

void TGLocationServerManager::defineMethods(objc::ClassBuilder<TGLocationServerManager>& b)
{
    b.classMethod("getLocationServer", &TGLocationServerManager::getLocationServer);
}

Ref<TGLocationServer> TGLocationServerManager::getLocationServerPorvider(foundation::Value const& name)
{
    VX_CHECK_MAIN_THREAD();
    if (name.isNull())
        return makeLocationProvider("system");
    // A value of another type, such as a number, yields nil instead of falling back to "system".
    if (!name.isString())
        return nullptr;
    std::string lowered = name.asString();
    for (auto& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return makeLocationProvider(lowered);
}

Ref<TGLocationServer> TGLocationServerManager::getLocationServer()
{
    VX_CHECK_MAIN_THREAD();
    // Falls back to the system provider only when the baidu class is absent or cannot be made.
    auto provider = getLocationServerPorvider("baidu");
    if (!provider)
        provider = getLocationServerPorvider(foundation::Value {});
    if (provider) {
        // Only providers handed out here get these settings; makeLocationProvider alone leaves the
        // defaults.
        provider->allowsBackgroundLocationUpdates = appDeclaresBackgroundLocation();
        provider->locationDescription = appLocationDescription();
    }
    return provider;
}
