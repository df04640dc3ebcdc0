/*
 * Implements the view controller's lazy view, its appearance calls, containment, modal
 * presentation and rotation forwarding. It registers each method with the runtime under its
 * selector. Lifecycle hooks go out through objc::send, so overrides and run-time replacements are
 * reached. Presentation state sits on the top-most parent: present and dismiss find that root,
 * link or unlink m_presented and m_presenting, move views into or out of the window, and hand the
 * pair of controllers that disappear and appear to detail::transitionAppearance together with the
 * completion. endAppearanceTransition acts only after a beginAppearanceTransition has set a
 * pending direction.
 */
#include "platform/uikit/ui_view_controller.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/appearance_transition.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_navigation_item.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>

namespace uikit {

namespace {

// The controller that presents on behalf of a child: its top-most parent.
Ref<UIViewController> presentationRoot(UIViewController* controller)
{
    // Climbs the parent chain until a controller has no parent. For example, C inside navigation N
    // inside tab T gives T, and a controller with no parent gives itself. The controller must not
    // be null.
    Ref<UIViewController> root(controller);
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

void forwardToChildren(std::vector<Ref<UIViewController>> const& children, objc::Sel sel, NSInteger orientation,
    NSTimeInterval duration)
{
    // The selector's argument count picks the call shape. The will-calls take the duration, while
    // the did-call takes only the orientation, so its duration is dropped. Each child's own
    // default forwards again, which is how grandchildren are reached.
    for (auto const& child : children) {
        if (sel.argumentCount() == 2)
            objc::send(child, sel, orientation, duration);
        else
            objc::send(child, sel, orientation);
    }
}

}

OBJC_DEFINE_CLASS(UIViewController)

void UIViewController::defineMethods(objc::ClassBuilder<UIViewController>& b)
{
    b.property("view", &UIViewController::view, &UIViewController::setView);
    b.method("viewIfLoaded", &UIViewController::viewIfLoaded);
    b.method("isViewLoaded", &UIViewController::isViewLoaded);
    b.method("loadViewIfNeeded", &UIViewController::loadViewIfNeeded);
    b.method("loadView", &UIViewController::loadView);
    b.method("viewDidLoad", &UIViewController::viewDidLoad);
    b.property("title", &UIViewController::title, &UIViewController::setTitle);
    b.method("navigationItem", &UIViewController::navigationItem);
    b.property("automaticallyAdjustsScrollViewInsets", &UIViewController::automaticallyAdjustsScrollViewInsets,
        &UIViewController::setAutomaticallyAdjustsScrollViewInsets);

    b.method("viewWillAppear:", &UIViewController::viewWillAppear);
    b.method("viewDidAppear:", &UIViewController::viewDidAppear);
    b.method("viewWillDisappear:", &UIViewController::viewWillDisappear);
    b.method("viewDidDisappear:", &UIViewController::viewDidDisappear);
    b.method("viewWillLayoutSubviews", &UIViewController::viewWillLayoutSubviews);
    b.method("viewDidLayoutSubviews", &UIViewController::viewDidLayoutSubviews);
    b.method("beginAppearanceTransition:animated:", &UIViewController::beginAppearanceTransition);
    b.method("endAppearanceTransition", &UIViewController::endAppearanceTransition);

    b.method("parentViewController", &UIViewController::parentViewController);
    // Registered with an explicit "@@:" signature (returns an object, takes no arguments) through
    // the array getter entry, rather than deduced from the member, whose C++ return type is a
    // std::vector.
    b.method("childViewControllers", "@@:",
        reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIViewController, &UIViewController::childViewControllers>));
    b.method("addChildViewController:", &UIViewController::addChildViewController);
    b.method("removeFromParentViewController", &UIViewController::removeFromParentViewController);
    b.method("willMoveToParentViewController:", &UIViewController::willMoveToParentViewController);
    b.method("didMoveToParentViewController:", &UIViewController::didMoveToParentViewController);
    b.method("navigationController", &UIViewController::navigationController);

    b.method("presentViewController:animated:completion:", &UIViewController::presentViewControllerAnimatedCompletion);
    b.method("dismissViewControllerAnimated:completion:", &UIViewController::dismissViewControllerAnimatedCompletion);
    b.method("presentedViewController", &UIViewController::presentedViewController);
    b.method("presentingViewController", &UIViewController::presentingViewController);
    b.property("modalPresentationStyle", &UIViewController::modalPresentationStyle, &UIViewController::setModalPresentationStyle);
    b.method("popoverPresentationController", &UIViewController::popoverPresentationController);

