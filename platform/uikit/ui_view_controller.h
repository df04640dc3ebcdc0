#pragma once

// A controller of one view, loaded lazily: the first `view` access sends "loadView" (a plain
// view the size of the main screen unless overridden) and then "viewDidLoad".
//
// Appearance: a controller whose view goes on or off screen gets "viewWillAppear:" /
// "viewWillDisappear:" at once and "viewDidAppear:" / "viewDidDisappear:" on a later
// main-loop turn; children whose views are inside this controller's view get the same calls.
// Presenting puts the presented controller's view over the window; the completion runs on
// the main loop after the appearance calls. The presenter's view leaves the screen (its
// disappearance calls) unless the presented controller's modal presentation style keeps it
// there (custom, over full screen, over current context, popover).
//
// Status bar, home indicator and rotation: the stand-in asks the controllers through dynamic
// send (so run-time replacements such as a category are reached) and records the answers on
// UIApplication: setNeedsStatusBarAppearanceUpdate reads "prefersStatusBarHidden",
// "preferredStatusBarStyle" and "preferredStatusBarUpdateAnimation" of the controller that
// governs the bar (the key window's root, through presented controllers and
// "childViewControllerForStatusBarHidden" / "...Style"); setNeedsUpdateOfHomeIndicatorAutoHidden
// reads "prefersHomeIndicatorAutoHidden" likewise.
//
// Lifetime: a controller holds its view, its children and the controller it presents
// strongly; its parent and presenting controller weakly.
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/ui_responder.h"
#include "platform/uikit/ui_types.h"
#include "platform/uikit/ui_view.h"

#include <functional>
#include <string>
#include <vector>

namespace uikit {

class UINavigationController;
class UINavigationItem;
class UIPopoverPresentationController;

class UIViewController : public UIResponder {
    OBJC_CLASS(UIViewController, UIResponder)
public:
    static void defineMethods(objc::ClassBuilder<UIViewController>&);
    UIViewController();
    ~UIViewController() override;

    // The view, loaded on first access.
    Ref<UIView> view();
    Ref<UIView> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return static_cast<bool>(m_view); }
    // Sets the view without loading; a null view unloads it.
    void setView(Ref<UIView> view);
    void loadViewIfNeeded() { view(); }
    // Overrides set the view with setView; the default makes a plain view.
    virtual void loadView();
    virtual void viewDidLoad() { }

    std::string const& title() const { return m_title; }
    // Sets the navigation item's title too.
    void setTitle(std::string title);
    // What a navigation bar shows while this controller is on top; made on first use, titled
    // with the controller's title.
    Ref<UINavigationItem> navigationItem();
    // "automaticallyAdjustsScrollViewInsets": kept for the controller's scroll views.
    bool automaticallyAdjustsScrollViewInsets() const { return m_automaticallyAdjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_automaticallyAdjustsScrollViewInsets = adjusts; }

    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // Sends the will-call now; endAppearanceTransition sends the matching did-call. Repeats of
    // the current direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppearing() const { return m_appearance == Appearance::appearing; }
    // Appeared or appearing.
    bool isOnScreen() const { return m_appearance == Appearance::appearing || m_appearance == Appearance::appeared; }

    // Containment.
    Ref<UIViewController> parentViewController() const { return m_parent.lock(); }
    std::vector<Ref<UIViewController>> const& childViewControllers() const { return m_children; }
    void addChildViewController(Ref<UIViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(Ref<UIViewController>) { }
    virtual void didMoveToParentViewController(Ref<UIViewController>) { }
    // The nearest navigation controller up the parents.
    Ref<UINavigationController> navigationController() const;

    // Presentation. Presenting while this controller already presents one does nothing (the
    // completion is not called). Dismissing on the presented controller dismisses it through
    // its presenter; the completion runs even when nothing was presented.
    using Completion = std::function<void()>;
    void presentViewControllerAnimatedCompletion(Ref<UIViewController> controller, bool animated, Completion completion);
    void dismissViewControllerAnimatedCompletion(bool animated, Completion completion);
    Ref<UIViewController> presentedViewController() const { return m_presented; }
    Ref<UIViewController> presentingViewController() const { return m_presenting.lock(); }
    // UIModalPresentationStyle; automatic unless set.
    NSInteger modalPresentationStyle() const { return m_modalPresentationStyle; }
    virtual void setModalPresentationStyle(NSInteger style) { m_modalPresentationStyle = style; }
    // Made on first use while the style is popover; null for any other style.
    Ref<UIPopoverPresentationController> popoverPresentationController();

    // Status bar and home indicator.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual NSInteger preferredStatusBarStyle() const { return UIStatusBarStyleDefault; }
    virtual NSInteger preferredStatusBarUpdateAnimation() const { return UIStatusBarAnimationFade; }
    virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
    virtual Ref<UIViewController> childViewControllerForStatusBarHidden() const { return nullptr; }
    virtual Ref<UIViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual Ref<UIViewController> childViewControllerForHomeIndicatorAutoHidden() const { return nullptr; }
    void setNeedsStatusBarAppearanceUpdate();
    void setNeedsUpdateOfHomeIndicatorAutoHidden();

    // Rotation.
    virtual bool shouldAutorotate() const { return true; }
    virtual NSUInteger supportedInterfaceOrientations() const;
    // The older query: portrait only unless overridden.
    virtual bool shouldAutorotateToInterfaceOrientation(NSInteger orientation) const
    {
        return orientation == UIInterfaceOrientationPortrait;
    }
    NSInteger interfaceOrientation() const;
    // The defaults pass these on to the children whose views are on screen.
    virtual void willRotateToInterfaceOrientation(NSInteger orientation, NSTimeInterval duration);
    virtual void willAnimateRotationToInterfaceOrientation(NSInteger orientation, NSTimeInterval duration);
    virtual void didRotateFromInterfaceOrientation(NSInteger fromOrientation);

    virtual void didReceiveMemoryWarning() { }

    Ref<UIResponder> nextResponder() const override;

protected:
    // The children that on-screen calls reach: those whose views are inside this view.
    std::vector<Ref<UIViewController>> childrenOnScreen() const;
    // Puts the children in this order; controllers that are not children are skipped and
    // children left out keep their place after the ordered ones.
    void reorderChildren(std::vector<Ref<UIViewController>> const& order);

private:
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    Ref<UIView> m_view;
    std::string m_title;
    Ref<UINavigationItem> m_navigationItem;
    bool m_automaticallyAdjustsScrollViewInsets { true };
    Appearance m_appearance { Appearance::disappeared };
    bool m_appearanceAnimated { false };
    Weak<UIViewController> m_parent;
    std::vector<Ref<UIViewController>> m_children;
    Ref<UIViewController> m_presented;
    Weak<UIViewController> m_presenting;
    NSInteger m_modalPresentationStyle { UIModalPresentationAutomatic };
    Ref<UIPopoverPresentationController> m_popover;
};

}
