#pragma once

// The frame of a share provider's service: every provider class is a TGShare subclass that
// fills in the provider's part (the protocol below) while the frame keeps the authorization
// and send queues, answers the script and knows the error texts. The share plugin
// (TGShareManager) makes the services its feature list names and binds each to the calling
// page before forwarding an action, so a service answers into that page.
//
// Script actions (forwarded by the manager):
//   authorize: [callback id]   authenticated: success with the description at once; else an
//       authorization starts (a previous one is cancelled and dropped).
//   send: [callback id, type, message]   the message (not a dictionary: nothing, no answer) is
//       queued; each send runs the queue 0.1 s after its own call, and a run starts at most
//       one send. While the service is not authenticated a queued send hears 64003 once, with
//       keep-callback, and stays queued: a later authorization sends it (its final answer
//       comes then), a failed one answers it with the authorization's error and drops it.
//   forbid: []   forgets the token and the authentication, then logOut.
//
// What a provider overrides (the frame's own answers in brackets): logOut [YES], getToken
// [none], cancelPrevAuthorize [NO], authorizeWithURL:delegate:onSuccess:onFailure: [NO],
// send:delegate:onSuccess:onFailure: [NO], getAuthorizeControl [none], doInit [nothing],
// launchMiniProgram: and openCustomerServiceChat: [NO]. A provider ends an authorization or a
// send by sending its request (the delegate argument) the success or failure selector given
// with it ("onSuccess:", "onFailure:"), with its result or an NSError.
//
// Description for scripts (JSDict): "authenticated", "nativeClient", "accessToken" (when
// set), "description" (the note, when set), "id" (the type).
//
// Error codes: 64001 "User canceled sharing", 640014 "Repeated verification request", 640016
// "User does not exist"; 64003 and the rest are the base class's.
//
// Threading: main thread. Lifetime: the manager owns its services; queued runs hold the
// service weakly.

#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_js_request.h"
#include "services/share/tg_share_message.h"

#include <optional>
#include <string>
#include <vector>

class TGMethod;

class TGShare : public TGPlugin {
    OBJC_CLASS(TGShare, TGPlugin)
public:
    enum : std::int64_t {
        kShareErrorUserCancelled = 64001,
        kShareErrorNotAuthorized = 64003,
        kShareErrorRepeatedVerification = 640014,
        kShareErrorNoUser = 640016,
        kShareErrorNoService = 640018,
    };
    static constexpr double kSendDelay = 0.1;

    static void defineMethods(objc::ClassBuilder<TGShare>&);

    TGShare() = default;

    // Script actions.
    void authorize(Ref<TGMethod> method);
    void send(Ref<TGMethod> method);
    void forbid(Ref<TGMethod> method);
    virtual bool launchMiniProgram(Ref<TGMethod> method);
    virtual bool openCustomerServiceChat(Ref<TGMethod> method);

    // The provider's part.
    virtual bool logOut();
    // Empty for none.
    virtual std::string getToken();
    virtual bool cancelPrevAuthorize();
    // An empty URL: the provider's own.
    virtual bool authorizeWithURL(std::string url, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure);
    virtual bool send(Ref<TGShareMessage> message, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure);
    virtual Ref<TGAuthorizeView> getAuthorizeControl();
    virtual void doInit();

    // "authorizeWithURL:withCallBack:".
    void authorizeWithURL(std::string url, std::string callbackId);
    // "getMsgWithDict:": the message with its picture and thumb to send chosen; null for a
    // value that is not a dictionary.
    Ref<TGShareMessage> getMsgWithDict(foundation::Value const& dict) const;
    foundation::Value::Dictionary JSDict() const;

    // Where requests end (their delegate selectors).
    void authorizeSuccess(Ref<TGJSRequest> request, Ref<NSObject> args);
    void authorizeFailure(Ref<TGJSRequest> request, Ref<NSObject> error);
    void sendSuccess(Ref<TGJSRequest> request, Ref<NSObject> args);
    void sendFailure(Ref<TGJSRequest> request, Ref<NSObject> error);

    std::string errorMsgWithCode(std::int64_t code) override;

    bool authenticated() const { return m_authenticated; }
    void setAuthenticated(bool authenticated) { m_authenticated = authenticated; }
    bool nativeClient() const { return m_nativeClient; }
    void setNativeClient(bool nativeClient) { m_nativeClient = nativeClient; }
    // The id scripts name the service by, matched ignoring case.
    std::string const& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }
    std::optional<std::string> const& accessToken() const { return m_accessToken; }
    void setAccessToken(std::optional<std::string> token) { m_accessToken = std::move(token); }
    std::optional<std::string> const& note() const { return m_note; }
    void setNote(std::optional<std::string> note) { m_note = std::move(note); }
    // A folder for the service's files (set by the share panel's manager).
    std::string const& commonPath() const { return m_commonPath; }
    void setCommonPath(std::string path) { m_commonPath = std::move(path); }

    // Test face: the sends queued and not yet answered.
    std::size_t queuedSends() const { return m_sendPeer.size(); }

private:
    void sendNext();
    void sendNextAsync();
    void removeSend(TGJSRequest const* request);

    Ref<TGJSRequest> m_authorizeReq;
    std::vector<Ref<TGJSRequest>> m_sendPeer;
    bool m_authenticated { false };
    bool m_nativeClient { false };
    std::string m_type;
    std::optional<std::string> m_accessToken { "" };
    std::optional<std::string> m_note { "" };
    std::string m_commonPath;
};
