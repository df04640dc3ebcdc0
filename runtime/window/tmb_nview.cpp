/*
 * TMBNView stores the script's options, its owner code, the id of its keeping frame and weak links
 * to the making frame, the plugin and the window stack. Both init methods answer self;
 * removeFormUIStrack detaches the view from the stack that tracks it.
 */
#include "runtime/window/tmb_nview.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TMBNView)

void TMBNView::defineMethods(objc::ClassBuilder<TMBNView>& b)
{
    b.property("belongTo", &TMBNView::belongTo, &TMBNView::setBelongTo);
    b.method("initWithOptions:", &TMBNView::initWithOptions);
    b.property("JSContext", &TMBNView::JSContext, &TMBNView::setJSContext);
    b.property("viewName", &TMBNView::viewName, &TMBNView::setViewName);
    b.property("viewUUID", &TMBNView::viewUUID, &TMBNView::setViewUUID);
    b.property("jsCallbackId", &TMBNView::jsCallbackId, &TMBNView::setJsCallbackId);
    b.property("identity", &TMBNView::identity, &TMBNView::setIdentity);
    b.method("removeFormUIStrack", &TMBNView::removeFormUIStrack);
}

TMBNView::TMBNView() = default;
TMBNView::~TMBNView() = default;

Ref<TMBNView> TMBNView::initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context)
{
    setFrame(frame);
    m_options = std::move(options);
    // The making frame is held weakly; jsContext answers null once it is gone.
    m_context = context;
    return Ref<TMBNView>(this);
}

Ref<TMBNView> TMBNView::initWithOptions(Ref<foundation::NSDictionary> options)
{
    m_options = foundation::unbox(options.get()).asDictionary();
    return Ref<TMBNView>(this);
}

void TMBNView::setTracker(Ref<TMBAppWindowStack> stack) { m_tracker = stack; }

void TMBNView::removeFormUIStrack()
{
    // Tells the stack only if it is still alive, then forgets it; belongTo drops to none only when
    // it was the window stack, so a frame-owned view keeps its owner, and a second call changes
    // nothing.
    if (auto stack = m_tracker.lock())
        stack->removeNView(this);
    m_tracker = nullptr;
    if (m_belongTo == TMBNViewOwnerWindowStack)
        m_belongTo = TMBNViewOwnerNone;
}

void TMBNView::setOptions(foundation::Value::Dictionary options) { m_options = std::move(options); }

Ref<TMBCoreAppFrame> TMBNView::jsContext() const { return m_context.lock(); }
