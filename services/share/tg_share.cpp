/*
 * Runs the script side of a share service over a provider's hooks. authorize: and send: wrap their
 * work in TGJSRequest objects whose delegate is this service. A provider ends a request with
 * onSuccess: or onFailure:, and those land in authorizeSuccess, authorizeFailure, sendSuccess or
 * sendFailure here. Sends queue in m_sendPeer, and each sendNext schedules a turn after kSendDelay
 * that hands at most one queued send to the provider, or, while unauthenticated, tells one waiting
 * send's script that it is not authorized.
 */
#include "services/share/tg_share.h"

#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_js_request.h"
#include "services/share/tg_share_message.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TGShare)

namespace {

// The provider receives these as the selectors it calls on the request; the request then forwards
// to this service's "…Success:args:" or "…Failure:args:".
constexpr char kRequestSucceeded[] = "onSuccess:";
constexpr char kRequestFailed[] = "onFailure:";

}

void TGShare::defineMethods(objc::ClassBuilder<TGShare>& b)
{
    b.method("authorize:", &TGShare::authorize);
    // The cast picks the TGMethod overload out of the two send overloads.
    b.method("send:", static_cast<void (TGShare::*)(Ref<TGMethod>)>(&TGShare::send));
    b.method("forbid:", &TGShare::forbid);
    b.method("launchMiniProgram:", &TGShare::launchMiniProgram);
    b.method("openCustomerServiceChat:", &TGShare::openCustomerServiceChat);
    b.method("logOut", &TGShare::logOut);
    b.method("getToken", &TGShare::getToken);
    b.method("cancelPrevAuthorize", &TGShare::cancelPrevAuthorize);
    b.method("authorizeWithURL:delegate:onSuccess:onFailure:",
        static_cast<bool (TGShare::*)(std::string, Ref<NSObject>, std::string, std::string)>(&TGShare::authorizeWithURL));
    b.method("send:delegate:onSuccess:onFailure:",
        static_cast<bool (TGShare::*)(Ref<TGShareMessage>, Ref<NSObject>, std::string, std::string)>(&TGShare::send));
    b.method("getAuthorizeControl", &TGShare::getAuthorizeControl);
    b.method("doInit", &TGShare::doInit);
    b.method("authorizeSuccess:args:", &TGShare::authorizeSuccess);
    b.method("authorizeFailure:args:", &TGShare::authorizeFailure);
    b.method("sendSuccess:args:", &TGShare::sendSuccess);
    b.method("sendFailure:args:", &TGShare::sendFailure);
    b.property("authenticated", &TGShare::authenticated, &TGShare::setAuthenticated);
    b.property("nativeClient", &TGShare::nativeClient, &TGShare::setNativeClient);
    b.property("type", &TGShare::type, &TGShare::setType);
    b.property("commonPath", &TGShare::commonPath, &TGShare::setCommonPath);
}

void TGShare::authorize(Ref<TGMethod> method)
{
    auto const callbackId = runtime::CallArguments(*method).callbackId();
    // When already authenticated, the callback hears success at once with JSDict and the provider
    // is not asked.
    if (m_authenticated) {
        toSucessCallback(callbackId, JSDict());
        return;
    }
    authorizeWithURL(std::string(), callbackId);
}

void TGShare::authorizeWithURL(std::string url, std::string callbackId)
{
    // A running authorization is cancelled through the provider and dropped before the new one
    // starts.
    if (m_authorizeReq) {
        cancelPrevAuthorize();
        m_authorizeReq = nullptr;
    }
    auto request = TGJSRequest::reqWithDelegate(Ref<NSObject>(this), "authorizeSuccess:args:", "authorizeFailure:args:");
    request->setCallBackID(std::move(callbackId));
    request->setType(m_type);
    m_authorizeReq = request;
    authorizeWithURL(std::move(url), request, kRequestSucceeded, kRequestFailed);
}

void TGShare::authorizeSuccess(Ref<TGJSRequest> request, Ref<NSObject>)
{
    m_authenticated = true;
    // An empty token from the provider leaves no accessToken in JSDict.
    if (auto token = getToken(); !token.empty())
        m_accessToken = std::move(token);
    else
        m_accessToken.reset();
    if (request && !request->callBackID().empty())
        toSucessCallback(request->callBackID(), JSDict());
    // The current request is cleared only if it is this one. A late answer to a replaced request
    // leaves the newer request in place.
    if (m_authorizeReq == request)
        m_authorizeReq = nullptr;
    // Sends that were queued while unauthenticated can now go.
    sendNext();
}

void TGShare::authorizeFailure(Ref<TGJSRequest> request, Ref<NSObject> error)
{
    m_authenticated = false;
    m_accessToken.reset();
    // An error that is not an NSError reaches the callbacks as null.
    auto const* nsError = dynamic_cast<foundation::NSError const*>(error.get());
    if (request && !request->callBackID().empty())
        toErrorCallback(request->callBackID(), nsError);
    if (m_authorizeReq == request)
        m_authorizeReq = nullptr;
    // The sends that waited for this authorization hear why they will not go; one already
    // handed to the provider answers for itself.
    auto waiting = std::move(m_sendPeer);
    m_sendPeer.clear();
    for (auto& queued : waiting) {
        if (queued->sendHasPendingOperation())
            m_sendPeer.push_back(queued);
        else
            toErrorCallback(queued->callBackID(), nsError);
    }
}