    b.method("prefersStatusBarHidden", &UIViewController::prefersStatusBarHidden);
    b.method("preferredStatusBarStyle", &UIViewController::preferredStatusBarStyle);
    b.method("preferredStatusBarUpdateAnimation", &UIViewController::preferredStatusBarUpdateAnimation);
    b.method("prefersHomeIndicatorAutoHidden", &UIViewController::prefersHomeIndicatorAutoHidden);
    b.method("childViewControllerForStatusBarHidden", &UIViewController::childViewControllerForStatusBarHidden);
    b.method("childViewControllerForStatusBarStyle", &UIViewController::childViewControllerForStatusBarStyle);
    b.method("childViewControllerForHomeIndicatorAutoHidden", &UIViewController::childViewControllerForHomeIndicatorAutoHidden);
    b.method("setNeedsStatusBarAppearanceUpdate", &UIViewController::setNeedsStatusBarAppearanceUpdate);
    b.method("setNeedsUpdateOfHomeIndicatorAutoHidden", &UIViewController::setNeedsUpdateOfHomeIndicatorAutoHidden);

    b.method("shouldAutorotate", &UIViewController::shouldAutorotate);
    b.method("supportedInterfaceOrientations", &UIViewController::supportedInterfaceOrientations);
    b.method("shouldAutorotateToInterfaceOrientation:", &UIViewController::shouldAutorotateToInterfaceOrientation);
    b.method("interfaceOrientation", &UIViewController::interfaceOrientation);
    b.method("willRotateToInterfaceOrientation:duration:", &UIViewController::willRotateToInterfaceOrientation);
    b.method("willAnimateRotationToInterfaceOrientation:duration:", &UIViewController::willAnimateRotationToInterfaceOrientation);
    b.method("didRotateFromInterfaceOrientation:", &UIViewController::didRotateFromInterfaceOrientation);
    b.method("didReceiveMemoryWarning", &UIViewController::didReceiveMemoryWarning);
}

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() = default;

// View.

Ref<UIView> UIViewController::view()
{
    // A loaded view returns at once with no calls. Only the first access, or the first one after
    // setView(nullptr), loads and sends viewDidLoad again.
    if (m_view)
        return m_view;
    // Holds this alive in case a loadView or viewDidLoad override drops the last outside
    // reference.
    Ref<UIViewController> keep(this);
    objc::send(this, "loadView");
    // If a loadView override did not set a view, the default makes one, so viewDidLoad and the
    // caller always get a non-null view.
    if (!m_view)
        UIViewController::loadView();
    objc::send(this, "viewDidLoad");
    return m_view;
}

void UIViewController::setView(Ref<UIView> view)
{
    // The old view's back pointer is cleared first, so a view never points at a controller that no
    // longer holds it.
    if (m_view)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void UIViewController::loadView()
{
    // Sized to the main screen's bounds, and made flexible in width and height so it follows its
    // superview's size.
    auto view = objc::make<UIView>(UIScreen::mainScreen()->bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(std::move(view));
}

// Appearance.

void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Keeps this alive while the will-call override runs.
    Ref<UIViewController> keep(this);
    if (appearing) {
        // A repeat of the current direction sends nothing and does not reach the children. For
        // example, two begin(true) calls send one viewWillAppear.
        if (isOnScreen())
            return;
        // The state is set before the send, so an override already sees isAppearing() as true.
        m_appearance = Appearance::appearing;
        m_appearanceAnimated = animated;
        objc::send(this, "viewWillAppear:", animated);
    } else {
        if (!isOnScreen())
            return;
        m_appearance = Appearance::disappearing;
        m_appearanceAnimated = animated;
        objc::send(this, "viewWillDisappear:", animated);
    }
    // The parent gets its call first, then only the children whose views are inside this view.
    for (auto const& child : childrenOnScreen())
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    Ref<UIViewController> keep(this);
    // Appearing becomes appeared and disappearing becomes disappeared. The did-call reuses the
    // animated flag saved by begin.
    if (m_appearance == Appearance::appearing) {
        m_appearance = Appearance::appeared;
        objc::send(this, "viewDidAppear:", m_appearanceAnimated);
    } else if (m_appearance == Appearance::disappearing) {
        m_appearance = Appearance::disappeared;
        objc::send(this, "viewDidDisappear:", m_appearanceAnimated);
    } else {
        // With no pending transition, nothing is sent and the children are not reached.
        return;
    }
    // Iterates over a copy, so a did-call that adds or removes children cannot break the loop.
    // Children that were never begun have no pending state, and their end returns early.
    for (auto const& child : std::vector(m_children))
        child->endAppearanceTransition();
}

std::vector<Ref<UIViewController>> UIViewController::childrenOnScreen() const
{
    std::vector<Ref<UIViewController>> onScreen;
    // Never loads a view: a child counts only if both views are already loaded and the child's
    // view is a descendant of this one.
    for (auto const& child : m_children)
        if (m_view && child->isViewLoaded() && child->m_view->isDescendantOfView(m_view))
            onScreen.push_back(child);
    return onScreen;
}

// Containment.

void UIViewController::reorderChildren(std::vector<Ref<UIViewController>> const& order)
{
    // For children [A,B,C] and order [C,X,C,A], the ordered part is [C,A]: X is not a child and
    // the second C is a duplicate. B is then appended, giving [C,A,B].
    std::vector<Ref<UIViewController>> sorted;
    for (auto const& controller : order)
        if (std::find(m_children.begin(), m_children.end(), controller) != m_children.end()
            && std::find(sorted.begin(), sorted.end(), controller) == sorted.end())
            sorted.push_back(controller);
    for (auto const& child : m_children)
        if (std::find(sorted.begin(), sorted.end(), child) == sorted.end())
            sorted.push_back(child);
    m_children = std::move(sorted);
}

void UIViewController::addChildViewController(Ref<UIViewController> child)
{
    // Null, this controller itself, or an existing child returns at once, and no willMove is sent.
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    // Leaving the old parent first sends didMoveToParentViewController: with null to the child.
    child->removeFromParentViewController();
    // willMove is sent before the child is linked. didMoveToParentViewController: is not sent
    // here.
    objc::send(child, "willMoveToParentViewController:", Ref<UIViewController>(this));
    m_children.push_back(child);
    child->m_parent = Weak<UIViewController>(this);
}

void UIViewController::removeFromParentViewController()
{
    auto parent = parentViewController();
    if (!parent)
        return;
    // The parent's vector may hold the last strong reference, so erasing the entry could otherwise
    // destroy this mid-call.
    Ref<UIViewController> keep(this);
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent.reset();
    // Sent only after the controller is unlinked, so the override sees no parent.
    objc::send(this, "didMoveToParentViewController:", Ref<UIViewController>());
}

void UIViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    // The item is updated only if it already exists; otherwise navigationItem() takes the title
    // when it is made.
    if (m_navigationItem)
        m_navigationItem->setTitle(m_title);
    if (auto navigation = navigationController())
        navigation->navigationBarNeedsLayout();
}

Ref<UINavigationItem> UIViewController::navigationItem()
{
    // Made on first use with the title current at that moment.
    if (!m_navigationItem)
        m_navigationItem = objc::make<UINavigationItem>(m_title);
    return m_navigationItem;
}

Ref<UINavigationController> UIViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller's own answer is an enclosing one, if any.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = objc::ref_cast<UINavigationController>(parent))
            return navigation;
    return nullptr;
}

