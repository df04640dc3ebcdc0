/*
 * Keeps a layer's model state, its place in the tree and its running animations. When tree changes
 * or hiding flip isShown, the layer asks actionForKey: for an order-in or order-out action and
 * runs it. Key-path sets made inside a view animation block become CABasicAnimations. Each
 * animation is stored as a Running entry with its begin time, resolved duration and a delayed end
 * task. presentationState applies the active entries to a copy of the model. finish drops an entry
 * and posts animationDidStop:finished: to the animation's delegate.
 */
#include "platform/uikit/ca_layer.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_null.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/objc/send.h"
#include "platform/uikit/ca_animation.h"
#include "platform/uikit/ca_layer_key_paths.h"
#include "platform/uikit/ca_transaction.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>
#include <cmath>

namespace uikit {

// One added animation. It holds its begin time on the main loop's clock and the duration resolved
// when added: the transaction's duration when the animation's own is 0. end is the task that
// finishes it, left empty when the animation never ends.
struct CALayer::Running {
    std::string key;
    Ref<CAAnimation> animation;
    double beginTime;
    double duration;
    dispatch::TaskHandle end;
};

namespace {

MediaTiming timingOfCurve(NSUInteger options)
{
    // Any curve bits other than ease-in, ease-out and linear map to ease-in-ease-out.
    switch (options & UIViewAnimationOptionCurveMask) {
    case UIViewAnimationOptionCurveEaseIn:
        return MediaTiming::easeIn;
    case UIViewAnimationOptionCurveEaseOut:
        return MediaTiming::easeOut;
    case UIViewAnimationOptionCurveLinear:
        return MediaTiming::linear;
    default:
        return MediaTiming::easeInEaseOut;
    }
}

// True only when no view up the chain is hidden and the topmost view is a UIWindow; a null view
// gives false.
bool isViewShown(Ref<UIView> view)
{
    Ref<UIView> top;
    for (; view; view = view->superview()) {
        if (view->isHidden())
            return false;
        top = view;
    }
    return objc::ref_cast<UIWindow>(top) != nullptr;
}

}

OBJC_DEFINE_CLASS(CALayer)

void CALayer::defineMethods(objc::ClassBuilder<CALayer>& b)
{
    b.classMethod("layer", &CALayer::layer);
    b.property("bounds", &CALayer::bounds, &CALayer::setBounds);
    b.property("position", &CALayer::position, &CALayer::setPosition);
    b.property("frame", &CALayer::frame, &CALayer::setFrame);
    b.property("affineTransform", &CALayer::affineTransform, &CALayer::setAffineTransform);
    b.method("isHidden", &CALayer::isHidden);
    b.method("setHidden:", &CALayer::setHidden);
    b.property("opacity", &CALayer::opacity, &CALayer::setOpacity);
    b.property("backgroundColor", &CALayer::backgroundColor, &CALayer::setBackgroundColor);
    b.property("masksToBounds", &CALayer::masksToBounds, &CALayer::setMasksToBounds);
    b.property("cornerRadius", &CALayer::cornerRadius, &CALayer::setCornerRadius);
    b.property("borderWidth", &CALayer::borderWidth, &CALayer::setBorderWidth);
    b.property("borderColor", &CALayer::borderColor, &CALayer::setBorderColor);
    b.property("shadowColor", &CALayer::shadowColor, &CALayer::setShadowColor);
    b.property("shadowOpacity", &CALayer::shadowOpacity, &CALayer::setShadowOpacity);
    b.property("shadowOffset", &CALayer::shadowOffset, &CALayer::setShadowOffset);
    b.property("shadowRadius", &CALayer::shadowRadius, &CALayer::setShadowRadius);
    b.property("contents", &CALayer::contents, &CALayer::setContents);
    b.property("contentsScale", &CALayer::contentsScale, &CALayer::setContentsScale);
    b.method("valueForKeyPath:", &CALayer::valueForKeyPath);
    b.method("setValue:forKeyPath:", &CALayer::setValueForKeyPath);

    b.method("superlayer", &CALayer::superlayer);
    b.method("sublayers", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<CALayer, &CALayer::sublayers>));
    b.method("addSublayer:", &CALayer::addSublayer);
    b.method("insertSublayer:atIndex:", &CALayer::insertSublayerAtIndex);
    b.method("removeFromSuperlayer", &CALayer::removeFromSuperlayer);
    b.property("delegate", &CALayer::delegate, &CALayer::setDelegate);
    b.method("actionForKey:", &CALayer::actionForKey);

