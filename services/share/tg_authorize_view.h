#pragma once

// The login view a share provider supplies (TGShare getAuthorizeControl) for the authorization
// control a page places. A provider's subclass loads its page in loadAuthPage and reports
// through the three posts, which reach the delegate when it is a TGAuthorizeViewDeleagte:
// onloaded, onauthenticated, onerror (an NSError).
//
// Threading: main thread. The delegate is held weakly.

#include "platform/foundation/ns_error.h"
#include "platform/uikit/ui_view.h"

// What a login view reports; each does nothing unless the delegate takes it.
class TGAuthorizeViewDeleagte {
public:
    virtual ~TGAuthorizeViewDeleagte() = default;
    virtual void onloaded() { }
    virtual void onauthenticated() { }
    virtual void onerror(Ref<foundation::NSError>) { }
};

class TGAuthorizeView : public uikit::UIView {
    OBJC_CLASS(TGAuthorizeView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TGAuthorizeView>&);

    TGAuthorizeView() = default;

    virtual void loadAuthPage();
    void postOnloadedEvt();
    void postOnauthenticatedEvt();
    void postOnErrorEvt(Ref<foundation::NSError> error);

    Ref<NSObject> authViewDeleagte() const { return m_delegate.lock(); }
    void setAuthViewDeleagte(Ref<NSObject> delegate) { m_delegate = delegate; }

private:
    // Calls the live delegate when it is one.
    template<class Report>
    void report(Report const& report) const;

    Weak<NSObject> m_delegate;
};