// Presentation.

void UIViewController::presentViewControllerAnimatedCompletion(Ref<UIViewController> controller, bool animated,
    Completion completion)
{
    auto presenter = presentationRoot(this);
    // Each failed guard returns without calling the completion: a null controller, presenting the
    // root itself, a root that already presents, a controller already presented, or a controller
    // that is someone's child.
    if (!controller || controller == presenter || presenter->m_presented || controller->presentingViewController()
        || controller->parentViewController())
        return;
    // The link is set before the view loads, so viewDidLoad already sees presentingViewController.
    presenter->m_presented = controller;
    controller->m_presenting = Weak<UIViewController>(presenter.get());

    // The view is loaded and added to the window only when the presenter's view sits in a window;
    // otherwise the controllers are only linked.
    auto window = presenter->isViewLoaded() ? presenter->m_view->window() : nullptr;
    if (window) {
        auto view = controller->view();
        view->setFrame(window->bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        window->addSubview(view);
    }
    bool const onScreen = presenter->isOnScreen();
    bool const presenterStays = presentationKeepsPresenterOnScreen(controller->modalPresentationStyle());
    // With the presenter on screen, a full-screen style passes (presenter, controller), so the
    // presenter disappears. An over-full-screen style passes (null, controller). With the
    // presenter off screen, both are null and only the completion is handed on.
    detail::transitionAppearance(onScreen && !presenterStays ? presenter : nullptr, onScreen ? controller : nullptr, animated,
        std::move(completion));
}

void UIViewController::dismissViewControllerAnimatedCompletion(bool animated, Completion completion)
{
    Ref<UIViewController> presenter;
    // The presenter is this controller if it presents something, else its presenting controller
    // (when dismiss is called on the presented one), else a root that presents on this child's
    // behalf.
    if (m_presented)
        presenter = Ref<UIViewController>(this);
    else if (auto presenting = presentingViewController())
        presenter = presenting;
    else if (auto root = presentationRoot(this); root->m_presented)
        presenter = root;

    if (!presenter) {
        // Nothing is presented, yet the completion still goes through transitionAppearance.
        detail::transitionAppearance(nullptr, nullptr, animated, std::move(completion));
        return;
    }
    auto top = presenter->m_presented;
    // Finds the top of the chain: if A presents B and B presents C, dismissing from A gives C.
    while (top->m_presented)
        top = top->m_presented;
    bool const onScreen = top->isOnScreen();
    // Both values are read before the loop unlinks the chain. The style is that of the controller
    // directly above the presenter (B in the example).
    bool const presenterStayed = presentationKeepsPresenterOnScreen(presenter->m_presented->modalPresentationStyle());
    // Take down the whole chain above the presenter, the top first.
    for (auto dismissed = top; dismissed && dismissed != presenter;) {
        // For A→B→C, C's view comes out first, B.m_presented is cleared and C is unlinked. Then
        // the same happens for B, and the loop stops at A.
        auto below = dismissed->presentingViewController();
        if (dismissed->isViewLoaded())
            dismissed->m_view->removeFromSuperview();
        if (below)
            below->m_presented = nullptr;
        dismissed->m_presenting.reset();
        dismissed = below;
    }
    // Only the top and the presenter take part. The presenter reappears only if its presentation
    // style had taken it off screen.
    detail::transitionAppearance(onScreen ? top : nullptr, onScreen && !presenterStayed ? presenter : nullptr, animated,
        std::move(completion));
}

Ref<UIPopoverPresentationController> UIViewController::popoverPresentationController()
{
    // Any other style returns null, even if an object was made earlier. That object is kept and
    // returned again once the style is popover.
    if (m_modalPresentationStyle != UIModalPresentationPopover)
        return nullptr;
    if (!m_popover)
        m_popover = objc::make<UIPopoverPresentationController>();
    return m_popover;
}

// Status bar and home indicator.

void UIViewController::setNeedsStatusBarAppearanceUpdate()
{
    // The application works out which controller governs the bar, which need not be this one.
    UIApplication::sharedApplication()->updateStatusBarAppearance();
}

void UIViewController::setNeedsUpdateOfHomeIndicatorAutoHidden()
{
    UIApplication::sharedApplication()->updateHomeIndicatorAutoHidden();
}

// Rotation.

NSUInteger UIViewController::supportedInterfaceOrientations() const
{
    // A device that does not answer the idiom query counts as not a pad. A pad gives all
    // orientations; anything else gives all but upside down.
    bool const pad = UIDevice::answersUserInterfaceIdiom()
        && UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    return pad ? UIInterfaceOrientationMaskAll : UIInterfaceOrientationMaskAllButUpsideDown;
}

NSInteger UIViewController::interfaceOrientation() const
{
    // Read from the application's status bar; nothing is stored per controller.
    return UIApplication::sharedApplication()->statusBarOrientation();
}

void UIViewController::willRotateToInterfaceOrientation(NSInteger orientation, NSTimeInterval duration)
{
    forwardToChildren(childrenOnScreen(), "willRotateToInterfaceOrientation:duration:", orientation, duration);
}

void UIViewController::willAnimateRotationToInterfaceOrientation(NSInteger orientation, NSTimeInterval duration)
{
    forwardToChildren(childrenOnScreen(), "willAnimateRotationToInterfaceOrientation:duration:", orientation, duration);
}

void UIViewController::didRotateFromInterfaceOrientation(NSInteger fromOrientation)
{
    // The 0 only fills the parameter; the one-argument selector never sends it.
    forwardToChildren(childrenOnScreen(), "didRotateFromInterfaceOrientation:", fromOrientation, 0);
}

Ref<UIResponder> UIViewController::nextResponder() const
{
    // The order is the view's superview, then the parent, then the presenting controller. The
    // result is null when none exists.
    if (m_view)
        if (auto superview = m_view->superview())
            return superview;
    if (auto parent = parentViewController())
        return parent;
    return presentingViewController();
}

}
