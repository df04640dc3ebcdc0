/*
 * Forwards each drawing call to a class in the loadable drawing module, looked up at call time by
 * class name and selector through the NamedClassCall constants below. References are wrapped into
 * the Ref parameters those signatures take. Point lists are boxed into an NSArray of NSValues
 * first. loadInBackground warms fonts off the caller's thread and then on the main thread, and
 * calls() gathers every constant for a test.
 */
#include "platform/uikit/drawing_module.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_value.h"
#include "platform/objc/named_call.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"

namespace uikit::drawing_module {

namespace {

constexpr char kUIKitDrawing[] = "UIKitDrawing";
constexpr char kProgressRingDrawing[] = "ProgressRingDrawing";
constexpr char kRuntimeDrawing[] = "RuntimeDrawing";

// Each selector string here matches the one UIKitDrawing::defineMethods registers, and the
// template signature gives the parameters in the same order as the registered function.
constexpr objc::NamedClassCall<Ref<UIImage>(Ref<UIView>, CGFloat)> kImageOfView { kUIKitDrawing, "imageOfView:scale:" };
constexpr objc::NamedClassCall<CGSize(Ref<UILabel>, CGSize)> kSizeOfLabel { kUIKitDrawing, "sizeOfLabel:fitting:" };
constexpr objc::NamedClassCall<CGSize(std::string, Ref<UIFont>, CGSize)> kSizeOfText { kUIKitDrawing, "sizeOfText:font:fitting:" };
constexpr objc::NamedClassCall<void(Ref<UILabel>)> kDrawLabel { kUIKitDrawing, "drawLabel:" };
constexpr objc::NamedClassCall<void(Ref<UIImageView>)> kDrawImageView { kUIKitDrawing, "drawImageView:" };
constexpr objc::NamedClassCall<void(Ref<UIActivityIndicatorView>)> kDrawActivityIndicator { kUIKitDrawing, "drawActivityIndicator:" };
constexpr objc::NamedClassCall<void(CGSize, bool, CGFloat)> kBeginImageContext { kUIKitDrawing,
    "beginImageContextWithSize:opaque:scale:" };
constexpr objc::NamedClassCall<Ref<UIImage>()> kImageOfCurrentImageContext { kUIKitDrawing, "imageOfCurrentImageContext" };
constexpr objc::NamedClassCall<void()> kEndImageContext { kUIKitDrawing, "endImageContext" };
constexpr objc::NamedClassCall<void(Ref<UIImage>, CGRect)> kDrawImageInRect { kUIKitDrawing, "drawImage:inRect:" };
constexpr objc::NamedClassCall<void(Ref<foundation::NSArray>, CGFloat, Ref<UIColor>)> kStrokeLine { kUIKitDrawing,
    "strokeLine:width:color:" };
constexpr objc::NamedClassCall<void(Ref<foundation::NSArray>, CGFloat, Ref<UIImage>, CGRect)> kStrokeLineWithImage { kUIKitDrawing,
    "strokeLine:width:image:inRect:" };
constexpr objc::NamedClassCall<void(std::string, Ref<UIFont>, Ref<UIColor>, CGPoint)> kDrawText { kUIKitDrawing,
    "drawText:font:color:atPoint:" };
constexpr objc::NamedClassCall<void(CGRect, CGFloat, Ref<UIColor>)> kDrawRing { kProgressRingDrawing,
    "drawRingInRect:thickness:color:" };
constexpr objc::NamedClassCall<void(Ref<UIView>)> kDrawNativeView { kRuntimeDrawing, "drawNativeView:" };
constexpr objc::NamedClassCall<std::string(std::string)> kLoadFontFile { kRuntimeDrawing, "loadFontFile:" };
constexpr objc::NamedClassCall<std::string(std::string)> kFamilyOfFontFile { kRuntimeDrawing, "familyOfFontFile:" };

}

// The view is wrapped into a Ref only because the named call's signature takes one.
Ref<UIImage> imageOfView(UIView& view, CGFloat scale) { return kImageOfView(Ref<UIView>(&view), scale); }

void loadInBackground()
{
    // The main-thread part is posted from inside this block, so it runs only after the background
    // measure has returned.
    dispatch::globalQueue().async([] {
        // When the class cannot be found, nothing follows: neither the background measure nor the
        // main-thread post takes place.
        if (!objc::classNamed(kUIKitDrawing))
            return;
        // The first measure in a process also reads the fonts' configuration, which all threads
        // share: done here, the screen's own first measure is left only its thread's part.
        if (auto font = UIFont::systemFontOfSize(17))
            kSizeOfText("Share", font, CGSize {});
        // Each thread has fonts of its own: the main thread's, for the faces labels and buttons
        // start with, are made while it waits rather than by the screen's first layout.
        dispatch::MainLoop::main().post([] {
            auto label = objc::make<UILabel>();
            label->setText("Share");
            auto button = UIButton::buttonWithType(UIButtonTypeSystem);
            button->setTitle("Share", UIControlStateNormal);
            // The sizes are thrown away; only the measuring matters, and a zero fitting size is
            // passed to both the label and the button's title label.
            for (auto const& shown : { label, button->titleLabel() })
                sizeOfLabel(*shown, CGSize {});
        });
    });
}

CGSize sizeOfLabel(UILabel const& label, CGSize fitting)
{
    // The const_cast exists only to build the Ref<UILabel> that the named call's signature
    // demands.
    return kSizeOfLabel(Ref<UILabel>(const_cast<UILabel*>(&label)), fitting);
}

CGSize sizeOfText(std::string const& text, UIFont const& font, CGSize fitting)
{
    return kSizeOfText(text, Ref<UIFont>(const_cast<UIFont*>(&font)), fitting);
}

void drawLabel(UILabel& label) { kDrawLabel(Ref<UILabel>(&label)); }

void drawImageView(UIImageView& view) { kDrawImageView(Ref<UIImageView>(&view)); }

void drawActivityIndicator(UIActivityIndicatorView& view) { kDrawActivityIndicator(Ref<UIActivityIndicatorView>(&view)); }

void beginImageContext(CGSize size, bool opaque, CGFloat scale) { kBeginImageContext(size, opaque, scale); }

Ref<UIImage> imageOfCurrentImageContext() { return kImageOfCurrentImageContext(); }

void endImageContext() { kEndImageContext(); }

void drawImageInRect(UIImage const& image, CGRect rect)
{
    // The const_cast is there for the same reason: the selector's signature takes a mutable
    // Ref<UIImage>.
    kDrawImageInRect(Ref<UIImage>(const_cast<UIImage*>(&image)), rect);
}

namespace {

// Boxes each point into an NSValue, keeping their order, because the selectors take an NSArray. An
// empty vector gives an empty array.
Ref<foundation::NSArray> arrayOf(std::vector<CGPoint> const& points)
{
    std::vector<Ref<NSObject>> values;
    values.reserve(points.size());
    for (auto const& point : points)
        values.push_back(foundation::NSValue::valueWithCGPoint(point));
    return foundation::NSArray::create(std::move(values));
}

}

// For example, points (0,0) and (10,0) reach the module as an array of two NSValues, with the
// colour wrapped in a Ref.
void strokeLine(std::vector<CGPoint> const& points, CGFloat width, UIColor& color)
{
    kStrokeLine(arrayOf(points), width, Ref<UIColor>(&color));
}

void strokeLineWithImage(std::vector<CGPoint> const& points, CGFloat width, UIImage const& image, CGRect rect)
{
    kStrokeLineWithImage(arrayOf(points), width, Ref<UIImage>(const_cast<UIImage*>(&image)), rect);
}

void drawText(std::string const& text, UIFont& font, UIColor& color, CGPoint point)
{
    kDrawText(text, Ref<UIFont>(&font), Ref<UIColor>(&color), point);
}

// This reaches the ProgressRingDrawing class rather than UIKitDrawing.
void drawRingInRect(CGRect area, CGFloat thickness, UIColor& color) { kDrawRing(area, thickness, Ref<UIColor>(&color)); }

void drawNativeView(UIView& view) { kDrawNativeView(Ref<UIView>(&view)); }

// This and familyOfFontFile reach RuntimeDrawing. Their result strings come back from the module
// as they are.
std::string loadFontFile(std::string const& path) { return kLoadFontFile(path); }

std::string familyOfFontFile(std::string const& path) { return kFamilyOfFontFile(path); }

// There are seventeen entries, one per constant above. A constant added there must also be added
// here, or the test never checks it.
std::vector<objc::NamedCall> calls()
{
    return { kImageOfView.call(), kSizeOfLabel.call(), kSizeOfText.call(), kDrawLabel.call(), kDrawImageView.call(),
        kDrawActivityIndicator.call(), kBeginImageContext.call(), kImageOfCurrentImageContext.call(), kEndImageContext.call(),
        kDrawImageInRect.call(), kStrokeLine.call(), kStrokeLineWithImage.call(), kDrawText.call(), kDrawRing.call(), kDrawNativeView.call(), kLoadFontFile.call(), kFamilyOfFontFile.call() };
}

}
