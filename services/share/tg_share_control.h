#pragma once

// The authorization control a page places (share "create:"): a view in the page's scroll view
// that hosts a provider's login view (share "load:") and reports its events to the control's
// callback, each with keep-callback, through the service it was loaded with:
//   loaded         {"evt": "load"}
//   authenticated  the service counts as authenticated; {"evt": "auth", "type": the service
//                  type, "authenticated": its flag, "accessToken": its token}, the entries
//                  stopping at the first missing value (no type: only "evt"; no token: no
//                  "accessToken")
//   error          the service is no longer authenticated and forgets its token; the error's
//                  code and description with keep-callback
//
// Threading: main thread. The service, frame and app are held weakly.

#include "platform/foundation/ns_error.h"
#include "platform/uikit/ui_view.h"
#include "services/share/tg_authorize_view.h"

#include <string>

class TGShare;

class TGShareControl : public uikit::UIView, public TGAuthorizeViewDeleagte {
    OBJC_CLASS(TGShareControl, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TGShareControl>&);
    static Ref<TGShareControl> create(CGRect frame, std::string callBackID);

    TGShareControl() = default;

    // Closes the previous view, keeps this one as its delegate's view, fills the control with
    // it and loads its page.
    void setAuthorizeView(Ref<TGAuthorizeView> view);
    Ref<TGAuthorizeView> authView() const { return m_authView; }
    void setBridge(Ref<TGShare> bridge);
    Ref<TGShare> bridge() const;
    std::string const& engineType() const { return m_engineType; }
    void setEngineType(std::string type) { m_engineType = std::move(type); }
    std::string const& callBackID() const { return m_callBackID; }

    // Its login view's reports.
    void onloaded() override;
    void onauthenticated() override;
    void onerror(Ref<foundation::NSError> error) override;

    // Takes the control out of its page and lets its view go.
    void close();

    void layoutSubviews() override;

private:
    void closeAuthView();

    Ref<TGAuthorizeView> m_authView;
    std::string m_callBackID;
    std::string m_engineType;
    Weak<TGShare> m_bridge;
};
