/*
 * Implements the toast view. Properties set through the Objective-C accessors feed layOut, which
 * show calls to size and place the box in its host. show also arms a one-shot main-loop timer that
 * calls hide after autoHideTime. hide cancels that timer and then either removes the toast at once
 * or fades it out; m_showing, shared by show, hide and the fade's completion, decides whether the
 * fade ends in removal.
 */
#include "runtime/ui/h5k_ui_toast.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace {

constexpr CGFloat kToastMargin = 20;
constexpr CGFloat kToastPadding = 12;
constexpr CGFloat kToastGap = 8;
// From the top or bottom edge of the view.
constexpr CGFloat kEdgeDistance = 80;
constexpr uikit::NSTimeInterval kToastFadeSeconds = 0.25;

}

OBJC_DEFINE_CLASS(H5KUIToast)

void H5KUIToast::defineMethods(objc::ClassBuilder<H5KUIToast>& b)
{
    b.method("initWithSuperView:withType:", &H5KUIToast::initWithSuperView);
    b.property("baseURL", &H5KUIToast::baseURL, &H5KUIToast::setBaseURL);
    b.property("jsContextWebviewId", &H5KUIToast::jsContextWebviewId, &H5KUIToast::setJsContextWebviewId);
    b.property("labelText", &H5KUIToast::labelText, &H5KUIToast::setLabelText);
    b.property("iconImage", &H5KUIToast::iconImage, &H5KUIToast::setIconImage);
    b.property("layoutMode", &H5KUIToast::layoutMode, &H5KUIToast::setLayoutMode);
    b.property("autoHideTime", &H5KUIToast::autoHideTime, &H5KUIToast::setAutoHideTime);
    b.property("alignment", &H5KUIToast::alignment, &H5KUIToast::setAlignment);
    b.property("verticalAlignment", &H5KUIToast::verticalAlignment, &H5KUIToast::setVerticalAlignment);
    b.property("bkColor", &H5KUIToast::bkColor, &H5KUIToast::setBkColor);
    b.method("show:", &H5KUIToast::show);
    b.method("hide:", &H5KUIToast::hide);
}

// The label wraps to any number of lines, and the toast takes no touches, so the page under it
// still gets them.
H5KUIToast::H5KUIToast()
    : m_label(objc::make<uikit::UILabel>())
    , m_icon(objc::make<uikit::UIImageView>())
{
    m_label->setTextColor(uikit::UIColor::whiteColor());
    m_label->setFont(uikit::UIFont::systemFontOfSize(15));
    m_label->setNumberOfLines(0);
    m_label->setTextAlignment(uikit::NSTextAlignmentCenter);
    m_icon->setContentMode(uikit::UIViewContentModeScaleAspectFit);
    addSubview(m_icon);
    addSubview(m_label);
    setBackgroundColor(uikit::UIColor::colorWithWhite(0, 0.8));
    layer()->setCornerRadius(8);
    setUserInteractionEnabled(false);
}

H5KUIToast::~H5KUIToast() { m_hideTimer.cancel(); }

Ref<H5KUIToast> H5KUIToast::initWithSuperView(Ref<uikit::UIView> superView, bool richText)
{
    m_superView = superView;
    m_richText = richText;
    return Ref<H5KUIToast>(this);
}

void H5KUIToast::setBkColor(Ref<uikit::UIColor> color)
{
    if (color)
        setBackgroundColor(std::move(color));
}

void H5KUIToast::layOut()
{
    // Uses the current superview if attached, otherwise the view given at init. With neither, the
    // area is a zero rect.
    auto host = superview() ? superview() : m_superView.lock();
    CGRect const area = host ? host->bounds() : CGRect {};
    bool const withIcon = static_cast<bool>(m_icon->image());
    CGSize icon = withIcon ? m_icon->image()->size() : CGSize {};
    // A positive image size overrides the icon's own width or height, each on its own; 0 keeps the
    // image's value.
    if (withIcon && m_imageSize.width > 0)
        icon.width = m_imageSize.width;
    if (withIcon && m_imageSize.height > 0)
        icon.height = m_imageSize.height;
    bool const inlineLayout = m_layoutMode == H5KUIToastLayoutModeInline;

    // Room for content is the host width less the 20-point margins and 12-point padding on both
    // sides: 375 gives 311. In inline mode the icon and an 8-point gap are also taken off for the
    // text.
    CGFloat const widest = std::max<CGFloat>(0, area.size.width - 2 * kToastMargin - 2 * kToastPadding);
    CGFloat const textWidest = inlineLayout && withIcon ? std::max<CGFloat>(0, widest - icon.width - kToastGap) : widest;
    CGSize const text = m_label->sizeThatFits({ textWidest, 0 });
    CGSize content;
    if (inlineLayout) {
        // Inline mode puts the icon, the gap and the text in a row, each centred vertically
        // against the taller of the two. The label sits flush with the right end of the content.
        content = { icon.width + (withIcon ? kToastGap : 0) + text.width, std::max(icon.height, text.height) };
        m_icon->setFrame({ { kToastPadding, kToastPadding + (content.height - icon.height) / 2 }, icon });
        m_label->setFrame({ { kToastPadding + content.width - text.width, kToastPadding + (content.height - text.height) / 2 }, text });
    } else {
        // Block mode puts the icon above the text, both centred horizontally, with the label at
        // the bottom of the content.
        content = { std::max(icon.width, text.width), icon.height + (withIcon ? kToastGap : 0) + text.height };
        m_icon->setFrame({ { kToastPadding + (content.width - icon.width) / 2, kToastPadding }, icon });
        m_label->setFrame({ { kToastPadding + (content.width - text.width) / 2, kToastPadding + content.height - text.height }, text });
    }
    m_icon->setHidden(!withIcon);

    CGSize const box { content.width + 2 * kToastPadding, content.height + 2 * kToastPadding };
    // Starts centred horizontally and 80 points above the bottom. Alignment values that match no
    // case keep these defaults.
    CGFloat x = (area.size.width - box.width) / 2;
    if (m_alignment == H5KUIToastAlignmentLeft)
        x = kToastMargin;
    else if (m_alignment == H5KUIToastAlignmentRight)
        x = area.size.width - kToastMargin - box.width;
    CGFloat y = area.size.height - kEdgeDistance - box.height;
    if (m_verticalAlignment == H5KUIToastVerticalAlignmentTop)
        y = kEdgeDistance;
    else if (m_verticalAlignment == H5KUIToastVerticalAlignmentCenter)
        y = (area.size.height - box.height) / 2;
    setFrame({ { area.origin.x + x, area.origin.y + y }, box });
}

void H5KUIToast::show(bool)
{
    layOut();
    setAlpha(1);
    m_showing = true;
    // Replaces any earlier timer, so a repeated show restarts the countdown rather than hiding
    // early.
    m_hideTimer.cancel();
    m_hideTimer = dispatch::MainLoop::main().postDelayed(m_autoHideTime, [weak = Weak<H5KUIToast>(this)] {
        if (auto toast = weak.lock())
            toast->hide(true);
    });
}

void H5KUIToast::hide(bool animated)
{
    m_hideTimer.cancel();
    m_showing = false;
    if (!animated) {
        removeFromSuperview();
        return;
    }
    Ref<H5KUIToast> keep(this);
    // Keeps the toast alive through the animation. The completion checks m_showing, so a show
    // during the fade leaves the toast in its superview.
    uikit::UIView::animateWithDurationCompletion(kToastFadeSeconds, [keep] { keep->setAlpha(0); }, [keep](bool) {
        if (!keep->m_showing)
            keep->removeFromSuperview();
    });
}
