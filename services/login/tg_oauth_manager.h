#pragma once

// The login namespace's plugin. It talks to no provider itself: it makes one service (a
// TGOauth) per class its feature list names under "OAuth", lists them for scripts, and
// forwards each action to the service whose id the script names (matched ignoring case),
// bound to the calling page first.
//
// Actions (arguments by position; "type" is a service id):
//   getServices: [cb]                   makes the services once; success with their descriptions
//   login: [type, cb, options]          to the service (options only when a dictionary); none: -3
//   preLogin: [type, cb]                to the service; none, or it declines: -3
//   authorize: [type, cb, options]      as login:; none, or it declines: -3
//   logout: [type, cb]                  to the service; none or a type not text: no answer
//   getUserInfo:, addPhoneNumber: [type, cb]   to the service; none: -3
//   closeAuthView: [type]               to the service; no answer
//   getCheckBoxState: [type] (sync)     the service's boolean; undefined without one
// Services exist only after the first getServices:; "TGAppleOauth" is skipped below iOS 13.
//
// Threading: main thread. Lifetime: services live with the manager.

#include "platform/foundation/value.h"
#include "runtime/plugin/service_providers.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/login/tg_oauth.h"

#include <optional>
#include <string>
#include <vector>

class TGMethod;

class TGOauthManager : public TGPlugin {
    OBJC_CLASS(TGOauthManager, TGPlugin)
public:
    static constexpr char kFeatureName[] = "OAuth";
    static constexpr char kAppleOauthClass[] = "TGAppleOauth";

    static void defineMethods(objc::ClassBuilder<TGOauthManager>&);

    TGOauthManager() = default;

    void getServices(Ref<TGMethod> method);
    void login(Ref<TGMethod> method);
    void preLogin(Ref<TGMethod> method);
    void authorize(Ref<TGMethod> method);
    void logout(Ref<TGMethod> method);
    void getUserInfo(Ref<TGMethod> method);
    void addPhoneNumber(Ref<TGMethod> method);
    void closeAuthView(Ref<TGMethod> method);
    Ref<foundation::NSData> getCheckBoxState(Ref<TGMethod> method);

    void loadServices();
    foundation::Value::Dictionary supportOauth() const;
    Ref<TGOauth> getOauthObjectByType(std::optional<std::string> const& type) const;
    // Null before the first getServices:.
    std::vector<Ref<TGOauth>> const* oauthServices() const { return m_loaded ? &m_oauthServices.services() : nullptr; }

    void onOwnFrameWillClose() override;
    int authorizeStatus() override { return 3; }

private:
    Ref<TGOauth> boundService(std::optional<std::string> const& type);

    bool m_loaded { false };
    runtime::ServiceProviders<TGOauth> m_oauthServices { &TGOauth::identify };
};
