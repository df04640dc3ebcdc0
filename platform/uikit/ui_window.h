#pragma once

// A window: the root of a view tree that the application shows. A window starts hidden;
// makeKeyAndVisible shows it, makes it the application's key window and brings its root
// controller's view on screen (appearance calls as for any controller). The root
// controller's view fills the window and follows its size.
//
// Test face: setSafeAreaInsets stands for the device's notch and home-indicator areas.
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_controller.h"

namespace uikit {

class UIScreen;

class UIWindow : public UIView {
    OBJC_CLASS(UIWindow, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIWindow>&);
    UIWindow();
    explicit UIWindow(CGRect frame);

    Ref<UIViewController> rootViewController() const { return m_rootViewController; }
    virtual void setRootViewController(Ref<UIViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Sent when the window gains or loses key status.
    virtual void becomeKeyWindow() { }
    virtual void resignKeyWindow() { }
    void setHidden(bool hidden) override;

    // Higher levels are in front; 0 is the normal level.
    CGFloat windowLevel() const { return m_windowLevel; }
    void setWindowLevel(CGFloat level) { m_windowLevel = level; }
    Ref<UIScreen> screen() const;

    UIEdgeInsets safeAreaInsets() const override { return m_safeAreaInsets; }
    void setSafeAreaInsets(UIEdgeInsets insets);

    // Unspecified follows the screen's style.
    NSInteger overrideUserInterfaceStyle() const { return m_overrideUserInterfaceStyle; }
    void setOverrideUserInterfaceStyle(NSInteger style) { m_overrideUserInterfaceStyle = style; }
    // The style in effect: the override, or the screen's.
    NSInteger userInterfaceStyle() const;

    Ref<UIWindow> window() const override { return Ref<UIWindow>(const_cast<UIWindow*>(this)); }

    // The controller on top: the root, or the last controller presented over it.
    Ref<UIViewController> topmostViewController() const;

private:
    void showRootView();

    Ref<UIViewController> m_rootViewController;
    CGFloat m_windowLevel { 0 };
    UIEdgeInsets m_safeAreaInsets;
    NSInteger m_overrideUserInterfaceStyle { UIUserInterfaceStyleUnspecified };
};

}
