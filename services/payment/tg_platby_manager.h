#pragma once

// The payment namespace's plugin. It pays through no provider itself: it makes one channel (a
// TGPlatby) per class its feature list names under "Payment", lists them for scripts, and
// forwards each action to the channel whose id the script names (matched ignoring case).
//
// Actions (arguments by position; "id" is a channel id, and one that is not text finds none):
//   getChannels: [cb]                        makes the channels once; success with their JSDicts
//   request: [id, order, cb]                 bound, to the channel; none: -3 to cb
//   requestOrder:, addRequestListener: [id, cb]   bound, to the channel; none: -3
//   removeRequestListener: [id]              bound, to the channel; no answer
//   restoreComplateRequest:, finishTransactionRequest: [id]   to the channel unbound; no answer
//   installService: [id]                     to the channel; no answer
//   appStoreReceipt: [id] (sync)             the channel's receipt; undefined without one
// Channels exist only after the first getChannels:.
//
// Threading: main thread. Lifetime: channels live with the manager.

#include "platform/foundation/value.h"
#include "runtime/plugin/service_providers.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/payment/tg_platby.h"

#include <optional>
#include <string>
#include <vector>

class TGMethod;

class TGPlatbyManager : public TGPlugin {
    OBJC_CLASS(TGPlatbyManager, TGPlugin)
public:
    static constexpr char kFeatureName[] = "Payment";

    static void defineMethods(objc::ClassBuilder<TGPlatbyManager>&);

    TGPlatbyManager() = default;

    void getChannels(Ref<TGMethod> method);
    void request(Ref<TGMethod> method);
    void requestOrder(Ref<TGMethod> method);
    void addRequestListener(Ref<TGMethod> method);
    void removeRequestListener(Ref<TGMethod> method);
    void restoreComplateRequest(Ref<TGMethod> method);
    void finishTransactionRequest(Ref<TGMethod> method);
    void installService(Ref<TGMethod> method);
    Ref<foundation::NSData> appStoreReceipt(Ref<TGMethod> method);

    void loadServices();
    foundation::Value::Dictionary supportShare() const;
    Ref<TGPlatby> getShareObjectByType(std::optional<std::string> const& type) const;
    // Null before the first getChannels:.
    std::vector<Ref<TGPlatby>> const* payServices() const { return m_loaded ? &m_payServices.services() : nullptr; }

    void onOwnFrameWillClose() override;

private:
    Ref<TGPlatby> boundChannel(std::optional<std::string> const& id);

    bool m_loaded { false };
    runtime::ServiceProviders<TGPlatby> m_payServices { &TGPlatby::type };
};
