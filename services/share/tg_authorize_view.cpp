/*
 * Holds the base behaviour of a provider's login view. Its selectors and delegate property are
 * registered here, and loadAuthPage does nothing until a subclass loads a page. Each post checks
 * that it runs on the main thread and reaches the delegate through report.
 */
#include "services/share/tg_authorize_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGAuthorizeView)

void TGAuthorizeView::defineMethods(objc::ClassBuilder<TGAuthorizeView>& b)
{
    b.method("loadAuthPage", &TGAuthorizeView::loadAuthPage);
    b.method("postOnloadedEvt", &TGAuthorizeView::postOnloadedEvt);
    b.method("postOnauthenticatedEvt", &TGAuthorizeView::postOnauthenticatedEvt);
    b.method("postOnErrorEvt:", &TGAuthorizeView::postOnErrorEvt);
    b.property("authViewDeleagte", &TGAuthorizeView::authViewDeleagte, &TGAuthorizeView::setAuthViewDeleagte);
}

// Empty on purpose: a provider's subclass loads its page here.
void TGAuthorizeView::loadAuthPage() { }

template<class Report>
void TGAuthorizeView::report(Report const& report) const
{
    // A delegate that is gone, or one that is not a TGAuthorizeViewDeleagte, hears nothing, and
    // the post then does nothing.
    auto delegate = m_delegate.lock();
    if (auto* typed = dynamic_cast<TGAuthorizeViewDeleagte*>(delegate.get()))
        report(*typed);
}

void TGAuthorizeView::postOnloadedEvt()
{
    VX_CHECK_MAIN_THREAD();
    report([](TGAuthorizeViewDeleagte& delegate) { delegate.onloaded(); });
}

void TGAuthorizeView::postOnauthenticatedEvt()
{
    VX_CHECK_MAIN_THREAD();
    report([](TGAuthorizeViewDeleagte& delegate) { delegate.onauthenticated(); });
}

void TGAuthorizeView::postOnErrorEvt(Ref<foundation::NSError> error)
{
    VX_CHECK_MAIN_THREAD();
    // Capturing by reference holds because report calls the lambda before returning.
    report([&](TGAuthorizeViewDeleagte& delegate) { delegate.onerror(error); });
}
