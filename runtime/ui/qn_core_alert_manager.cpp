/*
 * Shows system alerts over the topmost controller through one shared manager. Each button's action
 * calls the click block with that button's index.
 */
#include "runtime/ui/qn_core_alert_manager.h"

#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/ui/presenting_controller.h"

OBJC_DEFINE_CLASS(QNCoreAlertManager)

Ref<QNCoreAlertManager> QNCoreAlertManager::sharedManager()
{
    // Created on first use and kept for the life of the process.
    static Ref<QNCoreAlertManager> const manager = objc::make<QNCoreAlertManager>();
    return manager;
}

Ref<uikit::UIAlertController> QNCoreAlertManager::showAlertWithTitle(std::string const& title,
    std::optional<std::string> const& content, std::vector<std::string> const& buttons, ClickBlock onClick)
{
    auto presenter = runtime::topPresentingController();
    // Without a presenter nothing is shown: the failure is logged and the caller gets null.
    if (!presenter) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", "QNCoreAlertManager: no window to show an alert in");
        return nullptr;
    }
    auto alert = uikit::UIAlertController::alertControllerWithTitle(title, content.value_or(""), uikit::UIAlertControllerStyleAlert);
    // One shared copy of the block serves every button's action. An empty block makes taps do
    // nothing.
    auto const shared = std::make_shared<ClickBlock>(std::move(onClick));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        alert->addAction(uikit::UIAlertAction::actionWithTitle(buttons[i], uikit::UIAlertActionStyleDefault, [shared, i](auto) {
            if (*shared)
                (*shared)(i);
        }));
    }
    presenter->presentViewControllerAnimatedCompletion(alert, true, nullptr);
    return alert;
}
