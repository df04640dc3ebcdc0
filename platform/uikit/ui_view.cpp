/*
 * Implements view geometry on top of the layer, the subview tree with its move hooks, coordinate
 * conversion by affine maps, hit testing, safe-area overlap and a coalesced layout pass. Frame
 * changes go through setBounds, so a change of size autoresizes the subviews and marks layout.
 * Tree changes funnel into insertSubviewAt and detachFromSuperview, which send the will/did hooks
 * by dynamic send in a fixed order. Conversions pass through the root's coordinates: a view's
 * toAncestor(nullptr) maps up to the root, and the inverse of the target's map brings the point
 * back down.
 */
#include "platform/uikit/ui_view.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_gesture_recognizer.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>

namespace uikit {

namespace {

// Example: bounds (10, 0, 100, 50) give (60, 25). toSuperview maps this point onto the view's
// center.
CGPoint boundsCenter(CGRect bounds)
{
    return { CGRectGetMidX(bounds), CGRectGetMidY(bounds) };
}

// Sends a hook to a view and all its descendants, parents first.
void sendToTree(UIView* view, objc::Sel sel, Ref<UIWindow> const& window)
{
    // Holds the view alive while its hooks run, since the caller passes only a raw pointer.
    Ref<UIView> keep(view);
    // One argument means the willMoveToWindow: form, which takes the window; didMoveToWindow takes
    // none and ignores `window`.
    if (sel.argumentCount() == 1)
        objc::send(view, sel, window);
    else
        objc::send(view, sel);
    // Walks a copy of the list, so a hook that adds or removes subviews cannot invalidate the
    // loop.
    for (auto const& subview : std::vector(view->subviews()))
        sendToTree(subview.get(), sel, window);
}

// Splits a change of the superview's size evenly among the flexible parts of one axis. Example:
// width grows by 30 with a flexible left margin and a flexible width: parts is 2, share is 15, so
// the origin moves 15 and the width grows 15. A flexible trailing margin counts as a part but
// moves nothing, so its share simply stays outside the view.
void shareDelta(CGFloat delta, bool flexibleLead, bool flexibleSize, bool flexibleTrail, CGFloat& origin, CGFloat& size)
{
    int const parts = int(flexibleLead) + int(flexibleSize) + int(flexibleTrail);
    if (parts == 0)
        return;
    CGFloat const share = delta / parts;
    if (flexibleLead)
        origin += share;
    if (flexibleSize)
        size = std::max<CGFloat>(0, size + share);
}

}

OBJC_DEFINE_CLASS(UIView)

void UIView::defineMethods(objc::ClassBuilder<UIView>& b)
{
    // Selectors are bound to the members so that dynamic sends, including the hooks this file
    // sends, reach the member functions and their overrides.
    b.method("initWithFrame:", &UIView::initWithFrame);
    b.property("frame", &UIView::frame, &UIView::setFrame);
    b.property("bounds", &UIView::bounds, &UIView::setBounds);
    b.property("center", &UIView::center, &UIView::setCenter);
    b.property("transform", &UIView::transform, &UIView::setTransform);
    b.property("autoresizingMask", &UIView::autoresizingMask, &UIView::setAutoresizingMask);
    b.method("isHidden", &UIView::isHidden);
    b.method("setHidden:", &UIView::setHidden);
    b.property("alpha", &UIView::alpha, &UIView::setAlpha);
    b.property("opaque", &UIView::isOpaque, &UIView::setOpaque);
    b.property("backgroundColor", &UIView::backgroundColor, &UIView::setBackgroundColor);
    b.property("clipsToBounds", &UIView::clipsToBounds, &UIView::setClipsToBounds);
    b.property("contentMode", &UIView::contentMode, &UIView::setContentMode);
    b.method("layer", &UIView::layer);
    b.property("tag", &UIView::tag, &UIView::setTag);
    b.method("isUserInteractionEnabled", &UIView::isUserInteractionEnabled);
    b.method("setUserInteractionEnabled:", &UIView::setUserInteractionEnabled);

    b.method("superview", &UIView::superview);
    // Registered as a raw entry with the encoding "@@:" (answers an object, takes self and a
    // selector), so a dynamic send gets an object array rather than the std::vector.
    b.method("subviews", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIView, &UIView::subviews>));
    b.method("window", &UIView::window);
    b.method("addSubview:", &UIView::addSubview);
    b.method("insertSubview:atIndex:", &UIView::insertSubviewAtIndex);
    b.method("insertSubview:aboveSubview:", &UIView::insertSubviewAboveSubview);
    b.method("insertSubview:belowSubview:", &UIView::insertSubviewBelowSubview);
    b.method("removeFromSuperview", &UIView::removeFromSuperview);
    b.method("addGestureRecognizer:", &UIView::addGestureRecognizer);
    b.method("removeGestureRecognizer:", &UIView::removeGestureRecognizer);
    b.method("bringSubviewToFront:", &UIView::bringSubviewToFront);
    b.method("sendSubviewToBack:", &UIView::sendSubviewToBack);
    b.method("isDescendantOfView:", &UIView::isDescendantOfView);
    b.method("viewWithTag:", &UIView::viewWithTag);
    b.method("willMoveToSuperview:", &UIView::willMoveToSuperview);
    b.method("didMoveToSuperview", &UIView::didMoveToSuperview);
    b.method("willMoveToWindow:", &UIView::willMoveToWindow);
    b.method("didMoveToWindow", &UIView::didMoveToWindow);
    b.method("didAddSubview:", &UIView::didAddSubview);
    b.method("willRemoveSubview:", &UIView::willRemoveSubview);

