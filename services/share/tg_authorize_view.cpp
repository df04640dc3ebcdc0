#include "services/share/tg_authorize_view.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(TGAuthorizeView)

void TGAuthorizeView::defineMethods(objc::ClassBuilder<TGAuthorizeView>& b)
{
    b.method("loadAuthPage", &TGAuthorizeView::loadAuthPage);
    b.method("postOnloadedEvt", &TGAuthorizeView::postOnloadedEvt);
    b.method("postOnauthenticatedEvt", &TGAuthorizeView::postOnauthenticatedEvt);
    b.method("postOnErrorEvt:", &TGAuthorizeView::postOnErrorEvt);
    b.property("authViewDeleagte", &TGAuthorizeView::authViewDeleagte, &TGAuthorizeView::setAuthViewDeleagte);
}

void TGAuthorizeView::loadAuthPage() { }

void TGAuthorizeView::postOnloadedEvt()
{
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("onloaded"))
        objc::send(delegate, "onloaded");
}

void TGAuthorizeView::postOnauthenticatedEvt()
{
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("onauthenticated"))
        objc::send(delegate, "onauthenticated");
}

void TGAuthorizeView::postOnErrorEvt(Ref<foundation::NSError> error)
{
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("onerror:"))
        objc::send(delegate, "onerror:", error);
}

objc::Protocol* TGAuthorizeViewDeleagteProtocol()
{
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("TGAuthorizeViewDeleagte", {
            { objc::Sel("onloaded"), "v@:", false, true },
            { objc::Sel("onauthenticated"), "v@:", false, true },
            { objc::Sel("onerror:"), "v@:@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
