/*
 * Lays out a navigation bar. It has a background that reaches up behind the status bar, a hairline
 * under the bar, and a centred title label or the top item's title view. It also has buttons built
 * from the top item's left and right items, or a back button. Setters store their value and mark
 * the bar for layout; layoutSubviews colours the background and hairline, then rebuilds all
 * buttons and the title from scratch. Styling comes first from the standard appearance, then from
 * the bar's own properties, then from fixed defaults. The back button pops the weakly held owning
 * controller.
 */
#include "platform/uikit/ui_navigation_bar.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_toolbar.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UINavigationBar)

namespace {

// kMargin is kept at each outer edge and between the buttons and the title area. kButtonPadding is
// added on both sides of each button's title width.
constexpr CGFloat kMargin = 8;
constexpr CGFloat kButtonPadding = 8;
constexpr CGFloat kTitleFontSize = 17;

// A null dictionary gives null, so callers fall back to their defaults.
Ref<UIFont> fontIn(foundation::NSDictionary const* attributes)
{
    return attributes ? ref_cast<UIFont>(attributes->objectForKey(NSFontAttributeName)) : nullptr;
}

Ref<UIColor> colorIn(foundation::NSDictionary const* attributes)
{
    return attributes ? ref_cast<UIColor>(attributes->objectForKey(NSForegroundColorAttributeName)) : nullptr;
}

Ref<foundation::NSDictionary> normalAttributes(Ref<UIBarButtonItemAppearance> const& appearance)
{
    // A missing appearance or missing normal state both give null attributes.
    return appearance && appearance->normal() ? appearance->normal()->titleTextAttributes() : nullptr;
}

}

void UINavigationBar::defineMethods(objc::ClassBuilder<UINavigationBar>& b)
{
    b.property("barStyle", &UINavigationBar::barStyle, &UINavigationBar::setBarStyle);
    b.property("translucent", &UINavigationBar::isTranslucent, &UINavigationBar::setTranslucent);
    b.method("isTranslucent", &UINavigationBar::isTranslucent);
    b.property("tintColor", &UINavigationBar::tintColor, &UINavigationBar::setTintColor);
    b.property("barTintColor", &UINavigationBar::barTintColor, &UINavigationBar::setBarTintColor);
    b.property("titleTextAttributes", &UINavigationBar::titleTextAttributes, &UINavigationBar::setTitleTextAttributes);
    b.property("backIndicatorImage", &UINavigationBar::backIndicatorImage, &UINavigationBar::setBackIndicatorImage);
    b.property("backIndicatorTransitionMaskImage", &UINavigationBar::backIndicatorTransitionMaskImage,
        &UINavigationBar::setBackIndicatorTransitionMaskImage);
    b.property("standardAppearance", &UINavigationBar::standardAppearance, &UINavigationBar::setStandardAppearance);
    b.property("compactAppearance", &UINavigationBar::compactAppearance, &UINavigationBar::setCompactAppearance);
    b.property("scrollEdgeAppearance", &UINavigationBar::scrollEdgeAppearance, &UINavigationBar::setScrollEdgeAppearance);
    b.property("compactScrollEdgeAppearance", &UINavigationBar::compactScrollEdgeAppearance,
        &UINavigationBar::setCompactScrollEdgeAppearance);
    b.method("topItem", &UINavigationBar::topItem);
    b.method("backItem", &UINavigationBar::backItem);
    b.method("backButtonPressed:", &UINavigationBar::sendBack);
}

UINavigationBar::UINavigationBar()
    : m_background(objc::make<UIView>())
    , m_hairline(objc::make<UIView>())
    , m_titleLabel(objc::make<UILabel>())
{
    // The background never takes touches itself, including the part that reaches above the bar.
    m_background->setUserInteractionEnabled(false);
    addSubview(m_background);
    addSubview(m_hairline);
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    addSubview(m_titleLabel);
    // Zero width until someone sets a frame; the height is always kHeight.
    setFrame({ { 0, 0 }, { 0, kHeight } });
}

void UINavigationBar::setBarStyle(NSInteger style)
{
    m_barStyle = style;
    setNeedsLayout();
}

void UINavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsLayout();
    // Unlike the other setters, this one also asks the owning controller, if it is still alive, to
    // lay out its stack again.
    if (auto controller = m_controller.lock())
        controller->layoutStack();
}

void UINavigationBar::setTintColor(Ref<UIColor> color)
{
    m_tintColor = std::move(color);
    setNeedsLayout();
}

