/*
 * Lays out what an alert controller shows, rebuilding every subview on each layout pass from the
 * controller's current title, message, fields and actions. layoutSubviews clears the view, sets
 * the dimming and picks one of three builders by style and presentation: a centred alert card, a
 * sheet through the shared layoutActionSheet, or a popover card beside its source with a rotated
 * square as its arrow. Helpers in the anonymous namespace make rounded cards, hairlines, wrapping
 * labels and coloured button labels, and split the actions into the cancel action and the others.
 * m_card keeps the main card for inspection.
 */
#include "platform/uikit/ui_alert_controller_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_popover_presentation_controller.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace uikit {

namespace {

constexpr CGFloat kHairline = 0.5;
// Alerts.
constexpr CGFloat kAlertWidth = 270;
constexpr CGFloat kAlertCornerRadius = 14;
constexpr CGFloat kAlertInset = 16;
constexpr CGFloat kAlertTextTop = 20;
constexpr CGFloat kAlertTextBottom = 20;
constexpr CGFloat kAlertButtonHeight = 44;
constexpr CGFloat kAlertTitleSize = 17;
constexpr CGFloat kAlertMessageSize = 13;
constexpr CGFloat kTextGap = 4;
constexpr CGFloat kFieldHeight = 30;
constexpr CGFloat kFieldGap = 8;
constexpr CGFloat kFieldInset = 6;
constexpr CGFloat kFieldCornerRadius = 6;
// Action sheets and popovers.
constexpr CGFloat kSheetMargin = 8;
constexpr CGFloat kSheetCornerRadius = 13;
constexpr CGFloat kSheetRowHeight = 57;
constexpr CGFloat kSheetButtonSize = 20;
constexpr CGFloat kSheetHeaderSize = 13;
constexpr CGFloat kSheetHeaderInset = 14;
constexpr CGFloat kPopoverWidth = 304;
constexpr CGFloat kPopoverMargin = 10;
constexpr CGFloat kArrowHeight = 13;

Ref<UIColor> surfaceColor()
{
    // The colour is resolved per interface style: a dark grey in dark mode, a near-white
    // otherwise.
    return UIColor::colorWithDynamicProvider([](NSInteger style) {
        return style == UIUserInterfaceStyleDark ? UIColor::colorWithRed(0.17, 0.17, 0.18, 1) : UIColor::colorWithWhite(0.97, 1);
    });
}

Ref<UIView> roundedCard(CGFloat radius)
{
    auto card = objc::make<UIView>();
    card->setBackgroundColor(surfaceColor());
    card->layer()->setCornerRadius(radius);
    // Clipping keeps buttons and hairlines inside the rounded corners.
    card->setClipsToBounds(true);
    return card;
}

Ref<UIView> hairline(CGRect frame)
{
    auto line = objc::make<UIView>(frame);
    line->setBackgroundColor(UIColor::separatorColor());
    return line;
}

// A centred, wrapping text as wide as given and as high as it needs, at (x, y).
Ref<UILabel> textAt(std::string const& text, Ref<UIFont> font, Ref<UIColor> color, CGFloat x, CGFloat y, CGFloat width)
{
    auto label = objc::make<UILabel>();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setNumberOfLines(0);
    // The width is fixed and the height comes from sizeThatFits at that width, so with
    // numberOfLines 0 the text wraps onto as many lines as it needs.
    label->setFrame({ { x, y }, { width, label->sizeThatFits({ width, 0 }).height } });
    return label;
}

// Adds the title above the message, centred; answers the bottom of what was added, or top when
// there is neither.
CGFloat addHeader(UIView& card, std::string const& title, std::string const& message, Ref<UIFont> titleFont, Ref<UIColor> color,
    CGFloat messageSize, CGFloat top, CGFloat inset, CGFloat width)
{
    CGFloat y = top;
    if (!title.empty()) {
        auto titleLabel = textAt(title, std::move(titleFont), color, inset, y, width - 2 * inset);
        y = CGRectGetMaxY(titleLabel->frame());
        card.addSubview(titleLabel);
    }
    if (!message.empty()) {
        // The gap is added only when a title was placed above, so a message alone starts right at
        // top.
        if (y > top)
            y += kTextGap;
        auto messageLabel = textAt(message, UIFont::systemFontOfSize(messageSize), color, inset, y, width - 2 * inset);
        y = CGRectGetMaxY(messageLabel->frame());
        card.addSubview(messageLabel);
    }
    return y;
}

Ref<UILabel> button(SheetButton const& shown, CGRect frame, CGFloat size)
{
    auto label = objc::make<UILabel>(frame);
    label->setText(shown.title);
    label->setTextAlignment(NSTextAlignmentCenter);
    // Cancel is bold; grey for disabled wins over red for destructive, and enabled non-destructive
    // buttons are blue.
    label->setFont(shown.style == UIAlertActionStyleCancel ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size));
    if (!shown.enabled)
        label->setTextColor(UIColor::secondaryLabelColor());
    else if (shown.style == UIAlertActionStyleDestructive)
        label->setTextColor(UIColor::systemRedColor());
    else
        label->setTextColor(UIColor::systemBlueColor());
    return label;
}

