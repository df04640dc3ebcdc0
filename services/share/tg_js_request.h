#pragma once

// One pending operation of a share service (an authorization or a send): who hears of its end
// and by which selectors, the script callback it answers, and what it carries. A provider ends
// it with onSuccess: or onFailure:, which send the delegate the stored selector with the
// request and the result ("authorizeSuccess:args:" and the like).
//
// Threading: main thread. The delegate is held weakly.

#include "platform/objc/object.h"

#include <optional>
#include <string>

class TGJSRequest : public NSObject {
    OBJC_CLASS(TGJSRequest, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGJSRequest>&);
    // "reqWithDelegate:onSuccess:onFailure:"; none leaves a selector unset.
    static Ref<TGJSRequest> reqWithDelegate(Ref<NSObject> delegate, std::optional<std::string> onSuccess,
        std::optional<std::string> onFailure);

    TGJSRequest() = default;

    void onSuccess(Ref<NSObject> result);
    void onFailure(Ref<NSObject> error);

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    std::string const& callBackID() const { return m_callBackID; }
    void setCallBackID(std::string id) { m_callBackID = std::move(id); }
    Ref<NSObject> payload() const { return m_payload; }
    void setPayload(Ref<NSObject> payload) { m_payload = std::move(payload); }
    std::string const& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }
    bool sendHasPendingOperation() const { return m_sendHasPendingOperation; }
    void setSendHasPendingOperation(bool pending) { m_sendHasPendingOperation = pending; }
    // The script heard once that this send waits for an authorization.
    bool toldUnauthorized() const { return m_toldUnauthorized; }
    void setToldUnauthorized(bool told) { m_toldUnauthorized = told; }

private:
    void callDelegate(std::optional<std::string> const& selector, Ref<NSObject> const& argument);

    Weak<NSObject> m_delegate;
    std::optional<std::string> m_onSuccessCallback;
    std::optional<std::string> m_onFailureCallback;
    bool m_sendHasPendingOperation { false };
    bool m_toldUnauthorized { false };
    std::string m_callBackID;
    Ref<NSObject> m_payload;
    std::string m_type;
};
