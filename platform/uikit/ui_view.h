#pragma once

// A rectangle in a tree of views. Geometry is kept as the platform keeps it, in the view's
// layer (ca_layer.h): bounds (own coordinates), center (the layer's position, in the
// superview's) and a transform about the center; frame is derived from them. So are hidden,
// alpha (the layer's opacity), the background colour and clipping; the border and rounded
// corners are the layer's alone. Subviews are ordered back to front. A view is strongly held by its
// superview and holds its superview weakly.
//
// Layout: setNeedsLayout marks the view and queues one layout pass on the next main-loop
// turn, however often it is called; layoutIfNeeded runs the pending layout at once. A pass
// sends "layoutSubviews" to the marked views, parents before their subviews. A change of the
// bounds size marks the view and moves its autoresizing subviews.
//
// Subclasses override the virtual members; the registered selectors call them, and the
// hooks the stand-in itself calls (layoutSubviews, didMoveToWindow, ...) go through dynamic
// send, so methods replaced at run time are reached too.
//
// Threading: main thread only, with a main loop installed (dispatch::MainLoop::main()).

#include "platform/objc/geometry.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_responder.h"
#include "platform/uikit/ui_types.h"

#include <functional>
#include <string>
#include <vector>

namespace uikit {

class UIGestureRecognizer;
class UIViewController;
class UIWindow;

class UIView : public UIResponder {
    OBJC_CLASS(UIView, UIResponder)
public:
    static void defineMethods(objc::ClassBuilder<UIView>&);
    UIView();
    explicit UIView(CGRect frame);
    ~UIView() override;

    // Answers this view with the frame set, for alloc / initWithFrame:.
    Ref<UIView> initWithFrame(CGRect frame);

