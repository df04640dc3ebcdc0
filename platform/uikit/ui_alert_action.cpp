/*
 * Builds alert buttons: actionWithTitle fills a new action's title, style and handler,
 * defineMethods exposes them by selector, and perform runs the handler.
 */
#include "platform/uikit/ui_alert_action.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIAlertAction)

void UIAlertAction::defineMethods(objc::ClassBuilder<UIAlertAction>& b)
{
    b.classMethod("actionWithTitle:style:handler:", &UIAlertAction::actionWithTitle);
    b.method("title", &UIAlertAction::title);
    b.method("style", &UIAlertAction::style);
    b.property("enabled", &UIAlertAction::isEnabled, &UIAlertAction::setEnabled);
}

Ref<UIAlertAction> UIAlertAction::actionWithTitle(std::string title, NSInteger style, Handler handler)
{
    auto action = objc::make<UIAlertAction>();
    action->m_title = std::move(title);
    action->m_style = style;
    action->m_handler = std::move(handler);
    return action;
}

void UIAlertAction::perform()
{
    if (m_handler) {
        // The handler receives a strong reference to the action, so the action stays alive while
        // its handler runs.
        Ref<UIAlertAction> keep(this);
        m_handler(keep);
    }
}

}
