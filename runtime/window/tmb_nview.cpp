#include "runtime/window/tmb_nview.h"

#include "platform/objc/class_builder.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TMBNView)

void TMBNView::defineMethods(objc::ClassBuilder<TMBNView>& b)
{
    b.property("belongTo", &TMBNView::belongTo, &TMBNView::setBelongTo);
}

TMBNView::TMBNView() = default;
TMBNView::~TMBNView() = default;

Ref<TMBNView> TMBNView::initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context)
{
    setFrame(frame);
    m_options = std::move(options);
    m_context = context;
    return Ref<TMBNView>(this);
}

void TMBNView::setOptions(foundation::Value::Dictionary options) { m_options = std::move(options); }

Ref<TMBCoreAppFrame> TMBNView::jsContext() const { return m_context.lock(); }