    b.method("convertPoint:toView:", &UIView::convertPointToView);
    b.method("convertPoint:fromView:", &UIView::convertPointFromView);
    b.method("convertRect:toView:", &UIView::convertRectToView);
    b.method("convertRect:fromView:", &UIView::convertRectFromView);
    b.method("pointInside:withEvent:", &UIView::pointInside);
    b.method("accessibilityLabel", &UIView::accessibilityLabel);
    b.method("setAccessibilityLabel:", &UIView::setAccessibilityLabel);
    b.method("hitTest:withEvent:", &UIView::hitTest);
    b.method("safeAreaInsets", &UIView::safeAreaInsets);
    b.method("endEditing:", &UIView::endEditing);

    b.method("setNeedsLayout", &UIView::setNeedsLayout);
    b.method("layoutIfNeeded", &UIView::layoutIfNeeded);
    b.method("layoutSubviews", &UIView::layoutSubviews);
    b.method("sizeThatFits:", &UIView::sizeThatFits);
    b.method("sizeToFit", &UIView::sizeToFit);
    b.method("setNeedsDisplay", &UIView::setNeedsDisplay);
    b.method("drawRect:", &UIView::drawRect);

    b.classMethod("animateWithDuration:animations:", &UIView::animateWithDuration);
    b.classMethod("animateWithDuration:animations:completion:", &UIView::animateWithDurationCompletion);
    b.classMethod("animateWithDuration:delay:options:animations:completion:", &UIView::animateWithDurationDelayOptions);
    b.classMethod("performWithoutAnimation:", &UIView::performWithoutAnimation);
}

// Links the layer back to its view before anything else touches the geometry.
UIView::UIView() { m_layer->setView(this); }

// Delegates to the default constructor, so the layer link exists before setFrame runs.
UIView::UIView(CGRect frame) : UIView()
{
    setFrame(frame);
}

UIView::~UIView() = default;

// Answers this same object, so an alloc / initWithFrame: chain keeps the view it allocated.
Ref<UIView> UIView::initWithFrame(CGRect frame)
{
    setFrame(frame);
    return Ref<UIView>(this);
}

CGRect UIView::frame() const { return m_layer->frame(); }

void UIView::setFrame(CGRect frame)
{
    // The old frame is read only inside an animation block, where the trace needs the before and
    // after pair.
    CGRect const old = isInsideAnimationBlock() ? this->frame() : CGRect {};
    // The frame is derived: the position is the frame's midpoint and the bounds size is its size,
    // with the bounds origin kept. Example: frame (10, 20, 100, 50) gives position (60, 45) and a
    // bounds size of 100 × 50.
    m_layer->setPosition({ CGRectGetMidX(frame), CGRectGetMidY(frame) });
    // Goes through setBounds, so a change of size autoresizes the subviews and marks layout.
    setBounds({ bounds().origin, frame.size });
    if (isInsideAnimationBlock())
        ViewAnimationTrace::noteFrameChange(this, old, this->frame());
}