void UINavigationBar::setBarTintColor(Ref<UIColor> color)
{
    m_barTintColor = std::move(color);
    setNeedsLayout();
}

void UINavigationBar::setTitleTextAttributes(Ref<foundation::NSDictionary> attributes)
{
    m_titleTextAttributes = std::move(attributes);
    setNeedsLayout();
}

void UINavigationBar::setBackIndicatorImage(Ref<UIImage> image)
{
    m_backIndicatorImage = std::move(image);
    setNeedsLayout();
}

void UINavigationBar::setStandardAppearance(Ref<UINavigationBarAppearance> appearance)
{
    m_standardAppearance = std::move(appearance);
    setNeedsLayout();
}

void UINavigationBar::setItems(std::vector<Ref<UINavigationItem>> items)
{
    // Null entries are dropped before the items are stored.
    std::erase(items, nullptr);
    m_items = std::move(items);
    setNeedsLayout();
}

void UINavigationBar::setController(UINavigationController* controller) { m_controller = Weak<UINavigationController>(controller); }

Ref<UIColor> UINavigationBar::shownBackgroundColor() const
{
    // Order: the standard appearance's background, then barTintColor, then a grey. The grey is
    // 0.97 white, or 0.11 for the black style, at 0.9 alpha when translucent and 1 otherwise.
    if (m_standardAppearance && m_standardAppearance->backgroundColor())
        return m_standardAppearance->backgroundColor();
    if (m_barTintColor)
        return m_barTintColor;
    bool const black = m_barStyle == UIBarStyleBlack;
    return UIColor::colorWithWhite(black ? 0.11 : 0.97, m_translucent ? 0.9 : 1);
}

Ref<foundation::NSDictionary> UINavigationBar::shownTitleAttributes() const
{
    // An appearance without title attributes falls through to the bar's own titleTextAttributes.
    if (m_standardAppearance && m_standardAppearance->titleTextAttributes())
        return m_standardAppearance->titleTextAttributes();
    return m_titleTextAttributes;
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const { return { size.width, kHeight }; }

void UINavigationBar::sendBack(Ref<NSObject>)
{
    // Does nothing once the controller is gone.
    if (auto controller = m_controller.lock())
        controller->popViewControllerAnimated(true);
}

Ref<UIButton> UINavigationBar::makeButton(Ref<UIBarButtonItem> item, std::string const& title, bool back)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    Ref<foundation::NSDictionary> attributes;
    // The item's own effective attributes win. Only when there are none does the appearance
    // matching the button's role (back, done or plain) supply them. The colour falls back to
    // tintColor, then system blue.
    if (item)
        attributes = item->effectiveTitleTextAttributes(UIControlStateNormal, m_controller.lock().get());
    if (!attributes && m_standardAppearance) {
        auto const& appearance = back ? m_standardAppearance->backButtonAppearance()
            : item && item->style() == UIBarButtonItemStyleDone                  ? m_standardAppearance->doneButtonAppearance()
                                                                                 : m_standardAppearance->buttonAppearance();
        attributes = normalAttributes(appearance);
    }
    auto font = fontIn(attributes.get());
    auto color = colorIn(attributes.get());
    if (!color)
        color = m_tintColor ? m_tintColor : UIColor::systemBlueColor();
    // Without a back-indicator image the back title gets a single left angle quote and a space in
    // front, so "Back" becomes "‹ Back". With an image the title stays bare and the image is set.
    button->setTitle(back && !m_backIndicatorImage ? "\u2039 " + title : title, UIControlStateNormal);
    button->setTitleColor(color, UIControlStateNormal);
    button->titleLabel()->setFont(font ? font : UIFont::systemFontOfSize(kTitleFontSize));
    if (back && m_backIndicatorImage)
        button->setImage(m_backIndicatorImage, UIControlStateNormal);
    // Back buttons call the bar's own backButtonPressed:, and other buttons call their item's
    // barButtonPressed:. A non-back button made without an item gets no target.
    if (back)
        button->addTarget(Ref<NSObject>(this), objc::Sel("backButtonPressed:"), UIControlEventTouchUpInside);
    else if (item)
        button->addTarget(item, objc::Sel("barButtonPressed:"), UIControlEventTouchUpInside);
    return button;
}

