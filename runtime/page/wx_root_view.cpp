/*
 * A root view that, after its own base layout, asks the page instance that owns it to lay the page
 * out again.
 */
#include "runtime/page/wx_root_view.h"

#include "runtime/page/qn_kavo_instance.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(WXRootView)

Ref<WXRootView> WXRootView::create(Weak<QNKavoInstance> instance)
{
    auto view = objc::make<WXRootView>();
    view->m_instance = std::move(instance);
    return view;
}

void WXRootView::layoutSubviews()
{
    UIView::layoutSubviews();
    // The instance is held weakly, so once it is gone a layout pass asks nobody.
    if (auto instance = m_instance.lock())
        instance->setNeedsLayout();
}