    // Geometry.
    CGRect frame() const;
    // Sets center and bounds size; the transform is kept.
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return m_layer->bounds(); }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return m_layer->position(); }
    virtual void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    virtual void setTransform(CGAffineTransform transform);
    NSUInteger autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(NSUInteger mask) { m_autoresizingMask = mask; }

    // Appearance.
    bool isHidden() const { return m_layer->isHidden(); }
    virtual void setHidden(bool hidden);
    CGFloat alpha() const { return m_layer->opacity(); }
    void setAlpha(CGFloat alpha);
    Ref<UIColor> backgroundColor() const { return m_layer->backgroundColor(); }
    virtual void setBackgroundColor(Ref<UIColor> color);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    NSInteger contentMode() const { return m_contentMode; }
    void setContentMode(NSInteger mode);
    // Whether drawRect: covers everything it touches. A view that is not opaque draws into a
    // picture of its own, so what it clears (CGContextClearRect) shows what lies below it.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // The layer that draws the view; its delegate is the view.
    Ref<CALayer> layer() const { return m_layer; }

    // What assistive technologies, and the host's scripted user, call a view that shows no text.
    std::string const& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }

    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // Hierarchy. Adding a view takes it out of its old superview first; an index past the
    // end appends. Moving a view to its own subtree, or a sibling call with a view that is not
    // a subview, does nothing.
    Ref<UIView> superview() const { return m_superview.lock(); }
    std::vector<Ref<UIView>> const& subviews() const { return m_subviews; }
    // The window at the root of this view's tree; null when the root is not a window.
    virtual Ref<UIWindow> window() const;
    void addSubview(Ref<UIView> view);
    void insertSubviewAtIndex(Ref<UIView> view, NSInteger index);
    void insertSubviewAboveSubview(Ref<UIView> view, Ref<UIView> sibling);
    void insertSubviewBelowSubview(Ref<UIView> view, Ref<UIView> sibling);
    void removeFromSuperview();
    void bringSubviewToFront(Ref<UIView> view);
    void sendSubviewToBack(Ref<UIView> view);
    bool isDescendantOfView(Ref<UIView> view) const;
    // Depth first, this view included.
    Ref<UIView> viewWithTag(NSInteger tag) const;

    // Hooks, sent while the tree changes.
    virtual void willMoveToSuperview(Ref<UIView>) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Ref<UIWindow>) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(Ref<UIView>) { }
    virtual void willRemoveSubview(Ref<UIView>) { }

    // Gesture recognizers watch this view's touches; the view holds them, each knows the view
    // weakly. Adding one that watches another view moves it here.
    void addGestureRecognizer(Ref<UIGestureRecognizer> recognizer);
    void removeGestureRecognizer(Ref<UIGestureRecognizer> recognizer);
    std::vector<Ref<UIGestureRecognizer>> const& gestureRecognizers() const { return m_gestureRecognizers; }

    // Coordinates. A null view stands for the window's coordinates.
    CGPoint convertPointToView(CGPoint point, Ref<UIView> view) const;
    CGPoint convertPointFromView(CGPoint point, Ref<UIView> view) const;
    CGRect convertRectToView(CGRect rect, Ref<UIView> view) const;
    CGRect convertRectFromView(CGRect rect, Ref<UIView> view) const;

    // Touches. "pointInside:withEvent:": the point (own coordinates) is inside the bounds.
    // "hitTest:withEvent:": the deepest view under the point that a finger reaches, front-most
    // subviews first: null when this view is hidden, takes no touches, is nearly transparent
    // (alpha 0.01 or less) or the point is not inside it, so subviews outside their
    // superview's bounds are not reached. The event may be null.
    virtual bool pointInside(CGPoint point, Ref<NSObject> event) const;
    virtual Ref<UIView> hitTest(CGPoint point, Ref<NSObject> event);

    // The part of the window's safe-area insets that this view overlaps.
    virtual UIEdgeInsets safeAreaInsets() const;
    // The interface style the view draws in: its window's, or the screen's outside a window.
    NSInteger effectiveUserInterfaceStyle() const;

    // Makes the first responder resign when it is this view or inside it (the keyboard goes).
    // Answers whether no responder inside is left editing.
    bool endEditing(bool force);

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    // The size that suits the content; a plain view answers its current size.
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    // Drawing. The renderer (in the drawing module: drawing_module.h) sends "drawRect:" with a
    // current graphics context (drawing/ui_graphics.h); setNeedsDisplay marks the view until
    // it is next drawn.
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    void markDisplayed() { m_needsDisplay = false; }
    virtual void drawRect(CGRect) { }

    // The controller whose view this is, if any (held weakly).
    Ref<UIViewController> viewController() const;
    Ref<UIResponder> nextResponder() const override;

    // Animations run on the main loop's clock: the animations block sets the final values at
    // once and the completion gets true after delay + duration (duration 0: on the next turn);
    // key-path changes of a view's layer inside the block animate (ca_layer.h).
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool)>;
    static void animateWithDuration(NSTimeInterval duration, Animations animations);
    static void animateWithDurationCompletion(NSTimeInterval duration, Animations animations, Completion completion);
    static void animateWithDurationDelayOptions(NSTimeInterval duration, NSTimeInterval delay, NSUInteger options,
        Animations animations, Completion completion);
    static void performWithoutAnimation(Animations animations);
    // True while an animations block runs.
    static bool isInsideAnimationBlock();
    // The innermost block running; null outside them.
    struct AnimationBlock {
        NSTimeInterval duration;
        NSTimeInterval delay;
        NSUInteger options;
    };
    static AnimationBlock const* currentAnimationBlock();

private:
    friend class UIViewController;

    void setViewController(UIViewController* controller);
    void insertSubviewAt(Ref<UIView> view, std::size_t index);
    void detachFromSuperview();
    void boundsSizeChanged(CGSize oldSize);
    void autoresize(CGSize oldSuperSize, CGSize newSuperSize);
    // This view's position in its superview's coordinates as an affine map.
    CGAffineTransform toSuperview() const;
    CGAffineTransform toAncestor(UIView const* ancestor) const;

    Ref<CALayer> m_layer { objc::make<CALayer>() };
    NSUInteger m_autoresizingMask { UIViewAutoresizingNone };
    NSInteger m_contentMode { UIViewContentModeScaleToFill };
    NSInteger m_tag { 0 };
    std::string m_accessibilityLabel;
    bool m_userInteractionEnabled { true };
    bool m_needsLayout { false };
    bool m_layoutQueued { false };
    bool m_needsDisplay { true };
    bool m_opaque { true };

    Weak<UIView> m_superview;
    std::vector<Ref<UIView>> m_subviews;
    std::vector<Ref<UIGestureRecognizer>> m_gestureRecognizers;
    Weak<UIViewController> m_viewController;
};

}