void UINavigationBar::rebuild()
{
    // Everything built on the last pass is removed first, so repeated layouts never stack
    // duplicates. The old title view is removed only if it is still this bar's subview.
    for (auto const& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    if (m_shownTitleView && m_shownTitleView->superview().get() == this)
        m_shownTitleView->removeFromSuperview();
    m_shownTitleView = nullptr;

    auto top = topItem();
    auto back = backItem();
    std::vector<Ref<UIButton>> left, right;
    if (top) {
        for (auto const& item : top->leftBarButtonItems())
            left.push_back(makeButton(item, item->title(), false));
        // A back button appears only when the top item has no left items, an item lies below it,
        // and it does not hide the back button. The title comes from the lower item's
        // backBarButtonItem, else "Back".
        if (left.empty() && back && !top->hidesBackButton()) {
            auto backItem = back->backBarButtonItem();
            left.push_back(makeButton(backItem, backItem ? backItem->title() : std::string("Back"), true));
        }
        for (auto const& item : top->rightBarButtonItems())
            right.push_back(makeButton(item, item->title(), false));
    }
    CGFloat const width = bounds().size.width;
    CGFloat x = kMargin;
    CGFloat leftEdge = 0, rightEdge = width;
    // Left buttons run rightwards from kMargin. Each is its title width plus 2 * kButtonPadding
    // wide; for example, a 40-point title at x 8 gives a 56-point button and leftEdge 64.
    for (auto const& button : left) {
        CGSize const fits = button->sizeThatFits({});
        button->setFrame({ { x, 0 }, { fits.width + 2 * kButtonPadding, kHeight } });
        x += fits.width + 2 * kButtonPadding;
        leftEdge = x;
        addSubview(button);
        m_buttons.push_back(button);
    }
    x = width - kMargin;
    // Right buttons run leftwards from width - kMargin. At width 320, a 50-point title gives x =
    // 312 - 66 = 246, so rightEdge is 246.
    for (auto const& button : right) {
        CGSize const fits = button->sizeThatFits({});
        x -= fits.width + 2 * kButtonPadding;
        button->setFrame({ { x, 0 }, { fits.width + 2 * kButtonPadding, kHeight } });
        rightEdge = x;
        addSubview(button);
        m_buttons.push_back(button);
    }

    // The title keeps to the middle, as wide as the wider side leaves it.
    CGFloat const side = std::max(leftEdge, width - rightEdge) + kMargin;
    // Continuing the example, side = max(64, 320 - 246) + 8 = 82, so the title area starts at 82
    // and is 320 - 164 = 156 wide. When the buttons crowd the bar, the width is clamped at 0.
    CGRect const titleArea { { side, 0 }, { std::max<CGFloat>(0, width - 2 * side), kHeight } };
    auto attributes = shownTitleAttributes();
    auto font = fontIn(attributes.get());
    auto color = colorIn(attributes.get());
    // The title font defaults to bold system 17, and the colour to white for the black style,
    // black otherwise.
    m_titleLabel->setFont(font ? font : UIFont::boldSystemFontOfSize(kTitleFontSize));
    m_titleLabel->setTextColor(color ? color : m_barStyle == UIBarStyleBlack ? UIColor::whiteColor() : UIColor::blackColor());
    // When a title view exists the label is emptied rather than hidden, so only the view shows.
    m_titleLabel->setText(top && !top->titleView() ? top->title() : std::string());
    m_titleLabel->setFrame(titleArea);
    if (top && top->titleView()) {
        m_shownTitleView = top->titleView();
        // The title view is centred on the bar. If it has no width of its own, its frame is set to
        // the whole title area instead, replacing the centring.
        CGSize const size = m_shownTitleView->bounds().size;
        m_shownTitleView->setCenter({ width / 2, kHeight / 2 });
        if (size.width <= 0)
            m_shownTitleView->setFrame(titleArea);
        addSubview(m_shownTitleView);
    }
}

void UINavigationBar::layoutSubviews()
{
    CGRect const b = bounds();
    // Behind the status bar too: the bar sits right under it.
    CGFloat const above = frame().origin.y;
    m_background->setFrame({ { 0, -above }, { b.size.width, b.size.height + above } });
    m_background->setBackgroundColor(shownBackgroundColor());
    // With a standard appearance its shadowColor is used as is, and a null colour hides the
    // hairline. Without one the hairline is black at 0.3 alpha.
    Ref<UIColor> hairline = m_standardAppearance ? m_standardAppearance->shadowColor() : UIColor::colorWithWhite(0, 0.3);
    // Half a point tall, just below the bounds.
    m_hairline->setFrame({ { 0, b.size.height }, { b.size.width, 0.5 } });
    m_hairline->setBackgroundColor(hairline);
    m_hairline->setHidden(!hairline || hairline->alpha() <= 0);
    // Rebuilt on every layout pass, because button and title frames depend on the current width.
    rebuild();
}

}
