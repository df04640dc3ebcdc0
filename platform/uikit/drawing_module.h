#pragma once

// The front of the drawing module (vexa-draw.so: platform/uikit/drawing, the progress
// indicator's ring and runtime/drawing, with cairo, pango, fontconfig and FreeType:
// cmake/LoadableModules.cmake). Nothing outside the module links it; these calls reach its
// classes by name, so a process loads it only when something is drawn, captured or measured, or
// a font is loaded. Where its class is missing a call answers as a failure: nothing drawn, no
// image, text of no size, no font.
//
// Threading: main thread only, but for the bitmap contexts and the image drawing, which any
// thread may call: each thread has its own contexts.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace uikit {

class UIActivityIndicatorView;
class UIColor;
class UIFont;
class UIImageView;
class UILabel;
class UIView;

namespace drawing_module {

// UIKitDrawing (platform/uikit/drawing/uikit_drawing.h): renderViewToImage's image (render.h);
// UILabel's sizeThatFits and the same measuring of plain text (ns_string_drawing.h); UILabel's,
// UIImageView's and UIActivityIndicatorView's drawRect:.
Ref<UIImage> imageOfView(UIView& view, CGFloat scale);
// Loads the module on a background queue (any thread may call it), then measures a line there,
// which reads the fonts' configuration all threads share, and then on the main thread a label
// and a button title, which make that thread's own fonts of their first faces: for a screen that
// shows text once other work is done, so that its first layout waits for none of them.
void loadInBackground();
CGSize sizeOfLabel(UILabel const& label, CGSize fitting);
CGSize sizeOfText(std::string const& text, UIFont const& font, CGSize fitting);
void drawLabel(UILabel& label);
void drawImageView(UIImageView& view);
void drawActivityIndicator(UIActivityIndicatorView& view);
// The calling thread's bitmap contexts (ui_graphics_image_context.h; the scale is positive) and
// UIImage's drawInRect: into its current context.
void beginImageContext(CGSize size, bool opaque, CGFloat scale);
Ref<UIImage> imageOfCurrentImageContext();
void endImageContext();
void drawImageInRect(UIImage const& image, CGRect rect);
// Into the current context, on any thread as the contexts: a round-capped, round-joined line
// through the points (one point is a dot), in a colour or painted with a picture laid over rect;
// one layout of text, its top left at the point.
void strokeLine(std::vector<CGPoint> const& points, CGFloat width, UIColor& color);
void strokeLineWithImage(std::vector<CGPoint> const& points, CGFloat width, UIImage const& image, CGRect rect);
void drawText(std::string const& text, UIFont& font, UIColor& color, CGPoint point);

// ProgressRingDrawing (platform/progressview/progress_ring_drawing.h): the progress indicator's
// ring, three quarters of the circle inscribed in the rect.
void drawRingInRect(CGRect area, CGFloat thickness, UIColor& color);

// RuntimeDrawing (runtime/drawing/runtime_drawing.h): the items of a view the runtime draws
// (TGNativeView), its drawRect:; another view draws nothing. The fonts pages bring: the family
// of a font file, added to the process's fonts or only read; "" for a file that is no font.
void drawNativeView(UIView& view);
std::string loadFontFile(std::string const& path);
std::string familyOfFontFile(std::string const& path);

// Every call above, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> calls();

}

}
