/*
 * Shows a content controller's view in a rounded card added to the anchor view's window, under the
 * anchor rectangle and kept inside the window. presentPopoverFromRect records the anchor, builds
 * the card once and moves it on later calls; dismissPopoverAnimated removes it, and dismissByUser
 * does the same and then tells the delegate. A process-wide atomic flag lets
 * popoverControllerClass report the class as absent.
 */
#include "platform/uikit/ui_popover_controller.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>
#include <atomic>

OBJC_DEFINE_CLASS(uikit::UIPopoverController)

namespace uikit {

namespace {

constexpr CGSize kCardSize { 320, 480 };

std::atomic<bool>& classHidden()
{
    static std::atomic<bool> hidden { false };
    return hidden;
}

}

void UIPopoverController::defineMethods(objc::ClassBuilder<UIPopoverController>& b)
{
    b.classMethod("popoverWithContentViewController:", &UIPopoverController::create);
    b.property("delegate", &UIPopoverController::delegate, &UIPopoverController::setDelegate);
    b.method("contentViewController", &UIPopoverController::contentViewController);
    b.method("isPopoverVisible", &UIPopoverController::isPopoverVisible);
    b.method("dismissPopoverAnimated:", &UIPopoverController::dismissPopoverAnimated);
}

Ref<UIPopoverController> UIPopoverController::create(Ref<UIViewController> content)
{
    auto popover = objc::make<UIPopoverController>();
    popover->m_content = std::move(content);
    return popover;
}

// The anchor is recorded even when nothing can be shown; without a window or content controller
// the popover's visibility is unchanged.
void UIPopoverController::presentPopoverFromRect(CGRect rect, Ref<UIView> view, NSUInteger arrowDirections, bool)
{
    m_anchorRect = rect;
    m_anchorView = view;
    m_arrowDirections = arrowDirections;
    auto window = view ? view->window() : nullptr;
    if (!window || !m_content)
        return;
    // Built on first presentation and kept, so presenting again only moves it.
    if (!m_card) {
        m_card = objc::make<UIView>();
        m_card->setClipsToBounds(true);
        m_card->layer()->setCornerRadius(13);
    }
    // Below the anchor, kept inside the window.
    CGRect const anchor = view->convertRectToView(rect, window);
    CGRect const bounds = window->bounds();
    // Centred on the anchor and clamped to the window; e.g. an anchor at x 700, 40 wide, in a
    // 768-wide window gives 560, clamped to at most 448.
    CGFloat const x = std::clamp(anchor.origin.x + anchor.size.width / 2 - kCardSize.width / 2, CGFloat(0),
        std::max(CGFloat(0), bounds.size.width - kCardSize.width));
    // The card's top is the anchor's bottom edge, clamped so the 480-high card fits; in a window
    // shorter than the card it sits at 0.
    CGFloat const y = std::clamp(anchor.origin.y + anchor.size.height, CGFloat(0), std::max(CGFloat(0), bounds.size.height - kCardSize.height));
    m_card->setFrame({ { x, y }, kCardSize });
    auto content = m_content->view();
    content->setFrame(m_card->bounds());
    // Added only when elsewhere, so presenting again does not re-add views already in place.
    if (content->superview().get() != m_card.get())
        m_card->addSubview(content);
    if (m_card->superview().get() != window.get())
        window->addSubview(m_card);
    m_visible = true;
}

void UIPopoverController::dismissPopoverAnimated(bool)
{
    if (!m_visible)
        return;
    m_visible = false;
    if (m_card)
        m_card->removeFromSuperview();
}

void UIPopoverController::dismissByUser()
{
    if (!m_visible)
        return;
    // Keeps the popover alive through the delegate call, which may drop the last other reference.
    Ref<UIPopoverController> self(this);
    dismissPopoverAnimated(true);
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("popoverControllerDidDismissPopover:"))
        objc::send(delegate, "popoverControllerDidDismissPopover:", self);
}

void UIPopoverController::setClassHidden(bool hidden) { classHidden() = hidden; }

objc::Class* popoverControllerClass()
{
    // Null while hidden, otherwise whatever the lookup by name returns.
    return classHidden() ? nullptr : objc::classNamed("UIPopoverController");
}

}
