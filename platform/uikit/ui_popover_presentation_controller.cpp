/*
 * Stores where a popover points: its source view, rectangle, bar button item and permitted arrow
 * directions, each exposed as a property by name. The source view and bar button item are kept
 * weakly, so their getters return null once those objects are gone; the rectangle and directions
 * are plain values that are stored and returned unchanged.
 */
#include "platform/uikit/ui_popover_presentation_controller.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIPopoverPresentationController)

void UIPopoverPresentationController::defineMethods(objc::ClassBuilder<UIPopoverPresentationController>& b)
{
    b.property("sourceView", &UIPopoverPresentationController::sourceView, &UIPopoverPresentationController::setSourceView);
    b.property("sourceRect", &UIPopoverPresentationController::sourceRect, &UIPopoverPresentationController::setSourceRect);
    b.property("barButtonItem", &UIPopoverPresentationController::barButtonItem, &UIPopoverPresentationController::setBarButtonItem);
    b.property("permittedArrowDirections", &UIPopoverPresentationController::permittedArrowDirections,
        &UIPopoverPresentationController::setPermittedArrowDirections);
}

// Null once the view has been released.
Ref<UIView> UIPopoverPresentationController::sourceView() const { return m_sourceView.lock(); }

void UIPopoverPresentationController::setSourceView(Ref<UIView> view) { m_sourceView = view; }

Ref<UIBarButtonItem> UIPopoverPresentationController::barButtonItem() const { return m_barButtonItem.lock(); }

void UIPopoverPresentationController::setBarButtonItem(Ref<UIBarButtonItem> item) { m_barButtonItem = item; }

}
