#pragma once

// Providers for code outside the geolocation plugin, and the registry from provider name to
// class name that both use. A class named there that does not exist (or is no provider) makes
// its provider unavailable.
//
// Threading: main thread only.

#include "services/geolocation/tg_location_server.h"

#include <optional>
#include <string>
#include <string_view>

// "system", "baidu" or "amap" → its class name; none for another name.
std::optional<std::string_view> locationProviderClassName(std::string_view name);
// A new instance of the named provider's class, its providerName set; nil when it is absent.
Ref<TGLocationServer> makeLocationProvider(std::string const& name);
// The application declares the "location" background mode; always authorization is asked for.
bool appDeclaresBackgroundLocation();
int appLocationDescription();

class TGLocationServerManager : public NSObject {
    OBJC_CLASS(TGLocationServerManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationServerManager>&);

    // Null means "system"; the name is lowercased; no validity test.
    static Ref<TGLocationServer> getLocationServerPorvider(foundation::Value const& name);
    // "baidu" when available, else "system", with the app's background and usage settings.
    static Ref<TGLocationServer> getLocationServer();
};
