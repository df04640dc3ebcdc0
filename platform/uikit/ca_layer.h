#pragma once

// A rectangle of content in a tree of layers: bounds (own coordinates), position (the bounds'
// centre in the superlayer's) and a transform about the position; a background, contents (an
// image stretched to the bounds), a border inside the bounds, rounded corners and a shadow cast
// by the alpha of what the layer draws (its own content and its sublayers'); sublayers drawn over it, back to front, clipped to the rounded bounds
// with masksToBounds. Opacity applies to the layer with its sublayers. A layer is strongly held
// by its superlayer and holds its superlayer and its delegate weakly.
//
// Every view has one (UIView::layer), which keeps the view's geometry and decoration, the view
// being its delegate; the view's subviews' layers are not among its sublayers: the renderer
// draws a view's sublayers over its own content and under its subviews. A layer changed
// directly does not lay its view out.
//
// Shown: a layer is in a shown tree when neither it nor a superlayer is hidden and the root is
// the layer of a view shown in a window (the view and its superviews not hidden). When a layer
// joins one (added to it, or no longer hidden) it asks "actionForKey:" with kCAOnOrderIn, and
// when it leaves one (removed, hidden) with kCAOnOrderOut, and runs the action it gets. A layer
// asks its delegate's "actionForLayer:forKey:"; an action is an object answering
// "runActionForKey:object:arguments:", sent with the key and the layer (an animation adds
// itself); null or NSNull is none.
//
// Animations (ca_animation.h) are kept under keys, a new one under a key in use replacing the
// old; the presentation is the model with every running animation applied at the main loop's
// clock, which is what the renderer draws. A key-path change of a view's layer made inside a
// view animation block (UIView::animateWithDuration...) animates with the block's duration,
// delay and curve, from the presentation's value with the begin-from-current-state option and
// from the model's old value without; the view-animation trace records it.
//
// Drawing: contents is drawn as set. A subclass draws its own with drawInContext:, which the
// renderer sends (with a cairo context in the bounds' coordinates, in points, at contentsScale)
// only after setNeedsDisplay, and whose picture becomes the contents.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ca_layer_state.h"
#include "platform/uikit/drawing/ui_graphics.h"

#include <string>
#include <string_view>
#include <vector>

namespace dispatch {
class TaskHandle;
}

namespace uikit {

class CAAnimation;
class UIView;

inline constexpr char kCAOnOrderIn[] = "onOrderIn";
inline constexpr char kCAOnOrderOut[] = "onOrderOut";

class CALayer : public NSObject {
    OBJC_CLASS(CALayer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CALayer>&);
    static Ref<CALayer> layer();
    CALayer();
    ~CALayer() override;

    // Geometry.
    CGRect bounds() const { return m_model.bounds; }
    void setBounds(CGRect bounds) { m_model.bounds = bounds; }
    CGPoint position() const { return m_model.position; }
    void setPosition(CGPoint position) { m_model.position = position; }
    // Derived from the bounds' size, the position and the transform; setting it keeps the transform.
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGAffineTransform affineTransform() const { return m_model.transform; }
    void setAffineTransform(CGAffineTransform transform) { m_model.transform = transform; }

    // Appearance.
    bool isHidden() const { return m_model.hidden; }
    void setHidden(bool hidden);
    CGFloat opacity() const { return m_model.opacity; }
    void setOpacity(CGFloat opacity);
    Ref<UIColor> backgroundColor() const { return m_model.backgroundColor; }
    void setBackgroundColor(Ref<UIColor> color) { m_model.backgroundColor = std::move(color); }
    bool masksToBounds() const { return m_model.masksToBounds; }
    void setMasksToBounds(bool masks) { m_model.masksToBounds = masks; }
    CGFloat cornerRadius() const { return m_model.cornerRadius; }
    void setCornerRadius(CGFloat radius);
    CGFloat borderWidth() const { return m_model.borderWidth; }
    void setBorderWidth(CGFloat width);
    Ref<UIColor> borderColor() const;
    void setBorderColor(Ref<UIColor> color) { m_model.borderColor = std::move(color); }
    Ref<UIColor> shadowColor() const;
    void setShadowColor(Ref<UIColor> color) { m_model.shadowColor = std::move(color); }
    CGFloat shadowOpacity() const { return m_model.shadowOpacity; }
    void setShadowOpacity(CGFloat opacity);
    CGSize shadowOffset() const { return m_model.shadowOffset; }
    void setShadowOffset(CGSize offset) { m_model.shadowOffset = offset; }
    CGFloat shadowRadius() const { return m_model.shadowRadius; }
    void setShadowRadius(CGFloat radius);
    Ref<UIImage> contents() const { return m_model.contents; }
    void setContents(Ref<UIImage> image) { m_model.contents = std::move(image); }
    CGFloat contentsScale() const { return m_contentsScale; }
    void setContentsScale(CGFloat scale);

    // The numbers of ca_layer_key_paths.h, as NSNumbers; null for another key path. Setting a
    // value that is not a number, or another key path, changes nothing.
    Ref<NSObject> valueForKeyPath(std::string const& keyPath) const;
    void setValueForKeyPath(Ref<NSObject> value, std::string const& keyPath);

    // The tree. Adding a layer takes it out of its old superlayer first; an index past the end
    // appends; a layer cannot be added to itself or below itself.
    Ref<CALayer> superlayer() const { return m_superlayer.lock(); }
    std::vector<Ref<CALayer>> const& sublayers() const { return m_sublayers; }
    void addSublayer(Ref<CALayer> layer);
    void insertSublayerAtIndex(Ref<CALayer> layer, unsigned index);
    void removeFromSuperlayer();
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = Weak<NSObject>(delegate.get()); }
    bool isShown() const;
    // "actionForKey:": the delegate's answer; subclasses may answer their own.
    virtual Ref<NSObject> actionForKey(std::string key);

    // Drawing.
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    // Sent by the renderer once drawInContext: has drawn.
    void markDisplayed() { m_needsDisplay = false; }
    virtual void drawInContext(CGContextRef) { }

    // Animations.
    void addAnimationForKey(Ref<CAAnimation> animation, std::string key);
    Ref<CAAnimation> animationForKey(std::string const& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(std::string const& key);
    void removeAllAnimations();

    // The model as the running animations show it now; "presentationLayer" answers a layer that
    // holds it, outside any tree.
    LayerState presentationState() const;
    Ref<CALayer> presentationLayer() const;

    // The view this layer belongs to, held weakly (UIView sets it).
    Ref<UIView> view() const { return m_view.lock(); }
    void setView(UIView* view);

private:
    struct Running;

    void insertAt(Ref<CALayer> layer, std::size_t index);
    void addAnimationAt(Ref<CAAnimation> animation, std::string key, double beginTime);
    void animateInsideViewBlock(std::string const& keyPath, double oldValue, double shownValue, double newValue);
    void finish(std::string const& key, CAAnimation const* animation, bool finished);
    void runOrderAction(bool wasShown);
    void drawInContextEntry(void* context);

    LayerState m_model;
    CGFloat m_contentsScale { 1 };
    bool m_needsDisplay { false };
    Weak<CALayer> m_superlayer;
    std::vector<Ref<CALayer>> m_sublayers;
    Weak<NSObject> m_delegate;
    Weak<UIView> m_view;
    std::vector<Running> m_animations;
};

}
