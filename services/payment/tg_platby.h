#pragma once

// The frame of a payment channel: every channel class is a TGPlatby subclass that fills in the
// operations it supports; the payment plugin (TGPlatbyManager) makes the channels its feature
// list names, binds each to the calling page and forwards the script's action with the whole
// call. The frame's operations do nothing, and appStoreReceipt answers nothing.
//
// Threading: main thread. Lifetime: the manager owns its channels.

#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"

#include <optional>
#include <string>

class TGMethod;

class TGPlatby : public TGPlugin {
    OBJC_CLASS(TGPlatby, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGPlatby>&);

    TGPlatby() = default;

    // The channel's own set-up, once its manager gave it its app and frame (the channel's
    // "init" values); the frame's makes the channel ready.
    virtual void doInit();

    // The id scripts use, matched ignoring case.
    std::string const& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }
    // The channel's name for people; it stands for the object's description too.
    std::string description() const override { return m_description; }
    void setDescription(std::string description) { m_description = std::move(description); }
    bool serviceReady() const { return m_serviceReady; }
    void setServiceReady(bool ready) { m_serviceReady = ready; }

    // {"description", "id", "serviceReady"}.
    foundation::Value JSDict() const;

    virtual void request(Ref<TGMethod> method);
    virtual void requestOrder(Ref<TGMethod> method);
    virtual void addRequestListener(Ref<TGMethod> method);
    virtual void removeRequestListener(Ref<TGMethod> method);
    virtual void restoreComplateRequest(Ref<TGMethod> method);
    virtual void finishTransactionRequest(Ref<TGMethod> method);
    virtual void installService();
    virtual std::optional<std::string> appStoreReceipt();

private:
    std::string m_type;
    std::string m_description;
    bool m_serviceReady { true };
};
