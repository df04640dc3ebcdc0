#pragma once

// One button of an alert controller: a title, a style and the handler that runs when the
// person taps it (after the controller went away).
//
// Threading: main thread only. Lifetime: the handler is kept as long as the action; what it
// captures strongly lives as long.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <functional>
#include <string>

namespace uikit {

enum UIAlertActionStyle : NSInteger {
    UIAlertActionStyleDefault = 0,
    UIAlertActionStyleCancel = 1,
    UIAlertActionStyleDestructive = 2,
};

class UIAlertAction : public NSObject {
    OBJC_CLASS(UIAlertAction, NSObject)
public:
    using Handler = std::function<void(Ref<UIAlertAction>)>;

    static void defineMethods(objc::ClassBuilder<UIAlertAction>&);
    // "actionWithTitle:style:handler:"; the handler may be empty.
    static Ref<UIAlertAction> actionWithTitle(std::string title, NSInteger style, Handler handler);

    UIAlertAction() = default;

    std::string const& title() const { return m_title; }
    NSInteger style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Runs the handler, when there is one.
    void perform();

private:
    std::string m_title;
    NSInteger m_style { UIAlertActionStyleDefault };
    bool m_enabled { true };
    Handler m_handler;
};

}