void TGShare::send(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The message comes from the third argument. If no message results, the call ends without any
    // callback.
    auto message = getMsgWithDict(args[2]);
    if (!message)
        return;
    auto request = TGJSRequest::reqWithDelegate(Ref<NSObject>(this), "sendSuccess:args:", "sendFailure:args:");
    request->setCallBackID(args.callbackId());
    request->setPayload(message);
    request->setType(m_type);
    // Sends queue at the back and go out in arrival order.
    m_sendPeer.push_back(request);
    sendNext();
}

Ref<TGShareMessage> TGShare::getMsgWithDict(foundation::Value const& dict) const
{
    return TGShareMessage::withPicturesChosen(dict);
}

void TGShare::sendNext()
{
    runtime::runAfter(this, kSendDelay, [](TGShare& self) { self.sendNextAsync(); });
}

void TGShare::sendNextAsync()
{
    if (m_authenticated) {
        // Only one send goes per turn: it is marked pending so later turns skip it, and its answer
        // schedules the next turn.
        auto next = std::ranges::find_if(m_sendPeer, [](auto const& request) { return !request->sendHasPendingOperation(); });
        if (next == m_sendPeer.end())
            return;
        auto request = *next;
        request->setSendHasPendingOperation(true);
        send(objc::ref_cast<TGShareMessage>(request->payload()), request, kRequestSucceeded, kRequestFailed);
        return;
    }
    // While unauthenticated, a send stays queued and its script hears the not-authorized error
    // once. For example, two sends queued before login give two turns, one error each; after
    // authorizeSuccess both go in order.
    auto waiting = std::ranges::find_if(m_sendPeer, [](auto const& request) {
        return !request->sendHasPendingOperation() && !request->toldUnauthorized();
    });
    if (waiting == m_sendPeer.end())
        return;
    (*waiting)->setToldUnauthorized(true);
    toErrorCallback((*waiting)->callBackID(), kShareErrorNotAuthorized, errorMsgWithCode(kShareErrorNotAuthorized), true);
}

void TGShare::sendSuccess(Ref<TGJSRequest> request, Ref<NSObject>)
{
    // Success tells the script 0.
    if (request)
        toSucessCallback(request->callBackID(), std::int64_t { 0 });
    // The request is removed by identity; a null request removes nothing.
    removeSend(request.get());
    sendNext();
}

void TGShare::sendFailure(Ref<TGJSRequest> request, Ref<NSObject> error)
{
    if (request)
        toErrorCallback(request->callBackID(), dynamic_cast<foundation::NSError const*>(error.get()));
    removeSend(request.get());
    sendNext();
}

void TGShare::removeSend(TGJSRequest const* request)
{
    std::erase_if(m_sendPeer, [request](auto const& queued) { return queued.get() == request; });
}

void TGShare::forbid(Ref<TGMethod>)
{
    // Queued sends stay in m_sendPeer, and later turns report them as unauthorized.
    m_accessToken.reset();
    m_authenticated = false;
    logOut();
}

foundation::Value::Dictionary TGShare::JSDict() const
{
    // The script-facing state: the flags, the token and note when present, and the service type as
    // the id.
    foundation::Value::Dictionary description {
        { "authenticated", m_authenticated },
        { "nativeClient", m_nativeClient },
    };
    if (m_accessToken)
        description.set("accessToken", *m_accessToken);
    if (m_note)
        description.set(std::string(g_tmb_string_description), *m_note);
    description.set(std::string(g_tmb_string_id), m_type);
    return description;
}

std::string TGShare::errorMsgWithCode(std::int64_t code)
{
    // Three share-specific codes get their own localized text; every other code falls back to the
    // plugin's text.
    switch (code) {
    case kShareErrorUserCancelled:
        return QNLocalizable::devLocalizedStringForKey("User canceled sharing");
    case kShareErrorRepeatedVerification:
        return QNLocalizable::devLocalizedStringForKey("Repeated verification request");
    case kShareErrorNoUser:
        return QNLocalizable::devLocalizedStringForKey("User does not exist");
    default:
        return TGPlugin::errorMsgWithCode(code);
    }
}

// The provider hooks: in this base class they do nothing and report false, an empty token or no
// view, until a provider overrides them.
bool TGShare::launchMiniProgram(Ref<TGMethod>) { return false; }
bool TGShare::openCustomerServiceChat(Ref<TGMethod>) { return false; }
bool TGShare::logOut() { return true; }
std::string TGShare::getToken() { return {}; }
bool TGShare::cancelPrevAuthorize() { return false; }
bool TGShare::authorizeWithURL(std::string, Ref<NSObject>, std::string, std::string) { return false; }
bool TGShare::send(Ref<TGShareMessage>, Ref<NSObject>, std::string, std::string) { return false; }
Ref<TGAuthorizeView> TGShare::getAuthorizeControl() { return nullptr; }
void TGShare::doInit() { }
