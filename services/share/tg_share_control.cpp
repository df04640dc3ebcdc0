/*
 * Implements the authorization control. It hosts at most one provider login view, kept filling its
 * bounds, and acts as that view's delegate. It turns the view's load, authentication and error
 * reports into keep-callback answers through the service set by setBridge. The service is held
 * weakly, so reports that arrive after it is gone are dropped without an answer.
 */
#include "services/share/tg_share_control.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_share.h"

OBJC_DEFINE_CLASS(TGShareControl)

void TGShareControl::defineMethods(objc::ClassBuilder<TGShareControl>& b)
{
    b.method("setAuthorizeView:", &TGShareControl::setAuthorizeView);
}

Ref<TGShareControl> TGShareControl::create(CGRect frame, std::string callBackID)
{
    auto control = objc::make<TGShareControl>();
    control->setFrame(frame);
    control->m_callBackID = std::move(callBackID);
    return control;
}

void TGShareControl::setAuthorizeView(Ref<TGAuthorizeView> view)
{
    // The previous view is detached first, so once replaced it can no longer report into this
    // control; a null view just leaves the control empty.
    closeAuthView();
    m_authView = view;
    if (!view)
        return;
    view->setAuthViewDeleagte(Ref<NSObject>(this));
    view->setFrame(bounds());
    addSubview(view);
    view->loadAuthPage();
}

void TGShareControl::closeAuthView()
{
    if (!m_authView)
        return;
    auto previous = std::move(m_authView);
    m_authView = nullptr;
    // The view leaves the hierarchy and then its delegate is cleared, so a detached view's reports
    // reach nothing.
    previous->removeFromSuperview();
    previous->setAuthViewDeleagte(nullptr);
}

void TGShareControl::setBridge(Ref<TGShare> bridge) { m_bridge = bridge; }

Ref<TGShare> TGShareControl::bridge() const { return m_bridge.lock(); }

void TGShareControl::onloaded()
{
    if (auto service = bridge())
        service->toSucessCallback(m_callBackID, foundation::Value::Dictionary { { "evt", "load" } }, true);
}

void TGShareControl::onauthenticated()
{
    auto service = bridge();
    if (!service)
        return;
    service->setAuthenticated(true);
    foundation::Value::Dictionary event { { "evt", "auth" } };
    if (!m_engineType.empty()) {
        event.set("type", m_engineType);
        // Always true here, as the flag is set just above.
        event.set("authenticated", service->authenticated());
        if (service->accessToken())
            event.set("accessToken", *service->accessToken());
    }
    service->toSucessCallback(m_callBackID, event, true);
}

void TGShareControl::onerror(Ref<foundation::NSError> error)
{
    auto service = bridge();
    if (!service)
        return;
    service->setAuthenticated(false);
    service->setAccessToken(std::nullopt);
    // A null error answers with code 0 and an empty description.
    service->toErrorCallback(m_callBackID, error ? error->code() : 0, error ? error->localizedDescription() : std::string(), true);
}

void TGShareControl::close()
{
    closeAuthView();
    removeFromSuperview();
}

void TGShareControl::layoutSubviews()
{
    if (m_authView)
        m_authView->setFrame(bounds());
}
