/*
 * Keeps the navigation stack as this controller's child controllers, bottom first, and registers
 * its methods with the runtime, with plain entry functions wherever an argument or answer is an
 * array. Every stack change records the old top, adds or removes children with the containment
 * calls, then goes through replaceTop. Once the view is loaded, replaceTop swaps the top view,
 * calls layoutStack to give the bar each child's navigation item and to place the bar and the top
 * view, and sends appearance calls only while on screen. Rotation and status-bar queries are
 * answered from the top controller.
 */
#include "platform/uikit/ui_navigation_controller.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/appearance_transition.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_application.h"

#include <algorithm>

namespace uikit {

namespace {

void takeOff(Ref<UIViewController> const& controller)
{
    // Sent before the removal, so the child still has this parent while it handles the call.
    objc::send(controller, "willMoveToParentViewController:", Ref<UIViewController>());
    controller->removeFromParentViewController();
}

NSObject* popToRootEntry(NSObject* self, objc::Sel, bool animated)
{
    // These entries turn the vector answer into a runtime array, since the registered selectors
    // answer an object; the encoding strings below give the matching signatures.
    auto popped = static_cast<UINavigationController*>(self)->popToRootViewControllerAnimated(animated);
    return foundation::NSArray::create(detail::toObjects(popped)).leakRef();
}

NSObject* popToEntry(NSObject* self, objc::Sel, NSObject* controller, bool animated)
{
    auto popped = static_cast<UINavigationController*>(self)->popToViewControllerAnimated(
        objc::ref_cast<UIViewController>(controller), animated);
    return foundation::NSArray::create(detail::toObjects(popped)).leakRef();
}

// Turns the runtime array into a vector of controllers before the stack is replaced.
void setViewControllersEntry(NSObject* self, objc::Sel, NSObject* controllers, bool animated)
{
    static_cast<UINavigationController*>(self)->setViewControllersAnimated(
        detail::fromArray<UIViewController>(controllers), animated);
}

}

OBJC_DEFINE_CLASS(UINavigationController)

void UINavigationController::defineMethods(objc::ClassBuilder<UINavigationController>& b)
{
    b.method("initWithRootViewController:", &UINavigationController::initWithRootViewController);
    // A shared getter entry wraps the vector answer of viewControllers in a runtime array.
    b.method("viewControllers", "@@:",
        reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UINavigationController, &UINavigationController::viewControllers>));
    b.method("setViewControllers:animated:", "v@:@B", reinterpret_cast<objc::IMP>(&setViewControllersEntry));
    b.method("pushViewController:animated:", &UINavigationController::pushViewControllerAnimated);
    b.method("popViewControllerAnimated:", &UINavigationController::popViewControllerAnimated);
    b.method("popToRootViewControllerAnimated:", "@@:B", reinterpret_cast<objc::IMP>(&popToRootEntry));
    b.method("popToViewController:animated:", "@@:@B", reinterpret_cast<objc::IMP>(&popToEntry));
    b.method("topViewController", &UINavigationController::topViewController);
    b.method("visibleViewController", &UINavigationController::visibleViewController);
    b.method("navigationBar", &UINavigationController::navigationBar);
    b.method("isNavigationBarHidden", &UINavigationController::isNavigationBarHidden);
    b.method("setNavigationBarHidden:", &UINavigationController::setNavigationBarHidden);
    b.method("setNavigationBarHidden:animated:", &UINavigationController::setNavigationBarHiddenAnimated);
    // Its own entries, so that a category replaces these rather than the base's.
    b.method("shouldAutorotate", &UINavigationController::shouldAutorotate);
    b.method("supportedInterfaceOrientations", &UINavigationController::supportedInterfaceOrientations);
}

UINavigationController::UINavigationController()
    : m_navigationBar(objc::make<UINavigationBar>())
{
    // The bar keeps only a weak reference back to this controller.
    m_navigationBar->setController(this);
}

UINavigationController::UINavigationController(Ref<UIViewController> root)
    : UINavigationController()
{
    // A null root leaves the stack empty.
    if (root)
        setViewControllersAnimated({ std::move(root) }, false);
}

Ref<UINavigationController> UINavigationController::initWithRootViewController(Ref<UIViewController> root)
{
    // A null root is dropped by setViewControllersAnimated, so the stack ends up empty rather than
    // holding null.
    setViewControllersAnimated({ std::move(root) }, false);
    return Ref<UINavigationController>(this);
}

void UINavigationController::setViewControllersAnimated(std::vector<Ref<UIViewController>> controllers, bool animated)
{
    // Nulls go first so that none becomes a child. Example: stack [A, B], new list [B, C]: A is
    // taken off, B is already a child and skipped, C is added and told it moved, the children are
    // reordered to [B, C], and replaceTop goes from B to C.
    std::erase(controllers, nullptr);
    auto oldTop = topViewController();
    // Iterates over a copy because takeOff removes entries from the child list.
    for (auto const& child : std::vector(childViewControllers()))
        if (std::find(controllers.begin(), controllers.end(), child) == controllers.end())
            takeOff(child);
    for (auto const& controller : controllers) {
        if (controller->parentViewController().get() == this)
            continue;
        addChildViewController(controller);
        objc::send(controller, "didMoveToParentViewController:", Ref<UIViewController>(this));
    }
    reorderChildren(controllers);
    replaceTop(oldTop, animated);
}

void UINavigationController::pushViewControllerAnimated(Ref<UIViewController> controller, bool animated)
{
    // Refuses null, any controller that already has a parent (this one included) and any presented
    // controller, so nothing is in two places at once.
    if (!controller || controller->parentViewController() || controller->presentingViewController())
        return;
    // Taken before the child is added, so replaceTop can tell that the top changed.
    auto oldTop = topViewController();
    addChildViewController(controller);
    objc::send(controller, "didMoveToParentViewController:", Ref<UIViewController>(this));
    replaceTop(oldTop, animated);
}

