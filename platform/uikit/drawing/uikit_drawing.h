#pragma once

// What UIKit draws with cairo and pango, as the class methods UIKit reaches by class name
// (platform/uikit/drawing_module.h). Labels, image views, activity indicators and images draw
// into the current graphics context (ui_graphics.h).
//
// Threading: main thread only, but for the bitmap contexts and drawImage:inRect:, which act on
// the calling thread's contexts.

#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <string>

namespace foundation {
class NSArray;
}

namespace uikit {

class UIActivityIndicatorView;
class UIColor;
class UIFont;
class UIImageView;
class UILabel;
class UIView;

class UIKitDrawing : public NSObject {
    OBJC_CLASS(UIKitDrawing, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIKitDrawing>&);

    // "imageOfView:scale:": renderViewToImage (platform/uikit/render.h).
    static Ref<UIImage> imageOfView(Ref<UIView> view, CGFloat scale);
    // "sizeOfLabel:fitting:": UILabel's sizeThatFits.
    static CGSize sizeOfLabel(Ref<UILabel> label, CGSize size);
    // "sizeOfText:font:fitting:": the text's size in lines no wider than the size's width, each
    // side at most the size's (a side of 0 sets no bound); zero for no text or no font.
    static CGSize sizeOfText(std::string const& text, Ref<UIFont> font, CGSize size);
    // "drawLabel:", "drawImageView:" and "drawActivityIndicator:": their drawRect:.
    static void drawLabel(Ref<UILabel> label);
    static void drawImageView(Ref<UIImageView> view);
    static void drawActivityIndicator(Ref<UIActivityIndicatorView> view);
    // "beginImageContextWithSize:opaque:scale:", "imageOfCurrentImageContext" and
    // "endImageContext": the bitmap contexts (platform/uikit/ui_graphics_image_context.h).
    static void beginImageContext(CGSize size, bool opaque, CGFloat scale);
    static Ref<UIImage> imageOfCurrentImageContext();
    static void endImageContext();
    // "drawImage:inRect:": UIImage's drawInRect:.
    static void drawImage(Ref<UIImage> image, CGRect rect);
    // "strokeLine:width:color:": the points (NSValues of CGPoint) joined by a round-capped,
    // round-joined line of the width; one point is a dot. "strokeLine:width:image:inRect:": the
    // same line painted with the picture as drawImage:inRect: lays it. "drawText:font:color:atPoint:":
    // one layout of the text, its top left at the point. Into the current context, on any thread
    // as the bitmap contexts.
    static void strokeLine(Ref<foundation::NSArray> points, CGFloat width, Ref<UIColor> color);
    static void strokeLineWithImage(Ref<foundation::NSArray> points, CGFloat width, Ref<UIImage> image, CGRect rect);
    static void drawText(std::string const& text, Ref<UIFont> font, Ref<UIColor> color, CGPoint point);
};

}