void UIView::setBounds(CGRect bounds)
{
    // The old size is captured before the layer changes. Only a size change, not an origin change,
    // reaches boundsSizeChanged.
    CGSize const oldSize = this->bounds().size;
    m_layer->setBounds(bounds);
    if (oldSize != bounds.size)
        boundsSizeChanged(oldSize);
}

void UIView::setCenter(CGPoint center) { m_layer->setPosition(center); }

void UIView::setTransform(CGAffineTransform transform) { m_layer->setAffineTransform(transform); }

void UIView::setHidden(bool hidden) { m_layer->setHidden(hidden); }

void UIView::setAlpha(CGFloat alpha)
{
    CGFloat const old = this->alpha();
    m_layer->setOpacity(alpha);
    // Compares against the value read back from the layer, so a set that leaves the opacity as it
    // was records no change.
    if (isInsideAnimationBlock() && old != this->alpha())
        ViewAnimationTrace::noteAlphaChange(this, old, this->alpha());
}

void UIView::setBackgroundColor(Ref<UIColor> color)
{
    m_layer->setBackgroundColor(std::move(color));
    // The background is part of what drawRect: output covers, so the view is marked for redrawing.
    setNeedsDisplay();
}

void UIView::setContentMode(NSInteger mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

void UIView::boundsSizeChanged(CGSize oldSize)
{
    // Only direct subviews autoresize here; their own setFrame: calls carry the change further
    // down when their size changes.
    for (auto const& subview : m_subviews)
        subview->autoresize(oldSize, bounds().size);
    setNeedsLayout();
    setNeedsDisplay();
}

void UIView::autoresize(CGSize oldSuperSize, CGSize newSuperSize)
{
    NSUInteger const m = m_autoresizingMask;
    // Views with no mask, or with a non-identity transform, keep their frame.
    if (m == UIViewAutoresizingNone || transform() != CGAffineTransformIdentity)
        return;
    CGRect f = frame();
    shareDelta(newSuperSize.width - oldSuperSize.width, m & UIViewAutoresizingFlexibleLeftMargin,
        m & UIViewAutoresizingFlexibleWidth, m & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width);
    shareDelta(newSuperSize.height - oldSuperSize.height, m & UIViewAutoresizingFlexibleTopMargin,
        m & UIViewAutoresizingFlexibleHeight, m & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height);
    // Example: the superview grows from 300 to 320 wide and the mask is FlexibleWidth |
    // FlexibleRightMargin. parts is 2 and share is 10, so the width grows 10 and the origin stays.
    // The dynamic send reaches overrides of setFrame:.
    objc::send(this, "setFrame:", f);
}

// Hierarchy.

Ref<UIWindow> UIView::window() const
{
    // Recurses up the tree. A root answers null unless it is a subclass that overrides window(),
    // which is how a window answers itself.
    auto parent = superview();
    return parent ? parent->window() : nullptr;
}

void UIView::addSubview(Ref<UIView> view)
{
    insertSubviewAt(std::move(view), m_subviews.size());
}

void UIView::insertSubviewAtIndex(Ref<UIView> view, NSInteger index)
{
    // A negative index clamps to 0; an index past the end is clamped in insertSubviewAt.
    insertSubviewAt(std::move(view), static_cast<std::size_t>(std::max<NSInteger>(0, index)));
}

void UIView::insertSubviewAboveSubview(Ref<UIView> view, Ref<UIView> sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    if (it == m_subviews.end() || view == sibling)
        return;
    std::size_t index = static_cast<std::size_t>(it - m_subviews.begin()) + 1;
    // Moving a view from below the sibling shifts the sibling down one place.
    auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
    // Example: [A, V, B, S], with V inserted above S. S is at 3, so index is 4; V sits at 1, below
    // S, so index becomes 3. After V is erased the list is [A, B, S], and inserting at 3 gives [A,
    // B, S, V].
    if (current != m_subviews.end() && current < it)
        --index;
    insertSubviewAt(std::move(view), index);
}

void UIView::insertSubviewBelowSubview(Ref<UIView> view, Ref<UIView> sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    if (it == m_subviews.end() || view == sibling)
        return;
    std::size_t index = static_cast<std::size_t>(it - m_subviews.begin());
    auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
    // Example: [V, A, S], with V inserted below S. S is at 2, and V sits at 0, so index becomes 1.
    // After V is erased the list is [A, S], and inserting at 1 gives [A, V, S].
    if (current != m_subviews.end() && current < it)
        --index;
    insertSubviewAt(std::move(view), index);
}

void UIView::bringSubviewToFront(Ref<UIView> view)
{
    // A view that is not this view's subview is ignored.
    if (view && view->superview().get() == this)
        insertSubviewAt(std::move(view), m_subviews.size());
}

void UIView::sendSubviewToBack(Ref<UIView> view)
{
    if (view && view->superview().get() == this)
        insertSubviewAt(std::move(view), 0);
}

// `index` counts positions among the subviews other than `view`.
void UIView::insertSubviewAt(Ref<UIView> view, std::size_t index)
{
    // Rejects null, this view itself, and any ancestor of this view, since adding one would close
    // a cycle in the tree.
    if (!view || view.get() == this || isDescendantOfView(view))
        return;
    // A view that is already a subview is only reordered, and no hooks are sent.
    if (view->superview().get() == this) {
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), view));
        m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
        return;
    }
    // Both windows are read before detaching. The window hooks go out only when the window
    // changes, so a move between two views in the same window sends only the superview hooks.
    Ref<UIWindow> const oldWindow = view->window();
    Ref<UIWindow> const newWindow = window();
    // Hook order: willMoveToSuperview:, willMoveToWindow: down the tree, willRemoveSubview: to the
    // old parent while detaching, the insert, then didMoveToWindow down the tree,
    // didMoveToSuperview and didAddSubview:.
    objc::send(view, "willMoveToSuperview:", Ref<UIView>(this));
    if (oldWindow != newWindow)
        sendToTree(view.get(), "willMoveToWindow:", newWindow);
    view->detachFromSuperview();
    m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
    // The superview is set before the did-hooks, so they see the new parent and window.
    view->m_superview = Weak<UIView>(this);
    if (oldWindow != newWindow)
        sendToTree(view.get(), "didMoveToWindow", nullptr);
    objc::send(view, "didMoveToSuperview");
    objc::send(this, "didAddSubview:", view);
    // The moved view lays out on the next pass, under its new superview's bounds.
    view->setNeedsLayout();
}