    b.method("setNeedsDisplay", &CALayer::setNeedsDisplay);
    b.method("needsDisplay", &CALayer::needsDisplay);
    b.method("drawInContext:", &CALayer::drawInContextEntry);

    b.method("addAnimation:forKey:", &CALayer::addAnimationForKey);
    b.method("animationForKey:", &CALayer::animationForKey);
    b.method("removeAnimationForKey:", &CALayer::removeAnimationForKey);
    b.method("removeAllAnimations", &CALayer::removeAllAnimations);
    b.method("presentationLayer", &CALayer::presentationLayer);
}

Ref<CALayer> CALayer::layer() { return objc::make<CALayer>(); }

CALayer::CALayer() = default;

CALayer::~CALayer()
{
    // Cancels the pending end tasks, so none of them runs after the layer is gone.
    for (auto& running : m_animations)
        running.end.cancel();
}

CGRect CALayer::frame() const
{
    CGSize const size = m_model.bounds.size;
    // The bounds' box is centred on the origin, transformed, then moved to the position. For
    // example, with bounds 100x50, a 2x scale and position (60, 40), the box (-50, -25, 100, 50)
    // becomes (-100, -50, 200, 100), giving the frame (-40, -10, 200, 100).
    CGRect r = CGRectApplyAffineTransform({ { -size.width / 2, -size.height / 2 }, size }, m_model.transform);
    r.origin.x += m_model.position.x;
    r.origin.y += m_model.position.y;
    return r;
}

void CALayer::setFrame(CGRect frame)
{
    m_model.position = { CGRectGetMidX(frame), CGRectGetMidY(frame) };
    // Under a transform the bounds are the size whose transformed box is the frame, so that the
    // frame reads back as it was set. A transform that maps no size onto it (a turn of 45
    // degrees, a collapse) keeps the frame's size.
    auto const& t = m_model.transform;
    // The transformed box of a w by h size is a*w + c*h wide and b*w + d*h high, and these
    // equations are solved for w and h. With a 2x scale and a 200x100 frame, w = 2 * 200 / 4 = 100
    // and h = 2 * 100 / 4 = 50.
    double const a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
    double const determinant = a * d - b * c;
    CGSize size = frame.size;
    if (std::abs(determinant) > 1e-12) {
        double const width = (d * frame.size.width - c * frame.size.height) / determinant;
        double const height = (a * frame.size.height - b * frame.size.width) / determinant;
        // The tolerance absorbs rounding. A clearly negative solution means no size fits, so the
        // frame's own size is kept.
        if (width >= -1e-9 && height >= -1e-9)
            size = { std::max(0.0, width), std::max(0.0, height) };
    }
    m_model.bounds.size = size;
}

void CALayer::setHidden(bool hidden)
{
    // An unchanged value runs no order action.
    if (hidden == m_model.hidden)
        return;
    // Shown-ness must be read before the change so that runOrderAction can tell whether it
    // flipped.
    bool const wasShown = isShown();
    m_model.hidden = hidden;
    runOrderAction(wasShown);
}

void CALayer::setOpacity(CGFloat opacity) { m_model.opacity = std::clamp<CGFloat>(opacity, 0, 1); }

void CALayer::setCornerRadius(CGFloat radius) { m_model.cornerRadius = std::max<CGFloat>(0, radius); }

void CALayer::setBorderWidth(CGFloat width) { m_model.borderWidth = std::max<CGFloat>(0, width); }

Ref<UIColor> CALayer::borderColor() const { return m_model.borderColor ? m_model.borderColor : UIColor::blackColor(); }

Ref<UIColor> CALayer::shadowColor() const { return m_model.shadowColor ? m_model.shadowColor : UIColor::blackColor(); }

void CALayer::setShadowOpacity(CGFloat opacity) { m_model.shadowOpacity = std::clamp<CGFloat>(opacity, 0, 1); }

void CALayer::setShadowRadius(CGFloat radius) { m_model.shadowRadius = std::max<CGFloat>(0, radius); }

void CALayer::setContentsScale(CGFloat scale)
{
    // Zero, negative, NaN and infinite scales are ignored.
    if (scale > 0 && std::isfinite(scale))
        m_contentsScale = scale;
}

Ref<NSObject> CALayer::valueForKeyPath(std::string const& keyPath) const
{
    auto const value = layerNumberAt(m_model, keyPath);
    return value ? foundation::NSNumber::numberWithDouble(*value) : nullptr;
}

