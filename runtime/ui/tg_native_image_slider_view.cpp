/*
 * Shows the images listed in the options one at a time, with a dot or number indicator.
 * initWithOptions and setContentImages both store the images in m_options, and setPathContext
 * rebuilds m_items from there. Each item holds an address and, for non-web images that resolve, a
 * file path. showCurrent draws the item at m_current after every change of list or index. A long
 * press reports the current item to the weak delegate, and exitBroswerMode fades the view out and
 * removes it.
 */
#include "runtime/ui/tg_native_image_slider_view.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/ui_gesture_recognizer.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/jt_path_util.h"

#include <algorithm>

namespace {

// Length of the fade in exitBroswerMode, in seconds.
constexpr uikit::NSTimeInterval kExitSeconds = 0.2;
// The indicator strip's height and its gap above the bottom edge: on a view 800 points high the
// label's top is at 800 - 40 - 30 = 730.
constexpr CGFloat kIndicatorHeight = 30;
constexpr CGFloat kIndicatorBottom = 40;

bool isWebAddress(std::string const& address)
{
    auto const lower = foundation::asciiLowercased(address);
    return lower.starts_with("http://") || lower.starts_with("https://");
}

}

OBJC_DEFINE_CLASS(TGNativeImageSliderView)

void TGNativeImageSliderView::defineMethods(objc::ClassBuilder<TGNativeImageSliderView>& b)
{
    b.property("delegate", &TGNativeImageSliderView::delegate, &TGNativeImageSliderView::setDelegate);
    b.property("context", &TGNativeImageSliderView::context, &TGNativeImageSliderView::setContext);
    b.property("belongTo", &TGNativeImageSliderView::belongTo, &TGNativeImageSliderView::setBelongTo);
    b.property("sliderBgColor", &TGNativeImageSliderView::sliderBgColor, &TGNativeImageSliderView::setSliderBgColor);
    b.property("isPreviewImage", &TGNativeImageSliderView::isPreviewImage, &TGNativeImageSliderView::setIsPreviewImage);
    b.property("itemsCanZooming", &TGNativeImageSliderView::itemsCanZooming, &TGNativeImageSliderView::setItemsCanZooming);
    b.method("exitBroswerMode", &TGNativeImageSliderView::exitBroswerMode);
    b.method("pressed:", &TGNativeImageSliderView::pressed);
}

// Built on the first call and returned unchanged on later calls.
objc::Protocol* TGNativeImageSliderView::delegateProtocol()
{
    static objc::Protocol* const protocol = objc::Protocol::create("QNSlidrImageItemDelegate", {
        { "longPressForIndex:url:path:slider:", "v48@0:8q16@24@32@40", false, true },
    });
    return protocol;
}

// The image view scales aspect-fit, the label draws white centred text, and the long press is
// wired to pressed:.
TGNativeImageSliderView::TGNativeImageSliderView()
    : m_imageView(objc::make<uikit::UIImageView>())
    , m_indicatorLabel(objc::make<uikit::UILabel>())
    , m_press(objc::make<uikit::UILongPressGestureRecognizer>())
{
    m_imageView->setContentMode(uikit::UIViewContentModeScaleAspectFit);
    m_indicatorLabel->setTextColor(uikit::UIColor::whiteColor());
    m_indicatorLabel->setTextAlignment(uikit::NSTextAlignmentCenter);
    addSubview(m_imageView);
    addSubview(m_indicatorLabel);
    m_press->addTarget(Ref<NSObject>(this), "pressed:");
    addGestureRecognizer(m_press);
    setBackgroundColor(uikit::UIColor::blackColor());
}

// The indicator falls back to dots when the option is not a number. The start index is clamped to
// the item list that setPathContext has just rebuilt: "current" 7 with 3 images gives 2, -1 gives
// 0, and no images gives 0.
Ref<TGNativeImageSliderView> TGNativeImageSliderView::initWithOptions(foundation::Value options)
{
    m_options = std::move(options);
    m_loop = m_options["loop"].asBool();
    m_indicator = m_options["indicator"].isNumber() ? m_options["indicator"].asInt() : TGSliderIndicatorDots;
    // Rebuilds m_items from the new options with the context already held; the clamp below needs
    // the real count.
    setPathContext(m_pathContext);
    m_current = static_cast<std::size_t>(std::clamp<std::int64_t>(TGPluginParamHelper::getIntValue(m_options["current"], 0), 0,
        std::max<std::int64_t>(0, static_cast<std::int64_t>(m_items.size()) - 1)));
    showCurrent();
    return Ref<TGNativeImageSliderView>(this);
}

