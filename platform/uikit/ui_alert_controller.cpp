/*
 * Builds and drives alerts and action sheets. The factory picks the presentation style from the
 * requested style and the device idiom. addAction and addTextFieldWithConfigurationHandler enforce
 * the platform's rules by raising, and loadView hands drawing to a view that reads the controller
 * back. The tap methods stand for the person: they need the controller presented, dismiss it with
 * animation and run the chosen handler in the dismissal's completion. tapActionTitled and
 * tapOutside find an index and go through tapAction, so its enabled and presented checks apply to
 * them too.
 */
#include "platform/uikit/ui_alert_controller.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_alert_controller_view.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UIAlertController)

void UIAlertController::defineMethods(objc::ClassBuilder<UIAlertController>& b)
{
    b.classMethod("alertControllerWithTitle:message:preferredStyle:", &UIAlertController::alertControllerWithTitle);
    b.property("message", &UIAlertController::message, &UIAlertController::setMessage);
    b.method("preferredStyle", &UIAlertController::preferredStyle);
    b.method("addAction:", &UIAlertController::addAction);
    b.method("actions", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIAlertController, &UIAlertController::actions>));
    b.method("addTextFieldWithConfigurationHandler:", &UIAlertController::addTextFieldWithConfigurationHandler);
    b.method("textFields", "@@:",
        reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIAlertController, &UIAlertController::textFields>));
}

Ref<UIAlertController> UIAlertController::alertControllerWithTitle(std::string title, std::string message, NSInteger style)
{
    auto controller = objc::make<UIAlertController>();
    controller->setTitle(std::move(title));
    controller->m_message = std::move(message);
    controller->m_preferredStyle = style;
    // An action sheet on a pad becomes a popover; anything else, alerts included, gets the custom
    // style, which keeps the presenter on screen. A device that does not answer the idiom question
    // counts as not a pad.
    bool const pad = UIDevice::answersUserInterfaceIdiom() && UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    controller->setModalPresentationStyle(
        style == UIAlertControllerStyleActionSheet && pad ? UIModalPresentationPopover : UIModalPresentationCustom);
    return controller;
}

void UIAlertController::addAction(Ref<UIAlertAction> action)
{
    // A null action is dropped without error.
    if (!action)
        return;
    // A second cancel action raises before it is stored, so the list never holds two.
    bool const secondCancel = action->style() == UIAlertActionStyleCancel
        && std::any_of(m_actions.begin(), m_actions.end(), [](auto const& a) { return a->style() == UIAlertActionStyleCancel; });
    if (secondCancel)
        objc::raise("NSInternalInconsistencyException", "UIAlertController can only have one action with a style of UIAlertActionStyleCancel");
    m_actions.push_back(std::move(action));
}

void UIAlertController::addTextFieldWithConfigurationHandler(TextFieldConfiguration configure)
{
    if (m_preferredStyle != UIAlertControllerStyleAlert)
        objc::raise("NSInternalInconsistencyException", "Text fields can only be added to an alert controller of style UIAlertControllerStyleAlert");
    // The field is stored before configure runs, so the handler already finds it in textFields().
    auto field = objc::make<UITextField>();
    m_textFields.push_back(field);
    if (configure)
        configure(field);
}

void UIAlertController::loadView()
{
    // The view holds the controller weakly and rebuilds its content from it on each layout pass;
    // it fills the main screen.
    auto view = objc::make<UIAlertControllerView>(Ref<UIAlertController>(this));
    view->setFrame(UIScreen::mainScreen()->bounds());
    setView(view);
}

bool UIAlertController::tapAction(std::size_t index)
{
    if (index >= m_actions.size() || !m_actions[index]->isEnabled() || !presentingViewController())
        return false;
    auto action = m_actions[index];
    // The controller lives on until its handler has run, as the platform's does.
    dismissViewControllerAnimatedCompletion(true, [action, keep = Ref<UIAlertController>(this)] { action->perform(); });
    return true;
}

bool UIAlertController::tapActionTitled(std::string const& title)
{
    auto found = std::find_if(m_actions.begin(), m_actions.end(), [&](auto const& a) { return a->title() == title; });
    // With duplicate titles the first match is tapped; an unknown title answers false without
    // reaching tapAction.
    return found != m_actions.end() && tapAction(static_cast<std::size_t>(found - m_actions.begin()));
}

bool UIAlertController::tapOutside()
{
    if (m_preferredStyle != UIAlertControllerStyleActionSheet)
        return false;
    // The cancel action, when present, is tapped as if by the person, so its handler runs after
    // dismissal.
    auto cancel = std::find_if(m_actions.begin(), m_actions.end(), [](auto const& a) { return a->style() == UIAlertActionStyleCancel; });
    if (cancel != m_actions.end())
        return tapAction(static_cast<std::size_t>(cancel - m_actions.begin()));
    // A popover goes away without an answer; a sheet without a cancel button stays.
    if (modalPresentationStyle() != UIModalPresentationPopover || !presentingViewController())
        return false;
    // No completion, so no action handler runs for this dismissal.
    dismissViewControllerAnimatedCompletion(true, nullptr);
    return true;
}

}
