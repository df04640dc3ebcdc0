/*
 * Implements the window class and registers its selectors with the object runtime. Both
 * constructors leave the window hidden. Setting a root controller puts its view at subview index
 * 0, sized to the bounds. Showing or hiding reports to the shared application and runs appearance
 * transitions on the root controller. Key status lives in the application: makeKeyWindow tells it
 * and isKeyWindow asks it. makeKeyAndVisible sends setHidden: through the runtime before making
 * the window key, so the window is visible when the application hears of it.
 */
#include "platform/uikit/ui_window.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/appearance_transition.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIWindow)

void UIWindow::defineMethods(objc::ClassBuilder<UIWindow>& b)
{
    // Each property pairs a getter with its setter, so dynamic sends of either selector reach
    // these members.
    b.property("rootViewController", &UIWindow::rootViewController, &UIWindow::setRootViewController);
    b.method("makeKeyAndVisible", &UIWindow::makeKeyAndVisible);
    b.method("makeKeyWindow", &UIWindow::makeKeyWindow);
    b.method("isKeyWindow", &UIWindow::isKeyWindow);
    b.method("becomeKeyWindow", &UIWindow::becomeKeyWindow);
    b.method("resignKeyWindow", &UIWindow::resignKeyWindow);
    b.property("windowLevel", &UIWindow::windowLevel, &UIWindow::setWindowLevel);
    b.method("screen", &UIWindow::screen);
    b.property("overrideUserInterfaceStyle", &UIWindow::overrideUserInterfaceStyle, &UIWindow::setOverrideUserInterfaceStyle);
}

// Windows start hidden.
UIWindow::UIWindow() { UIView::setHidden(true); }

UIWindow::UIWindow(CGRect frame)
    : UIView(frame)
{
    // The base setHidden is named directly, as in the default constructor. Inside a constructor an
    // unqualified call would reach the override, which would report to the application and run
    // appearance transitions.
    UIView::setHidden(true);
}

void UIWindow::setRootViewController(Ref<UIViewController> controller)
{
    // Setting the same controller again is a no-op, so no view is removed and no appearance calls
    // are made.
    if (controller == m_rootViewController)
        return;
    // The old controller is kept in a local so its view can still be removed and it can be passed
    // to the transition after the member has changed.
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    // Only a loaded view is removed; viewIfLoaded does not load the old view just to take it out.
    if (old && old->isViewLoaded())
        old->viewIfLoaded()->removeFromSuperview();
    if (m_rootViewController)
        showRootView();
    // Transitions run only while visible. A hidden window gives the root its appearance calls
    // later, from setHidden.
    if (!isHidden())
        detail::transitionAppearance(old, m_rootViewController, false);
}

void UIWindow::showRootView()
{
    auto view = m_rootViewController->view();
    // The frame equals the bounds and the mask is flexible in both directions, so the view fills
    // the window and follows its size. Index 0 keeps it behind other subviews.
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    insertSubviewAtIndex(view, 0);
}

void UIWindow::makeKeyAndVisible()
{
    objc::send(this, "setHidden:", false);
    makeKeyWindow();
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication()->windowDidBecomeKey(this);
}

bool UIWindow::isKeyWindow() const
{
    // Compares pointer identity with the application's key window.
    return UIApplication::sharedApplication()->keyWindow().get() == this;
}

void UIWindow::setHidden(bool hidden)
{
    // An unchanged state returns early, so repeated calls do not report twice or repeat appearance
    // calls.
    if (hidden == isHidden())
        return;
    UIView::setHidden(hidden);
    auto application = UIApplication::sharedApplication();
    if (hidden) {
        application->windowDidHide(this);
        // Hiding moves the root from shown to nothing; showing below moves it from nothing to
        // shown.
        detail::transitionAppearance(m_rootViewController, nullptr, false);
    } else {
        application->windowDidBecomeVisible(this);
        detail::transitionAppearance(nullptr, m_rootViewController, false);
    }
}

// Every window reports the main screen.
Ref<UIScreen> UIWindow::screen() const { return UIScreen::mainScreen(); }

void UIWindow::setSafeAreaInsets(UIEdgeInsets insets)
{
    // Equal insets skip the layout request.
    if (insets == m_safeAreaInsets)
        return;
    m_safeAreaInsets = insets;
    setNeedsLayout();
}

NSInteger UIWindow::userInterfaceStyle() const
{
    // The override wins unless it is Unspecified.
    if (m_overrideUserInterfaceStyle != UIUserInterfaceStyleUnspecified)
        return m_overrideUserInterfaceStyle;
    return UIScreen::mainScreen()->userInterfaceStyle();
}

Ref<UIViewController> UIWindow::topmostViewController() const
{
    auto top = m_rootViewController;
    // Follows the presentation chain. For example, if root A presents B and B presents C, the
    // result is C. A null root gives null.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

}