Ref<UIViewController> UINavigationController::popViewControllerAnimated(bool animated)
{
    // With fewer than two controllers the root is never popped and the stack is left as it is.
    if (childViewControllers().size() < 2)
        return nullptr;
    auto popped = topViewController();
    takeOff(popped);
    // The popped controller was the old top, so it is passed as oldTop for the view swap and
    // appearance calls.
    replaceTop(popped, animated);
    return popped;
}

std::vector<Ref<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    auto const& stack = childViewControllers();
    // An empty stack answers an empty list; otherwise this pops down to the bottom controller.
    return stack.empty() ? std::vector<Ref<UIViewController>> {} : popToViewControllerAnimated(stack.front(), animated);
}

std::vector<Ref<UIViewController>> UINavigationController::popToViewControllerAnimated(Ref<UIViewController> controller,
    bool animated)
{
    // A copy, because takeOff changes the child list during the loop. Example: stack [A, B, C, D],
    // target B: popped is [C, D], bottom first, both are taken off, and B becomes the top.
    auto stack = childViewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    if (it == stack.end())
        return {};
    std::vector<Ref<UIViewController>> popped(it + 1, stack.end());
    // A target that is already the top, or is not in the stack, pops nothing and changes nothing.
    if (popped.empty())
        return {};
    auto oldTop = topViewController();
    for (auto const& gone : popped)
        takeOff(gone);
    replaceTop(oldTop, animated);
    return popped;
}

Ref<UIViewController> UINavigationController::topViewController() const
{
    auto const& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

Ref<UIViewController> UINavigationController::visibleViewController() const
{
    // A presented controller wins over the top of the stack.
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

void UINavigationController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_navigationBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    viewIfLoaded()->addSubview(m_navigationBar);
    // Stack changes made before the view loaded placed no views, because replaceTop returns early
    // until then; passing null as the old top puts the current top's view in now.
    replaceTop(nullptr, false);
    // Still needed when the stack is empty: replaceTop then sees null for both tops and returns
    // without any layout.
    layoutStack();
}

void UINavigationController::setNavigationBarHidden(bool hidden)
{
    m_navigationBarHidden = hidden;
    // The bar's hidden flag and the top view's frame are both set in layoutStack, so a change
    // shows at once.
    layoutStack();
}

void UINavigationController::layoutStack()
{
    std::vector<Ref<UINavigationItem>> items;
    // The bar's items are rebuilt from every child on each call, even before the view has loaded.
    for (auto const& child : childViewControllers())
        items.push_back(child->navigationItem());
    m_navigationBar->setItems(std::move(items));
    auto container = viewIfLoaded();
    if (!container)
        return;
    CGRect const bounds = container->bounds();
    // The bar sits just below the status bar.
    CGFloat const top = UIApplication::sharedApplication()->statusBarFrame().size.height;
    m_navigationBar->setHidden(m_navigationBarHidden);
    m_navigationBar->setFrame({ { 0, top }, { bounds.size.width, UINavigationBar::kHeight } });
    // Brings the bar in front again, since replaceTop adds the top view after the bar.
    container->bringSubviewToFront(m_navigationBar);
    if (auto newTop = topViewController(); newTop && newTop->isViewLoaded()) {
        // Example: with a 20-point status bar and an opaque bar shown, under is 64, so the top
        // view starts at y 64 and is 64 points shorter; a translucent or hidden bar gives 0, so
        // the view fills the bounds.
        CGFloat const under = !m_navigationBarHidden && !m_navigationBar->isTranslucent() ? top + UINavigationBar::kHeight : 0;
        newTop->viewIfLoaded()->setFrame({ { 0, under }, { bounds.size.width, bounds.size.height - under } });
    }
}

void UINavigationController::replaceTop(Ref<UIViewController> oldTop, bool animated)
{
    auto newTop = topViewController();
    // Does nothing until the view has loaded, and nothing when the top is unchanged (for example
    // when setViewControllers keeps the same top).
    if (!isViewLoaded() || oldTop == newTop)
        return;
    auto container = viewIfLoaded();
    // The old view is removed only if it is still in this container.
    if (oldTop && oldTop->isViewLoaded() && oldTop->viewIfLoaded()->superview() == container)
        oldTop->viewIfLoaded()->removeFromSuperview();
    if (newTop) {
        auto view = newTop->view();
        // Fills the bounds first; layoutStack then moves it under an opaque bar.
        view->setFrame(container->bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        container->addSubview(view);
    }
    layoutStack();
    if (isOnScreen())
        detail::transitionAppearance(oldTop, newTop, animated);
}

// Rotation and the status bar follow the top controller.

bool UINavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    // An empty stack allows rotation; the top controller is asked by dynamic send, so a replaced
    // method is honoured.
    return top ? objc::send<bool>(top, "shouldAutorotate") : true;
}

NSUInteger UINavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    // An empty stack falls back to the base class's orientations.
    return top ? objc::send<NSUInteger>(top, "supportedInterfaceOrientations")
               : UIViewController::supportedInterfaceOrientations();
}

Ref<UIViewController> UINavigationController::childViewControllerForStatusBarHidden() const
{
    return topViewController();
}

Ref<UIViewController> UINavigationController::childViewControllerForStatusBarStyle() const
{
    // A null answer while the bar is shown leaves the style to this controller, so it follows the
    // top controller only while the bar is hidden.
    return m_navigationBarHidden ? topViewController() : nullptr;
}

Ref<UIViewController> UINavigationController::childViewControllerForHomeIndicatorAutoHidden() const
{
    return topViewController();
}

}