SheetButton sheetButton(UIAlertAction const& action) { return { action.title(), action.style(), action.isEnabled() }; }

Ref<UILabel> button(UIAlertAction const& action, CGRect frame, CGFloat size) { return button(sheetButton(action), frame, size); }

bool isCancel(Ref<UIAlertAction> const& action) { return action->style() == UIAlertActionStyleCancel; }

// The actions without the cancel action, in the order they were added.
std::vector<Ref<UIAlertAction>> otherActions(UIAlertController const& controller)
{
    std::vector<Ref<UIAlertAction>> others;
    std::copy_if(controller.actions().begin(), controller.actions().end(), std::back_inserter(others),
        [](auto const& a) { return !isCancel(a); });
    return others;
}

Ref<UIAlertAction> cancelAction(UIAlertController const& controller)
{
    auto found = std::find_if(controller.actions().begin(), controller.actions().end(), isCancel);
    // Answers the first cancel action or null; addAction keeps at most one.
    return found == controller.actions().end() ? nullptr : *found;
}

// The header and the buttons of a sheet or popover, one button a row; answers its height.
CGFloat fillSheetCard(UIView& card, std::string const& title, std::string const& message, std::vector<SheetButton> const& buttons, CGFloat width)
{
    CGFloat y = 0;
    // With neither title nor message there is no header and the buttons start at zero; otherwise
    // the header gets kSheetHeaderInset above and below.
    if (!title.empty() || !message.empty()) {
        y = addHeader(card, title, message, UIFont::boldSystemFontOfSize(kSheetHeaderSize), UIColor::secondaryLabelColor(), kSheetHeaderSize,
                kSheetHeaderInset, kAlertInset, width)
            + kSheetHeaderInset;
    }
    for (auto const& shown : buttons) {
        // Each row gets a hairline above it, so the first row has none when there is no header.
        if (y > 0)
            card.addSubview(hairline({ { 0, y }, { width, kHairline } }));
        card.addSubview(button(shown, { { 0, y }, { width, kSheetRowHeight } }, kSheetButtonSize));
        y += kSheetRowHeight;
    }
    // E.g. a header whose bottom plus inset is 50 and two buttons give a height of 50 + 2 × 57 =
    // 164.
    return y;
}

std::vector<SheetButton> sheetButtons(std::vector<Ref<UIAlertAction>> const& actions)
{
    std::vector<SheetButton> buttons;
    for (auto const& action : actions)
        buttons.push_back(sheetButton(*action));
    return buttons;
}

}

OBJC_DEFINE_CLASS(UIAlertControllerView)

UIAlertControllerView::UIAlertControllerView(Ref<UIAlertController> const& controller)
    : m_controller(controller)
{
}

