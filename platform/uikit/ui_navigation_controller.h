#pragma once

// A stack of controllers; the top one's view fills the navigation controller's view. Its
// rotation and status-bar queries are registered methods like any controller's, so a
// category may replace them at run time (objc::Class::replaceMethod on its class record);
// the stand-in always asks through dynamic send. By default rotation and the status bar's
// visibility follow the top controller (asked through dynamic send too), and so does the
// bar's style while the navigation bar is hidden (a shown bar has the default style).
//
// Its navigation bar (ui_navigation_bar.h) lies over the top controller's view just under the
// status bar, showing the stack's navigation items; the top view fills the controller's view,
// or starts under the bar when the bar is shown and not translucent.
//
// Lifetime: holds the controllers of its stack strongly (they are its children).
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_view_controller.h"

#include <vector>

namespace uikit {

class UINavigationController : public UIViewController {
    OBJC_CLASS(UINavigationController, UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<UINavigationController>&);
    UINavigationController();
    explicit UINavigationController(Ref<UIViewController> root);

    Ref<UINavigationController> initWithRootViewController(Ref<UIViewController> root);

    // Bottom first.
    std::vector<Ref<UIViewController>> viewControllers() const { return childViewControllers(); }
    void setViewControllersAnimated(std::vector<Ref<UIViewController>> controllers, bool animated);
    // A controller already in a stack, or null, is refused.
    void pushViewControllerAnimated(Ref<UIViewController> controller, bool animated);
    // Answers the popped controller; null (and nothing changes) with only the root left.
    Ref<UIViewController> popViewControllerAnimated(bool animated);
    // Answers the popped controllers, bottom first.
    std::vector<Ref<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<Ref<UIViewController>> popToViewControllerAnimated(Ref<UIViewController> controller, bool animated);
    Ref<UIViewController> topViewController() const;
    // The controller presented over this one, else the top controller.
    Ref<UIViewController> visibleViewController() const;

    Ref<UINavigationBar> navigationBar() const { return m_navigationBar; }
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden);
    void setNavigationBarHiddenAnimated(bool hidden, bool) { setNavigationBarHidden(hidden); }

    bool shouldAutorotate() const override;
    NSUInteger supportedInterfaceOrientations() const override;
    Ref<UIViewController> childViewControllerForStatusBarHidden() const override;
    Ref<UIViewController> childViewControllerForStatusBarStyle() const override;
    Ref<UIViewController> childViewControllerForHomeIndicatorAutoHidden() const override;

    void viewDidLoad() override;

    // Puts the bar under the status bar and the top view under or behind it, and gives the bar
    // the stack's items.
    void layoutStack();
    // A controller's title changed: the bar shows it on its next layout.
    void navigationBarNeedsLayout() { m_navigationBar->setNeedsLayout(); }

private:
    // Puts the new top's view in place and sends the appearance calls when on screen.
    void replaceTop(Ref<UIViewController> oldTop, bool animated);

    Ref<UINavigationBar> m_navigationBar;
    bool m_navigationBarHidden { false };
};

}