void CALayer::setValueForKeyPath(Ref<NSObject> value, std::string const& keyPath)
{
    auto number = objc::ref_cast<foundation::NSNumber>(value);
    auto const old = layerNumberAt(m_model, keyPath);
    if (!number || !old)
        return;
    // The displayed value is read before the model changes, because the presentation is built from
    // the model.
    double const shown = *layerNumberAt(presentationState(), keyPath);
    if (!setLayerNumber(m_model, keyPath, number->doubleValue()))
        return;
    // Only a layer belonging to a view animates, and only inside a block. The target is the
    // model's value as stored after the set.
    if (view() && UIView::currentAnimationBlock())
        animateInsideViewBlock(keyPath, *old, shown, *layerNumberAt(m_model, keyPath));
}

void CALayer::animateInsideViewBlock(std::string const& keyPath, double oldValue, double shownValue, double newValue)
{
    auto const& block = *UIView::currentAnimationBlock();
    // With begin-from-current-state, the animation starts from what is on screen, which may be
    // mid-animation; otherwise it starts from the old model value.
    double const from = block.options & UIViewAnimationOptionBeginFromCurrentState ? shownValue : oldValue;
    ViewAnimationTrace::noteKeyPathChange(this, keyPath, from, newValue);
    // With a zero or negative duration, the change is only traced and takes effect at once.
    if (!(block.duration > 0))
        return;
    auto animation = CABasicAnimation::animationWithKeyPath(keyPath);
    animation->setFromValue(foundation::NSNumber::numberWithDouble(from));
    animation->setToValue(foundation::NSNumber::numberWithDouble(newValue));
    animation->setDuration(block.duration);
    animation->setTiming(timingOfCurve(block.options));
    // Keyed by the key path, so a later change to the same path replaces this animation. A
    // negative delay is treated as 0.
    addAnimationAt(std::move(animation), keyPath, dispatch::MainLoop::main().now() + std::max<double>(0, block.delay));
}

// Tree.

void CALayer::addSublayer(Ref<CALayer> layer) { insertAt(std::move(layer), m_sublayers.size()); }

void CALayer::insertSublayerAtIndex(Ref<CALayer> layer, unsigned index) { insertAt(std::move(layer), index); }

void CALayer::insertAt(Ref<CALayer> layer, std::size_t index)
{
    if (!layer)
        return;
    // Refuses the layer when it is this layer or one of its ancestors, which would make a cycle.
    for (Ref<CALayer> above(this); above; above = above->superlayer())
        if (above == layer)
            return;
    // Read before the move, so runOrderAction compares the old tree with the new one.
    bool const wasShown = layer->isShown();
    if (auto old = layer->superlayer()) {
        auto& siblings = old->m_sublayers;
        siblings.erase(std::find(siblings.begin(), siblings.end(), layer));
    }
    // An index past the end appends.
    m_sublayers.insert(m_sublayers.begin() + std::min(index, m_sublayers.size()), layer);
    layer->m_superlayer = Weak<CALayer>(this);
    layer->runOrderAction(wasShown);
}

void CALayer::removeFromSuperlayer()
{
    auto parent = superlayer();
    if (!parent)
        return;
    // Holds the layer alive, since the parent's entry erased next may be its last strong
    // reference.
    Ref<CALayer> keep(this);
    bool const wasShown = isShown();
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
    m_superlayer.reset();
    runOrderAction(wasShown);
}

bool CALayer::isShown() const
{
    // Walks up to the root layer and stops at the first hidden layer; the root's view then
    // decides.
    Ref<CALayer> root(const_cast<CALayer*>(this));
    for (Ref<CALayer> layer = root; layer; layer = layer->superlayer()) {
        if (layer->isHidden())
            return false;
        root = layer;
    }
    return isViewShown(root->view());
}

Ref<NSObject> CALayer::actionForKey(std::string key)
{
    auto owner = delegate();
    // No delegate, or one that does not answer, gives no action.
    if (!owner || !owner->respondsToSelector("actionForLayer:forKey:"))
        return nullptr;
    return objc::send<Ref<NSObject>>(owner, "actionForLayer:forKey:", Ref<CALayer>(this), key);
}