void UIView::addGestureRecognizer(Ref<UIGestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // Re-adding a recognizer to the view that already holds it does nothing. Otherwise its old
    // view lets go of it first, so only one view holds it.
    if (auto old = recognizer->view()) {
        if (old.get() == this)
            return;
        old->removeGestureRecognizer(recognizer);
    }
    m_gestureRecognizers.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(Ref<UIGestureRecognizer> recognizer)
{
    auto it = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (it == m_gestureRecognizers.end())
        return;
    // A strong copy taken before the erase keeps the recognizer alive for setView.
    Ref<UIGestureRecognizer> keep = *it;
    m_gestureRecognizers.erase(it);
    keep->setView(nullptr);
}

void UIView::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // Detaching drops the parent's strong reference, which may be the last one, so this keeps the
    // view alive through the hooks.
    Ref<UIView> keep(this);
    Ref<UIWindow> const oldWindow = window();
    // A null superview tells the hooks that the view is being removed. The new window is always
    // null, so the window hooks go out only when there was an old window.
    objc::send(this, "willMoveToSuperview:", Ref<UIView>());
    if (oldWindow)
        sendToTree(this, "willMoveToWindow:", nullptr);
    detachFromSuperview();
    if (oldWindow)
        sendToTree(this, "didMoveToWindow", nullptr);
    objc::send(this, "didMoveToSuperview");
}

void UIView::detachFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // The parent is told while the view is still in its list; the erase removes every entry equal
    // to this view.
    objc::send(parent, "willRemoveSubview:", Ref<UIView>(this));
    auto& siblings = parent->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_superview.reset();
}