void TGNativeImageSliderView::setPathContext(JTPathContext context)
{
    m_pathContext = std::move(context);
    auto const& baseURL = m_options[g_tmb_string_baseURL].asString();
    m_items.clear();
    for (auto const& image : m_options["images"].asArray()) {
        auto const& src = image[g_tmb_string_src].asString();
        Item item { src, {} };
        if (!isWebAddress(src)) {
            if (auto path = JTPathUtil::h5Path2SysPath(src, baseURL, m_pathContext)) {
                item.path = path->string();
                item.url = "file://" + item.path;
            }
        }
        m_items.push_back(std::move(item));
    }
    // Pulls the index back inside a list that may have shrunk: index 4 with 2 items becomes 1.
    m_current = std::min(m_current, m_items.empty() ? 0 : m_items.size() - 1);
    showCurrent();
}

// Bare strings are wrapped as {src: string}, so both forms of list are accepted. A stored "images"
// value that is not an array is dropped, and the rebuild through setPathContext reapplies the
// resolution with the new base URL.
void TGNativeImageSliderView::setContentImages(foundation::Value const& images, std::string const& baseURL, bool append)
{
    foundation::Value list = append ? m_options["images"] : foundation::Value(foundation::Value::Array {});
    if (!list.isArray())
        list = foundation::Value::Array {};
    for (auto const& image : images.asArray())
        list.append(image.isString() ? foundation::Value::dictionary({ { std::string(g_tmb_string_src), image } }) : image);
    if (!m_options.isDictionary())
        m_options = foundation::Value::Dictionary {};
    m_options.set("images", std::move(list));
    m_options.set(std::string(g_tmb_string_baseURL), baseURL);
    setPathContext(m_pathContext);
}

// With loop on, the index wraps both ways: count 5 maps -1 to ((-1 % 5) + 5) % 5 = 4 and 7 to 2.
// With loop off, an out-of-range index is ignored and the shown image stays.
void TGNativeImageSliderView::showImageAtIndex(std::int64_t index)
{
    auto const count = static_cast<std::int64_t>(m_items.size());
    if (count == 0)
        return;
    if (m_loop)
        index = ((index % count) + count) % count;
    if (index < 0 || index >= count)
        return;
    m_current = static_cast<std::size_t>(index);
    showCurrent();
}

// Only items with a file path get an image, so web images leave the view empty. Number mode gives
// "2/5" for index 1 of 5. Dots appear only with more than one item, and an empty text hides the
// label.
void TGNativeImageSliderView::showCurrent()
{
    bool const any = !m_items.empty();
    m_imageView->setImage(any && !m_items[m_current].path.empty() ? uikit::UIImage::imageWithContentsOfFile(m_items[m_current].path) : nullptr);
    std::string text;
    if (any && m_indicator == TGSliderIndicatorNumber)
        text = std::to_string(m_current + 1) + "/" + std::to_string(m_items.size());
    if (any && m_indicator == TGSliderIndicatorDots && m_items.size() > 1) {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            text += i == m_current ? "\u25CF" : "\u25CB";
    }
    m_indicatorLabel->setText(std::move(text));
    m_indicatorLabel->setHidden(m_indicatorLabel->text().empty());
}

// The image fills the bounds and the indicator spans the full width above the bottom gap.
void TGNativeImageSliderView::layoutSubviews()
{
    CGRect const area = bounds();
    m_imageView->setFrame(area);
    m_indicatorLabel->setFrame({ { 0, area.size.height - kIndicatorBottom - kIndicatorHeight }, { area.size.width, kIndicatorHeight } });
}

// Only the Began state is acted on, so one held press reports once. The index is sent as an
// NSInteger, together with the item's URL and path.
void TGNativeImageSliderView::pressed(Ref<NSObject> recognizer)
{
    auto press = objc::ref_cast<uikit::UIGestureRecognizer>(recognizer);
    if (!press || press->state() != uikit::UIGestureRecognizerStateBegan || m_items.empty())
        return;
    // Keeps the slider alive while the delegate runs, in case the delegate removes it.
    Ref<TGNativeImageSliderView> keep(this);
    auto const& item = m_items[m_current];
    objc::sendIfResponds(m_delegate.lock().get(), "longPressForIndex:url:path:slider:", static_cast<uikit::NSInteger>(m_current), item.url,
        item.path, Ref<NSObject>(this));
}

// The blocks capture a strong reference, so the view survives the fade and is removed from its
// superview only when the animation completes.
void TGNativeImageSliderView::exitBroswerMode()
{
    Ref<TGNativeImageSliderView> keep(this);
    uikit::UIView::animateWithDurationCompletion(kExitSeconds, [keep] { keep->setAlpha(0); }, [keep](bool) { keep->removeFromSuperview(); });
}
