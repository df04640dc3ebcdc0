#pragma once

// The share namespace's plugin. It talks to no provider itself: it makes one service (a
// TGShare) per provider class that its feature list names (service type to class name),
// lists them for scripts, and forwards each action to the service whose type the script
// names, bound to the calling page first. It also shares through the system sheet, and places
// authorization controls that host a provider's login view.
//
// Actions (arguments by position; "type" is a service id, matched ignoring case):
//   getServices: [cb]                      success with every service's description, in order
//   authorize: [cb, type]                  to the service; no service: error 640018
//   forbid: [type]                         to the service; no answer
//   send: [cb, type, message]              to the service; no type or service: error 640018
//   launchMiniProgram:, openCustomerServiceChat: [cb, type, ...]
//                                          to the service; none, or it declines: error -3
//   sendWithSystem: [cb, message]          the system sheet: no message: nothing; not a
//       dictionary: -1 "Parameter error"; no item to share, or a controller (another sheet)
//       shown already: -3 "share error"; the person's share: success 0; cancelled: -2 "user
//       cancelled". Images load before the sheet shows
//       (share_sheet_load.h), so the main loop never waits on them.
//   create: [control id, cb, visible, left, top, width, height]  a control in the page's
//       scroll view, hidden unless visible is true; a second create under the id only sets
//       its visibility
//   load: [control id, type]               the service's login view into the control
//   setVisible: [control id, visible]      visible as text or a number
//
// A service that names no type of its own takes the type it is listed under.
//
// Threading: main thread. Lifetime: services live with the manager; controls are the page's
// objects (the kit's table) and go with it.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/service_providers.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/share/share_sheet_load.h"
#include "services/share/tg_share.h"
#include "services/share/tg_share_control.h"

#include <optional>
#include <string>
#include <vector>

class TGMethod;

class TGShareManager : public TGPlugin {
    OBJC_CLASS(TGShareManager, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGShareManager>&);

    TGShareManager() = default;

    void getServices(Ref<TGMethod> method);
    void authorize(Ref<TGMethod> method);
    void forbid(Ref<TGMethod> method);
    void send(Ref<TGMethod> method);
    void launchMiniProgram(Ref<TGMethod> method);
    void openCustomerServiceChat(Ref<TGMethod> method);
    void sendWithSystem(Ref<TGMethod> method);
    void create(Ref<TGMethod> method);
    void load(Ref<TGMethod> method);
    void setVisible(Ref<TGMethod> method);
    // The system sheet for a message of the runtime's own (the share panel's): its files are
    // named as they stand; nobody is answered.
    void shareRuntimeMessage(foundation::Value const& message);

    // Service type to class name.
    virtual foundation::Value::Dictionary supportShare() const;
    virtual void loadServices();
    void createShareByType(std::string const& type);
    Ref<TGShare> getShareObjectByType(std::optional<std::string> const& type) const;
    std::vector<Ref<TGShare>> const& shareServices() const { return m_shareServices.services(); }
    bool shareLoaded() const { return m_shareLoaded; }

    std::string errorMsgWithCode(std::int64_t code) override;
    void onAppStarted(Ref<foundation::NSDictionary> options) override;
    void onOwnFrameWillClose() override;

protected:
    // Sets up a service just made, listed under `listedAs`: one that names no type takes it.
    void prepareService(std::string const& listedAs, TGShare& service);
    Ref<TGShare> boundService(std::optional<std::string> const& type);
    runtime::ServiceProviders<TGShare>& providers() { return m_shareServices; }

private:
    void forwardOptional(Ref<TGMethod> const& method, bool (TGShare::*action)(Ref<TGMethod>));
    void shareThroughSheet(std::string const& callbackId, foundation::Value const& message, ShareSheetLoad::Author author);
    void presentSheet(std::string const& callbackId, std::vector<Ref<NSObject>> items);
    // Whether the engine's controller presents one already (nothing shows over it).
    bool presentsAlready() const;

    runtime::ServiceProviders<TGShare> m_shareServices { &TGShare::type };
    bool m_shareLoaded { false };
    runtime::ScriptObjects<TGShareControl> m_shareControlServices { *this, &TGShareControl::close };
    std::vector<Ref<ShareSheetLoad>> m_sheetLoads;
};
