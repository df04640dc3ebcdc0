/*
 * Builds one pending share request and forwards its end to the delegate. reqWithDelegate stores
 * the delegate weakly together with the two selector names. onSuccess: and onFailure: each send
 * the stored selector with the request itself and the result, so that the delegate can tell which
 * request ended.
 */
#include "services/share/tg_js_request.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(TGJSRequest)

void TGJSRequest::defineMethods(objc::ClassBuilder<TGJSRequest>& b)
{
    b.method("onSuccess:", &TGJSRequest::onSuccess);
    b.method("onFailure:", &TGJSRequest::onFailure);
    b.property("callBackID", &TGJSRequest::callBackID, &TGJSRequest::setCallBackID);
    b.property("payload", &TGJSRequest::payload, &TGJSRequest::setPayload);
    b.property("type", &TGJSRequest::type, &TGJSRequest::setType);
}

Ref<TGJSRequest> TGJSRequest::reqWithDelegate(Ref<NSObject> delegate, std::optional<std::string> onSuccess,
    std::optional<std::string> onFailure)
{
    auto request = objc::make<TGJSRequest>();
    request->m_delegate = delegate;
    request->m_onSuccessCallback = std::move(onSuccess);
    request->m_onFailureCallback = std::move(onFailure);
    return request;
}

// A request that ends twice sends twice; nothing here marks it finished.
void TGJSRequest::onSuccess(Ref<NSObject> result) { callDelegate(m_onSuccessCallback, result); }

void TGJSRequest::onFailure(Ref<NSObject> error) { callDelegate(m_onFailureCallback, error); }

void TGJSRequest::callDelegate(std::optional<std::string> const& selector, Ref<NSObject> const& argument)
{
    auto delegate = m_delegate.lock();
    // An unset selector, a delegate that has gone away, or one that does not answer the selector
    // ends the call silently.
    if (!selector || !delegate || !delegate->respondsToSelector(objc::Sel(*selector)))
        return;
    // The strong reference keeps the request alive while the delegate runs, since TGShare may drop
    // its own reference there (by clearing m_authorizeReq or erasing a send).
    Ref<TGJSRequest> self(this);
    objc::send(delegate, objc::Sel(*selector), self, argument);
}