bool UIView::isDescendantOfView(Ref<UIView> view) const
{
    if (!view)
        return false;
    // Walks from this view upward, so a view counts as a descendant of itself.
    for (auto v = Ref<UIView>(const_cast<UIView*>(this)); v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

Ref<UIView> UIView::viewWithTag(NSInteger tag) const
{
    // Preorder search, back to front. The default tag is 0, so viewWithTag(0) on an untagged view
    // answers the view itself.
    if (m_tag == tag)
        return Ref<UIView>(const_cast<UIView*>(this));
    for (auto const& subview : m_subviews)
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

// Coordinates.

CGAffineTransform UIView::toSuperview() const
{
    // Maps own coordinates into the superview's: the bounds center is moved to the origin, the
    // transform is applied, then the result is moved to the center. Example: bounds (0, 0, 100,
    // 50), center (200, 100) and the identity transform take (0, 0) to (-50, -25), then to (150,
    // 75).
    CGPoint const origin = boundsCenter(bounds());
    CGPoint const center = this->center();
    auto t = CGAffineTransformMakeTranslation(-origin.x, -origin.y);
    t = CGAffineTransformConcat(t, transform());
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(center.x, center.y));
}

// Up to the ancestor's own coordinates; a null ancestor means the root's.
CGAffineTransform UIView::toAncestor(UIView const* ancestor) const
{
    CGAffineTransform t = CGAffineTransformIdentity;
    // CGAffineTransformConcat(a, b) applies a first, so the maps are stacked from this view
    // upward. The loop stops at the ancestor or at a view with no superview, whose own map is
    // never applied; root coordinates are therefore the root's bounds coordinates.
    for (Ref<UIView> v(const_cast<UIView*>(this)); v && v.get() != ancestor;) {
        auto parent = v->superview();
        if (!parent)
            break;
        t = CGAffineTransformConcat(t, v->toSuperview());
        v = parent;
    }
    return t;
}

bool UIView::pointInside(CGPoint point, Ref<NSObject>) const { return CGRectContainsPoint(bounds(), point); }

Ref<UIView> UIView::hitTest(CGPoint point, Ref<NSObject> event)
{
    // Views with an alpha at or below this value count as invisible to touches.
    constexpr CGFloat kTransparent = 0.01;
    if (isHidden() || !m_userInteractionEnabled || alpha() <= kTransparent || !pointInside(point, event))
        return nullptr;
    Ref<UIView> const self(this);
    // Walks back to front by reversing the order, so the front-most subview is asked first, with
    // the point converted into its coordinates. The view answers itself when no subview is hit.
    for (auto subview = m_subviews.rbegin(); subview != m_subviews.rend(); ++subview) {
        // A copy: a view may move while it is asked.
        Ref<UIView> const candidate = *subview;
        if (auto hit = candidate->hitTest(candidate->convertPointFromView(point, self), event))
            return hit;
    }
    return self;
}

CGPoint UIView::convertPointToView(CGPoint point, Ref<UIView> view) const
{
    // Goes up to the root with this view's map, then down with the inverse of the target's map; a
    // null target leaves the point in root coordinates.
    CGPoint const inRoot = CGPointApplyAffineTransform(point, toAncestor(nullptr));
    return view ? CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(view->toAncestor(nullptr))) : inRoot;
}

CGPoint UIView::convertPointFromView(CGPoint point, Ref<UIView> view) const
{
    CGPoint const inRoot = view ? CGPointApplyAffineTransform(point, view->toAncestor(nullptr)) : point;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(toAncestor(nullptr)));
}

CGRect UIView::convertRectToView(CGRect rect, Ref<UIView> view) const
{
    auto t = toAncestor(nullptr);
    if (view)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(view->toAncestor(nullptr)));
    // The combined map is applied once. CGRectApplyAffineTransform answers the bounding box of the
    // mapped rectangle, so a rotation enlarges it.
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFromView(CGRect rect, Ref<UIView> view) const
{
    auto t = view ? view->toAncestor(nullptr) : CGAffineTransformIdentity;
    t = CGAffineTransformConcat(t, CGAffineTransformInvert(toAncestor(nullptr)));
    return CGRectApplyAffineTransform(rect, t);
}

NSInteger UIView::effectiveUserInterfaceStyle() const
{
    auto win = window();
    return win ? win->userInterfaceStyle() : UIScreen::mainScreen()->userInterfaceStyle();
}