void UIAlertControllerView::layoutSubviews()
{
    // Iterates over a copy, since removeFromSuperview changes subviews() during the loop.
    for (auto const& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    m_card = nullptr;
    auto controller = m_controller.lock();
    // Once the controller is gone the view stays empty, as the weak reference can no longer be
    // used.
    if (!controller)
        return;
    bool const popover = controller->modalPresentationStyle() == UIModalPresentationPopover;
    // A popover gets no dimming; an alert or a sheet dims the whole view with 20% black.
    setBackgroundColor(popover ? UIColor::clearColor() : UIColor::colorWithWhite(0, 0.2));
    if (controller->preferredStyle() == UIAlertControllerStyleAlert)
        layoutAlert(*controller);
    else if (popover)
        layoutPopover(*controller);
    else
        layoutSheet(*controller);
}

void UIAlertControllerView::layoutAlert(UIAlertController& controller)
{
    CGSize const area = bounds().size;
    // The card shrinks only on views narrower than 302 points, keeping 16 points each side; e.g.
    // 320 wide gives min(270, 288) = 270.
    CGFloat const width = std::min(kAlertWidth, area.width - 2 * kAlertInset);
    m_card = roundedCard(kAlertCornerRadius);
    CGFloat y = addHeader(*m_card, controller.title(), controller.message(), UIFont::boldSystemFontOfSize(kAlertTitleSize), UIColor::labelColor(), kAlertMessageSize,
        kAlertTextTop, kAlertInset, width);
    for (auto const& field : controller.textFields()) {
        // Each field takes an 8-point gap and a 30-point row; the field sits in a bordered box,
        // inset 6 points on each side.
        y += kFieldGap;
        auto box = objc::make<UIView>(CGRect { { kAlertInset, y }, { width - 2 * kAlertInset, kFieldHeight } });
        box->setBackgroundColor(UIColor::systemBackgroundColor());
        box->layer()->setBorderColor(UIColor::separatorColor());
        box->layer()->setBorderWidth(kHairline);
        box->layer()->setCornerRadius(kFieldCornerRadius);
        field->setFont(UIFont::systemFontOfSize(kAlertMessageSize));
        field->setFrame({ { kFieldInset, 0 }, { box->bounds().size.width - 2 * kFieldInset, kFieldHeight } });
        box->addSubview(field);
        m_card->addSubview(box);
        y += kFieldHeight;
    }
    y += kAlertTextBottom;

    // Two buttons side by side, the cancel button on the left; more stacked, the cancel button last.
    auto buttons = otherActions(controller);
    auto const cancel = cancelAction(controller);
    // The count includes the cancel action, so two actions without a cancel action also sit side
    // by side.
    bool const sideBySide = controller.actions().size() == 2;
    if (cancel)
        buttons.insert(sideBySide ? buttons.begin() : buttons.end(), cancel);
    if (sideBySide) {
        CGFloat const half = width / 2;
        m_card->addSubview(hairline({ { 0, y }, { width, kHairline } }));
        m_card->addSubview(button(*buttons[0], { { 0, y }, { half, kAlertButtonHeight } }, kAlertTitleSize));
        m_card->addSubview(button(*buttons[1], { { half, y }, { half, kAlertButtonHeight } }, kAlertTitleSize));
        // The vertical hairline is added after the right button, so it draws over the seam between
        // the halves.
        m_card->addSubview(hairline({ { half, y }, { kHairline, kAlertButtonHeight } }));
        y += kAlertButtonHeight;
    } else {
        for (auto const& action : buttons) {
            m_card->addSubview(hairline({ { 0, y }, { width, kHairline } }));
            m_card->addSubview(button(*action, { { 0, y }, { width, kAlertButtonHeight } }, kAlertTitleSize));
            y += kAlertButtonHeight;
        }
    }
    // The height is known only once all rows are added, so the card is centred last: e.g. a 375 ×
    // 667 area and y = 150 put it at (52.5, 258.5).
    m_card->setFrame({ { (area.width - width) / 2, (area.height - y) / 2 }, { width, y } });
    addSubview(m_card);
}

void UIAlertControllerView::layoutSheet(UIAlertController& controller)
{
    std::optional<SheetButton> cancelButton;
    if (auto const cancel = cancelAction(controller))
        cancelButton = sheetButton(*cancel);
    m_card = layoutActionSheet(*this, controller.title(), controller.message(), sheetButtons(otherActions(controller)), cancelButton);
}

Ref<UIView> layoutActionSheet(UIView& view, std::string const& title, std::string const& message, std::vector<SheetButton> const& buttons,
    std::optional<SheetButton> const& cancel)
{
    CGSize const area = view.bounds().size;
    // The shorter side sets the width, so a landscape sheet is as wide as a portrait one: 375 ×
    // 667 gives 375 − 16 = 359.
    CGFloat const width = std::min(area.width, area.height) - 2 * kSheetMargin;
    CGFloat const left = (area.width - width) / 2;
    // Cards stack upward from a margin above the bottom safe-area inset, the cancel card lowest.
    CGFloat bottom = area.height - view.safeAreaInsets().bottom - kSheetMargin;
    if (cancel) {
        auto card = roundedCard(kSheetCornerRadius);
        card->setFrame({ { left, bottom - kSheetRowHeight }, { width, kSheetRowHeight } });
        card->addSubview(button(*cancel, card->bounds(), kSheetButtonSize));
        view.addSubview(card);
        // The main card then ends one margin above the cancel card.
        bottom -= kSheetRowHeight + kSheetMargin;
    }
    auto card = roundedCard(kSheetCornerRadius);
    CGFloat const height = fillSheetCard(*card, title, message, buttons, width);
    card->setFrame({ { left, bottom - height }, { width, height } });
    // Inserted at index 0, so the main card comes first in subview order, behind the cancel card.
    view.insertSubviewAtIndex(card, 0);
    return card;
}

void UIAlertControllerView::layoutPopover(UIAlertController& controller)
{
    CGSize const area = bounds().size;
    // The width is 304 points unless the view is narrower than 324.
    CGFloat const width = std::min(kPopoverWidth, area.width - 2 * kPopoverMargin);
    m_card = roundedCard(kSheetCornerRadius);
    CGFloat const height = fillSheetCard(*m_card, controller.title(), controller.message(), sheetButtons(otherActions(controller)), width);

    // Where it points, in this view's coordinates (the window's); the middle without a source.
    CGRect source { { area.width / 2, area.height / 2 }, { 0, 0 } };
    auto popover = controller.popoverPresentationController();
    if (auto view = popover ? popover->sourceView() : nullptr)
        source = convertRectFromView(view->convertRectToView(popover->sourceRect(), nullptr), nullptr);
    // Below is chosen only when arrow, card and bottom margin fit under the source; otherwise the
    // card goes above, whether or not it fits there.
    bool const below = CGRectGetMaxY(source) + kArrowHeight + height + kPopoverMargin <= area.height;
    CGFloat top = below ? CGRectGetMaxY(source) + kArrowHeight : CGRectGetMinY(source) - kArrowHeight - height;
    // The clamps keep a 10-point margin; the max keeps the upper bound no lower than the lower
    // one, so a card too tall for the view is pinned to the top margin.
    top = std::clamp(top, kPopoverMargin, std::max(kPopoverMargin, area.height - kPopoverMargin - height));
    CGFloat const left = std::clamp(CGRectGetMidX(source) - width / 2, kPopoverMargin, std::max(kPopoverMargin, area.width - kPopoverMargin - width));
    m_card->setFrame({ { left, top }, { width, height } });

    // The arrow: a square turned by 45 degrees behind the card, half of it showing past the edge.
    CGFloat const side = kArrowHeight * std::numbers::sqrt2;
    CGFloat const reach = kSheetCornerRadius + kArrowHeight;
    // The arrow's centre stays the corner radius plus its half-diagonal (26 points) from either
    // end of the card, keeping it off the rounded corners.
    CGFloat const x = std::clamp(CGRectGetMidX(source), left + reach, std::max(left + reach, left + width - reach));
    auto arrow = objc::make<UIView>(CGRect { { x - side / 2, (below ? top : top + height) - side / 2 }, { side, side } });
    arrow->setBackgroundColor(surfaceColor());
    arrow->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
    // The arrow is added before the card, so the card covers its inner half.
    addSubview(arrow);
    addSubview(m_card);
}

}
