#pragma once

// The runtime's presenter of simple alerts: a title, a text and a row of buttons, shown as an
// alert controller over the key window's topmost controller. The click block gets the index
// of the tapped button (its position in the list) once, after the alert went away; an alert
// that is never tapped never calls it.
//
// Threading: main thread only. Lifetime: the shown alert holds the block until it goes.

#include "platform/objc/object.h"
#include "platform/uikit/ui_alert_controller.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNCoreAlertManager : public NSObject {
    OBJC_CLASS(QNCoreAlertManager, NSObject)
public:
    using ClickBlock = std::function<void(uikit::NSUInteger index)>;

    static Ref<QNCoreAlertManager> sharedManager();

    QNCoreAlertManager() = default;

    // "showAlertWithTitle:withContent:withButtons:withClickBlock:". Answers the alert shown;
    // null when there is no key window to show it in (the block is then never called).
    Ref<uikit::UIAlertController> showAlertWithTitle(std::string const& title, std::optional<std::string> const& content,
        std::vector<std::string> const& buttons, ClickBlock onClick);
};
