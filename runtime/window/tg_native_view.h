#pragma once

// A view that page scripts draw into: filled rectangles, images, plain and rich text and
// input fields, in the order they were asked for. Each drawing call is kept as an item (a
// call with a draw id replaces the item drawn under that id) and drawn with cairo and pango
// (by the drawing module, runtime/drawing) whenever the view is rendered; rectangles are script rectangles ({left, top, width, height},
// measurements against the view's size; a missing one is the whole view).
//
//   rect   fill colour: a CSS colour text, or styles {"color", "radius", "borderWidth",
//          "borderColor"}; an unreadable colour fills white.
//   image  a file path or an image, the sprite (a script rectangle against the image's size in
//          points; none: all of it) scaled into the target.
//   text   styles {"color" (black), "size" (16), "family", "weight" ("bold"), "style"
//          ("italic"), "align" (left, center, right), "verticalAlign" (top, middle, bottom;
//          middle)}; rich text is pango markup, with <br/> as a line break.
//   clear  without a draw id the rectangle is cleared to transparent; with one, the item drawn
//          under that id goes.
//   input  a TGNVInputControl in contentView.
//
// resetDraw puts the items away (and the input controls); restore brings back what the last
// reset put away. Styles (setOptions) give the frame against the superview ("left", "top",
// "width", "height"), "backgroundColor" and "opacity".
//
// Events: listeners per event name, each a callback id and the page it answers in; the view's
// context (the plugin that made it, held weakly) is sent
// "toSucessCallback:inWebview:withJSON:keepCallback:" for each, keep-callback set. A tap on
// the view fires "click" with {"clientX", "clientY"} in the view's coordinates, unless touches
// pass through: interception off (interceptTouchEvent: NO), or a touch rectangle set and the
// point outside it.
//
// Animation (animationWithOptins:withComplete:): options {"duration" (ms, 300), "styles"
// (styles to move to)}; the view takes the styles' frame and opacity inside a platform view
// animation, and the completion runs when it ends, on the main loop's clock.
//
// Test face: drawCalls() lists every drawing call as its selector with its arguments.
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_image.h"
#include "runtime/window/tg_nv_input_control.h"
#include "runtime/window/tmb_nview.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TGNativeImageSliderView;

class TGNativeView : public TMBNView {
    OBJC_CLASS(TGNativeView, TMBNView)
public:
    using Dictionary = foundation::Value::Dictionary;
    using DrawID = std::optional<std::string>;

    struct DrawCall {
        std::string selector;
        foundation::Value arguments;
        // The image of drawImage:..., when it was given as an image.
        Ref<uikit::UIImage> image {};
    };

    static void defineMethods(objc::ClassBuilder<TGNativeView>&);

    TGNativeView();
    ~TGNativeView() override;

    // "drawRect:fillColor:DrawID:".
    void drawRect(foundation::Value const& rect, foundation::Value const& fillColor, DrawID drawID);
    // "drawText:isRichText:inRect:textStyles:DrawID:".
    void drawText(std::string const& text, bool isRichText, foundation::Value const& rect, foundation::Value const& styles, DrawID drawID);
    // "drawImage:clipRect:inRect:DrawID:": a path, an image, or none.
    void drawImage(std::optional<std::string> const& path, Ref<uikit::UIImage> image, foundation::Value const& clipRect,
        foundation::Value const& rect, DrawID drawID);
    // "newInputControl:style:controlID:".
    Ref<TGNVInputControl> newInputControl(foundation::Value const& rect, foundation::Value const& styles, DrawID controlID);
    // "clearRect:DrawID:".
    void clearRect(foundation::Value const& rect, DrawID drawID);
    void resetDraw();
    void restore();
    // The input control drawn under the id; null for none or another kind of item.
    Ref<TGNVInputControl> inputControl(std::string const& drawID) const;
    // Holds the input controls.
    Ref<uikit::UIView> contentView() const;

    // Events.
    void addEvent(std::string const& name, std::string const& callbackId, std::string const& webviewId);
    void setEvent(std::string const& name, std::string const& callbackId, std::string const& webviewId);
    void fireEvent(std::string const& name, Dictionary const& json);
    void interceptTouchEvent(bool intercept) { m_intercept = intercept; }
    bool interceptsTouches() const { return m_intercept; }
    void setTouchEventRect(foundation::Value const& rect) { m_touchRect = rect; }
    // Whether a touch at the point (view coordinates) is the view's.
    bool takesTouchAt(CGPoint point) const;

    void updateFromHtml(foundation::Value const& options);
    void animationWithOptins(foundation::Value const& options, std::function<void()> complete);

    // The plugin the view answers through (held weakly).
    Ref<NSObject> context() const { return JSContext(); }
    void setContext(Ref<NSObject> context) { setJSContext(std::move(context)); }
    void addFeatureMask(int mask) { m_featureMask |= mask; }
    int featureMask() const { return m_featureMask; }

    // The image slider of a view made with the type "ImageSlider"; null for others.
    Ref<TGNativeImageSliderView> imageSlider() const;
    void makeImageSlider();

    void setOptions(Dictionary options) override;
    // Lays the view out from its styles against its superview (or the size given).
    void layoutInSize(CGSize parent);
    void drawRect(CGRect rect) override;
    void layoutSubviews() override;

    // Test face.
    std::vector<DrawCall> const& drawCalls() const { return m_calls; }
    std::size_t itemCount() const;
    // A tap at the point: "click" when the view takes it. Answers whether it did.
    bool tap(CGPoint point);

    struct Item {
        enum class Kind { rect, image, text, clear, input } kind;
        DrawID drawID;
        foundation::Value rect;
        // rect: the fill colour; text: the styles; image: the sprite.
        foundation::Value style {};
        std::string text {};
        bool rich { false };
        Ref<uikit::UIImage> image {};
        Ref<TGNVInputControl> control {};
    };
    // What drawRect: draws, in order: the drawing module draws them (runtime/drawing).
    std::vector<Item> const& items() const { return m_items; }

protected:
    void addItem(Item item);

private:
    struct Listener {
        std::string callbackId;
        std::string webviewId;
    };

    std::vector<Item> m_items;
    std::vector<Item> m_resetItems;
    std::vector<DrawCall> m_calls;
    std::vector<std::pair<std::string, std::vector<Listener>>> m_listeners;
    Ref<uikit::UIView> m_contentView;
    Ref<TGNativeImageSliderView> m_slider;
    bool m_intercept { true };
    foundation::Value m_touchRect;
    int m_featureMask { 0 };
};
