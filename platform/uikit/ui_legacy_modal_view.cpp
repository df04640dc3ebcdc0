/*
 * Holds what the older alert view and action sheet share: button titles, a cancel index,
 * visibility and a weak delegate. present() adds the view to a process-wide list that keeps it
 * alive. A tap or a dismissal takes it out again, removes it from its superview and sends delegate
 * calls whose selectors are built from the kind string.
 */
#include "platform/uikit/ui_legacy_modal_view.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"

#include <algorithm>

namespace uikit {

namespace {

std::vector<Ref<UILegacyModalView>>& shownViews()
{
    // A function-local static, made on first use. Its strong references keep shown views alive
    // after callers drop theirs.
    static std::vector<Ref<UILegacyModalView>> views;
    return views;
}

}

OBJC_DEFINE_CLASS(UILegacyModalView)

void UILegacyModalView::defineMethods(objc::ClassBuilder<UILegacyModalView>& b)
{
    b.property("delegate", &UILegacyModalView::delegate, &UILegacyModalView::setDelegate);
    b.property("title", &UILegacyModalView::title, &UILegacyModalView::setTitle);
    b.method("addButtonWithTitle:", &UILegacyModalView::addButtonWithTitle);
    b.method("numberOfButtons", &UILegacyModalView::numberOfButtons);
    b.method("buttonTitleAtIndex:", &UILegacyModalView::buttonTitleAtIndex);
    b.property("cancelButtonIndex", &UILegacyModalView::cancelButtonIndex, &UILegacyModalView::setCancelButtonIndex);
    b.method("isVisible", &UILegacyModalView::isVisible);
    b.method("dismissWithClickedButtonIndex:animated:", &UILegacyModalView::dismissWithClickedButtonIndex);
}

NSInteger UILegacyModalView::addButtonWithTitle(std::string title)
{
    m_buttons.push_back(std::move(title));
    // The index is the count after the push, minus one: a third button gets 2.
    return numberOfButtons() - 1;
}

std::string UILegacyModalView::buttonTitleAtIndex(NSInteger index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string();
}

void UILegacyModalView::present()
{
    // Presenting a view that is already shown does nothing, so the list never holds the same view
    // twice.
    if (m_visible)
        return;
    m_visible = true;
    shownViews().push_back(Ref<UILegacyModalView>(this));
}

void UILegacyModalView::dismissWithClickedButtonIndex(NSInteger index, bool)
{
    if (!m_visible)
        return;
    // The local strong reference keeps the object alive while erase and removeFromSuperview drop
    // other holds on it. The posted block copies it so the view survives until the next turn.
    Ref<UILegacyModalView> keep(this);
    m_visible = false;
    std::erase(shownViews(), keep);
    // One that draws itself leaves the screen with it.
    removeFromSuperview();
    tellDelegate("willDismissWithButtonIndex:", index);
    dispatch::MainLoop::main().post([keep, index] { keep->tellDelegate("didDismissWithButtonIndex:", index); });
}

bool UILegacyModalView::tapButtonAtIndex(NSInteger index)
{
    // A tap on a hidden view or an out-of-range index sends nothing and leaves the view shown.
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return false;
    Ref<UILegacyModalView> keep(this);
    tellDelegate("clickedButtonAtIndex:", index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

void UILegacyModalView::tellDelegate(std::string_view call, NSInteger index)
{
    // The selector is the kind and the call joined by a colon, the view and index its arguments;
    // "actionSheet" and "clickedButtonAtIndex:" give "actionSheet:clickedButtonAtIndex:".
    objc::sendIfResponds(m_delegate.lock().get(), objc::Sel(std::string(m_kind) + ":" + std::string(call)), Ref<NSObject>(this), index);
}

std::vector<Ref<UILegacyModalView>> const& UILegacyModalView::visibleViews() { return shownViews(); }

// Clears the list without dismissing anything or telling any delegate.
void UILegacyModalView::resetVisibleViews() { shownViews().clear(); }

}
