/*
 * Implements the picker's UIView geometry category as free functions and adds them to UIView at
 * run time. Each frame setter reads the frame, changes one part through changeFrame and writes the
 * whole frame back; the centre setters go through center instead. The oscillation is a chain of
 * view animations driven by a table of steps. Each completion starts the next step and holds the
 * layer only weakly.
 */
#include "media/capture/picker/qnpk_view_geometry.h"

#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_view.h"

#include <array>
#include <mutex>

using uikit::UIView;

namespace media {

namespace {

// A read, change and write of the frame, so each setter touches only the field its lambda assigns.
template<class Change>
void changeFrame(UIView& view, Change change)
{
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

// One animation step: its length and the scale it animates to for type 0 (grown) or any other type
// (shrunk).
struct OscillationStep {
    foundation::NSTimeInterval duration;
    double grownScale;
    double shrunkScale;
};

// Read row by row. Type 0 gives 1.15, 0.92 and 1.0; type 1 gives 0.5, 1.15 and 1.0, over 0.15 +
// 0.15 + 0.1 = 0.4 s.
constexpr std::array kOscillation {
    OscillationStep { 0.15, 1.15, 0.5 },
    OscillationStep { 0.15, 0.92, 1.15 },
    OscillationStep { 0.1, 1.0, 1.0 },
};

constexpr foundation::NSUInteger kOscillationOptions = uikit::UIViewAnimationOptionBeginFromCurrentState | uikit::UIViewAnimationOptionCurveEaseInOut;

// index must be below the table's size. It starts at 0 and grows only through the guarded
// completion below.
void oscillate(Weak<uikit::CALayer> const& weak, foundation::NSUInteger type, std::size_t index)
{
    auto layer = weak.lock();
    if (!layer)
        return;
    OscillationStep const& step = kOscillation[index];
    double const scale = type == 0 ? step.grownScale : step.shrunkScale;
    UIView::Completion next;
    // The last step gets no completion, which ends the chain.
    if (index + 1 < kOscillation.size())
        next = [weak, type, index](bool) { oscillate(weak, type, index + 1); };
    UIView::animateWithDurationDelayOptions(step.duration, 0, kOscillationOptions,
        [&] { layer->setValueForKeyPath(foundation::NSNumber::numberWithDouble(scale), "transform.scale"); }, std::move(next));
}

}

double qnpkLeft(UIView const& view) { return view.frame().origin.x; }
void setQnpkLeft(UIView& view, double left) { changeFrame(view, [&](CGRect& f) { f.origin.x = left; }); }
double qnpkTop(UIView const& view) { return view.frame().origin.y; }
void setQnpkTop(UIView& view, double top) { changeFrame(view, [&](CGRect& f) { f.origin.y = top; }); }
double qnpkRight(UIView const& view) { return uikit::CGRectGetMaxX(view.frame()); }
// Keeps the width: a 100 wide view set to right 300 gets x 200.
void setQnpkRight(UIView& view, double right) { changeFrame(view, [&](CGRect& f) { f.origin.x = right - f.size.width; }); }
double qnpkBottom(UIView const& view) { return uikit::CGRectGetMaxY(view.frame()); }
// Keeps the height the same way: a 50 high view set to bottom 400 gets y 350.
void setQnpkBottom(UIView& view, double bottom) { changeFrame(view, [&](CGRect& f) { f.origin.y = bottom - f.size.height; }); }
double qnpkWidth(UIView const& view) { return view.frame().size.width; }
void setQnpkWidth(UIView& view, double width) { changeFrame(view, [&](CGRect& f) { f.size.width = width; }); }
double qnpkHeight(UIView const& view) { return view.frame().size.height; }
void setQnpkHeight(UIView& view, double height) { changeFrame(view, [&](CGRect& f) { f.size.height = height; }); }
double qnpkCenterX(UIView const& view) { return view.center().x; }
void setQnpkCenterX(UIView& view, double x) { view.setCenter({ x, view.center().y }); }
double qnpkCenterY(UIView const& view) { return view.center().y; }
void setQnpkCenterY(UIView& view, double y) { view.setCenter({ view.center().x, y }); }
CGPoint qnpkOrigin(UIView const& view) { return view.frame().origin; }
void setQnpkOrigin(UIView& view, CGPoint origin) { changeFrame(view, [&](CGRect& f) { f.origin = origin; }); }
CGSize qnpkSize(UIView const& view) { return view.frame().size; }
void setQnpkSize(UIView& view, CGSize size) { changeFrame(view, [&](CGRect& f) { f.size = size; }); }

void showOscillatoryAnimationWithLayer(objc::Ref<uikit::CALayer> layer, foundation::NSUInteger type)
{
    oscillate(Weak<uikit::CALayer>(layer), type, 0);
}

void installQNPKViewGeometryCategory()
{
    static std::once_flag installed;
    // std::call_once also keeps concurrent first calls from adding the methods twice.
    std::call_once(installed, [] {
        objc::ClassBuilder<UIView> b(UIView::staticClass());
        b.method("qnpk_left", &qnpkLeft).method("setQnpk_left:", &setQnpkLeft);
        b.method("qnpk_top", &qnpkTop).method("setQnpk_top:", &setQnpkTop);
        b.method("qnpk_right", &qnpkRight).method("setQnpk_right:", &setQnpkRight);
        b.method("qnpk_bottom", &qnpkBottom).method("setQnpk_bottom:", &setQnpkBottom);
        b.method("qnpk_width", &qnpkWidth).method("setQnpk_width:", &setQnpkWidth);
        b.method("qnpk_height", &qnpkHeight).method("setQnpk_height:", &setQnpkHeight);
        b.method("qnpk_centerX", &qnpkCenterX).method("setQnpk_centerX:", &setQnpkCenterX);
        b.method("qnpk_centerY", &qnpkCenterY).method("setQnpk_centerY:", &setQnpkCenterY);
        b.method("qnpk_origin", &qnpkOrigin).method("setQnpk_origin:", &setQnpkOrigin);
        b.method("qnpk_size", &qnpkSize).method("setQnpk_size:", &setQnpkSize);
        // Added as a class method, called on UIView itself rather than on a view.
        b.classMethod("showOscillatoryAnimationWithLayer:type:", &showOscillatoryAnimationWithLayer);
    });
}

}