void CALayer::runOrderAction(bool wasShown)
{
    bool const shown = isShown();
    if (shown == wasShown)
        return;
    std::string const key = shown ? kCAOnOrderIn : kCAOnOrderOut;
    auto action = objc::send<Ref<NSObject>>(this, "actionForKey:", key);
    // NSNull stands for no action, and an object without runActionForKey:object:arguments: is
    // skipped.
    if (action && !objc::ref_cast<foundation::NSNull>(action))
        objc::sendIfResponds(action.get(), "runActionForKey:object:arguments:", key,
            Ref<CALayer>(this), Ref<NSObject>());
}

void CALayer::drawInContextEntry(void* context) { drawInContext(static_cast<CGContextRef>(context)); }

void CALayer::setView(UIView* view)
{
    m_view = Weak<UIView>(view);
    // The view is both the owning view and the delegate that supplies actions.
    m_delegate = Weak<NSObject>(view);
}

// Animations.

void CALayer::addAnimationForKey(Ref<CAAnimation> animation, std::string key)
{
    addAnimationAt(std::move(animation), std::move(key), dispatch::MainLoop::main().now());
}

void CALayer::addAnimationAt(Ref<CAAnimation> animation, std::string key, double beginTime)
{
    if (!animation)
        return;
    // A running animation under the same key is removed first, and its delegate hears finished =
    // false.
    removeAnimationForKey(key);
    // The duration is fixed once here; later changes to the transaction's duration do not affect
    // this animation.
    double const duration = animation->duration() > 0 ? animation->duration() : CATransaction::animationDuration();
    Running running { key, animation, beginTime, duration, {} };
    auto& loop = dispatch::MainLoop::main();
    double const active = animation->activeTime(duration);
    // With an infinite active time no end task is made, and the animation runs until it is
    // removed.
    if (std::isfinite(active)) {
        // Fires when the active time has passed from the begin time, which may lie in the future
        // after a delay. The weak captures let the layer or the animation die first.
        running.end = loop.postDelayed(beginTime - loop.now() + active,
            [weak = Weak<CALayer>(this), key, which = Weak<CAAnimation>(animation.get())] {
                auto layer = weak.lock();
                auto played = which.lock();
                // finish matches key and identity, so an old timer cannot end a newer animation
                // added under the same key.
                if (layer && played)
                    layer->finish(key, played.get(), true);
            });
    }
    m_animations.push_back(std::move(running));
    // animationDidStart: is posted, so the delegate hears it on a later main-loop turn.
    loop.post([animation] { objc::sendIfResponds(animation->delegate().get(), "animationDidStart:", animation); });
}

Ref<CAAnimation> CALayer::animationForKey(std::string const& key) const
{
    for (auto const& running : m_animations)
        if (running.key == key)
            return running.animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    for (auto const& running : m_animations)
        keys.push_back(running.key);
    return keys;
}

void CALayer::removeAnimationForKey(std::string const& key)
{
    if (auto animation = animationForKey(key))
        finish(key, animation.get(), false);
}

void CALayer::removeAllAnimations()
{
    // Iterates over a copy of the keys, because each removal erases from m_animations.
    for (auto const& key : animationKeys())
        removeAnimationForKey(key);
}

void CALayer::finish(std::string const& key, CAAnimation const* animation, bool finished)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
        [&](Running const& r) { return r.key == key && r.animation.get() == animation; });
    if (it == m_animations.end())
        return;
    it->end.cancel();
    // Kept before the erase, so the posted callback still holds the animation.
    Ref<CAAnimation> const ended = it->animation;
    m_animations.erase(it);
    dispatch::MainLoop::main().post([ended, finished] {
        objc::sendIfResponds(ended->delegate().get(), "animationDidStop:finished:", ended, finished);
    });
}

LayerState CALayer::presentationState() const
{
    LayerState shown = m_model;
    double const now = dispatch::MainLoop::main().now();
    for (auto const& running : m_animations) {
        double const elapsed = now - running.beginTime;
        // Entries past their active time that are not yet removed are skipped. Entries not yet
        // begun show their from value, since progressAt clamps to 0. Where two keys animate the
        // same path, the one added later wins.
        if (elapsed < running.animation->activeTime(running.duration))
            running.animation->apply(shown, m_model, running.animation->progressAt(elapsed, running.duration));
    }
    return shown;
}

Ref<CALayer> CALayer::presentationLayer() const
{
    // The copy carries only the presented state and the contents scale: no tree, delegate, view or
    // animations.
    auto copy = objc::make<CALayer>();
    copy->m_model = presentationState();
    copy->m_contentsScale = m_contentsScale;
    return copy;
}

}