bool UIView::endEditing(bool)
{
    // A first responder that is not a view casts to null, and the call answers true, as it does
    // when the responder lies outside this subtree.
    auto responder = objc::ref_cast<UIView>(UIResponder::currentFirstResponder());
    if (!responder || !responder->isDescendantOfView(Ref<UIView>(this)))
        return true;
    return responder->resignFirstResponder();
}

UIEdgeInsets UIView::safeAreaInsets() const
{
    auto win = window();
    if (!win)
        return {};
    UIEdgeInsets const insets = win->safeAreaInsets();
    CGRect const area = win->bounds();
    // Measures how far the window's inset edges reach into this view's bounds in window
    // coordinates, clamped between 0 and the view's size. Example: a top inset of 44 in a window
    // starting at y 0, with the view at y 20 and 100 high, gives 0 + 44 − 20 = 24; a view starting
    // below y 44 gets 0.
    CGRect const r = convertRectToView(bounds(), win);
    auto overlap = [](CGFloat amount, CGFloat limit) { return std::clamp<CGFloat>(amount, 0, limit); };
    return {
        overlap(CGRectGetMinY(area) + insets.top - CGRectGetMinY(r), r.size.height),
        overlap(CGRectGetMinX(area) + insets.left - CGRectGetMinX(r), r.size.width),
        overlap(CGRectGetMaxY(r) - (CGRectGetMaxY(area) - insets.bottom), r.size.height),
        overlap(CGRectGetMaxX(r) - (CGRectGetMaxX(area) - insets.right), r.size.width),
    };
}

// Layout.

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    // At most one task per view is queued while one is pending. Without a main loop the view is
    // only marked, and layoutIfNeeded has to run the layout.
    if (m_layoutQueued || !dispatch::MainLoop::hasMain())
        return;
    m_layoutQueued = true;
    // The task holds the view weakly, so a view freed before the next turn is skipped.
    dispatch::MainLoop::main().post([weak = Weak<UIView>(this)] {
        auto view = weak.lock();
        if (!view)
            return;
        // Cleared before the layout runs, so a layoutSubviews that marks the view again queues a
        // fresh task.
        view->m_layoutQueued = false;
        // Start at the highest marked ancestor so that parents lay out before their subviews.
        Ref<UIView> top = view;
        for (auto v = view->superview(); v; v = v->superview())
            if (v->m_needsLayout)
                top = v;
        // layoutIfNeeded descends through every subview of top, so this view is reached as well.
        top->layoutIfNeeded();
    });
}

void UIView::layoutIfNeeded()
{
    Ref<UIView> keep(this);
    if (m_needsLayout) {
        // Cleared before layoutSubviews, so a setNeedsLayout sent during it marks the view for
        // another pass.
        m_needsLayout = false;
        auto controller = viewController();
        if (controller)
            objc::send(controller, "viewWillLayoutSubviews");
        objc::send(this, "layoutSubviews");
        if (controller)
            objc::send(controller, "viewDidLayoutSubviews");
    }
    // Recurses into a copy of the subview list whether or not this view needed layout, so marked
    // descendants of an unmarked view still lay out. The strong reference above keeps this view
    // alive if a hook removes it.
    for (auto const& subview : std::vector(m_subviews))
        subview->layoutIfNeeded();
}

// The proposed size is ignored.
CGSize UIView::sizeThatFits(CGSize) const { return bounds().size; }

void UIView::sizeToFit()
{
    // The dynamic send reaches overrides of sizeThatFits:. The frame origin is kept and only the
    // size changes. Example: frame (10, 10, 50, 20) with a fitting size of 80 × 30 becomes (10,
    // 10, 80, 30), with center (50, 25).
    CGSize const size = objc::send<CGSize>(this, "sizeThatFits:", bounds().size);
    CGRect f = frame();
    f.size = size;
    objc::send(this, "setFrame:", f);
}

// Responders.

Ref<UIViewController> UIView::viewController() const { return m_viewController.lock(); }

void UIView::setViewController(UIViewController* controller) { m_viewController = Weak<UIViewController>(controller); }

Ref<UIResponder> UIView::nextResponder() const
{
    // The controller comes first, then the superview; a view with neither answers null.
    if (auto controller = viewController())
        return controller;
    return superview();
}

}
