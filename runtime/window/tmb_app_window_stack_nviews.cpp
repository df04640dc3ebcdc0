// The window stack's drawn views: making, showing, hiding, closing and laying them out.

#include "runtime/window/tmb_app_window_stack.h"

#include "runtime/window/tg_native_navigationbar.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/nview_layout.h"
#include "runtime/window/tmb_nview.h"

namespace {

constexpr char kImageSliderType[] = "ImageSlider";

}

Ref<TGNativeView> TMBAppWindowStack::createNativeViewById(std::string const& viewId, std::optional<std::string> const& jsId,
    foundation::Value::Dictionary styles, std::optional<std::string> const& viewType)
{
    // Laid out against the stack's bounds at once, before it is shown; a missing script id or type
    // becomes an empty string.
    auto view = objc::make<TGNativeView>();
    view->setViewUUID(viewId);
    view->setViewName(jsId.value_or(""));
    view->setIdentity(viewType.value_or(""));
    view->setOptions(std::move(styles));
    view->layoutInSize(bounds().size);
    // An absent type compares unequal, so only an explicit "ImageSlider" gets the slider.
    if (viewType == kImageSliderType)
        view->makeImageSlider();
    // Kept under viewId, so an earlier view kept here under the same id is replaced.
    appendNView(view, viewId);
    return view;
}

Ref<TGNativeNavigationbar> TMBAppWindowStack::createNavigationbarById(std::string const& viewId, foundation::Value::Dictionary styles,
    std::string const& frameId, Ref<NSObject> jsContext)
{
    auto bar = objc::make<TGNativeNavigationbar>();
    bar->setViewUUID(viewId);
    bar->setParent(frameId);
    bar->setContext(std::move(jsContext));
    bar->setOptions(std::move(styles));
    // Sized to the named frame when one exists (closing frames included), otherwise to the whole
    // stack.
    auto frame = getFrameByID(frameId);
    bar->layoutInSize(frame ? frame->bounds().size : bounds().size);
    appendNView(bar, viewId);
    return bar;
}

Ref<TMBNView> TMBAppWindowStack::getNativeViewByJSId(std::string const& jsId) const
{
    // Refused up front because views made without a script id carry an empty viewName and would
    // otherwise match.
    if (jsId.empty())
        return nullptr;
    // The stack's own views are searched first, then each frame's kept views in frame creation
    // order; the first match wins.
    for (auto const& [id, view] : m_nviews) {
        if (view->viewName() == jsId)
            return view;
    }
    for (auto const& frame : m_frames) {
        for (auto const& kept : frame->nviews()) {
            // ref_cast skips kept views that are not TMBNViews, such as child frames.
            if (auto view = objc::ref_cast<TMBNView>(kept); view && view->viewName() == jsId)
                return view;
        }
    }
    return nullptr;
}

void TMBAppWindowStack::showNView(Ref<TMBNView> view)
{
    if (!view)
        return;
    // Only a view with no superview is added to the stack; one already inside a frame stays there.
    // The bar and menu are raised again so the new view sits below them.
    if (!view->superview()) {
        addSubview(view);
        raiseBarAndMenu();
    }
    view->setHidden(false);
    layoutNView(view);
}

void TMBAppWindowStack::showNView(Ref<TMBNView> view, Ref<TMBNView> below)
{
    // With either view missing, or the other view not on screen, this falls back to a plain show.
    auto parent = below ? below->superview() : nullptr;
    if (!view || !parent)
        return showNView(std::move(view));
    parent->insertSubviewBelowSubview(view, below);
    view->setHidden(false);
    layoutNView(view);
}

void TMBAppWindowStack::hiddenNView(Ref<TMBNView> view)
{
    // Hiding keeps the view's superview and its keeping, so showNView brings it straight back.
    if (view)
        view->setHidden(true);
}

void TMBAppWindowStack::closeNView(Ref<TMBNView> view)
{
    if (!view)
        return;
    // The view leaves the screen, the stack's keeping, and every frame that keeps it under its
    // viewId key.
    view->removeFromSuperview();
    removeNView(view.get());
    for (auto const& frame : m_frames) {
        if (frame->nviewForKey(view->viewId()) == view)
            frame->removedNView(view);
    }
}

void TMBAppWindowStack::layoutNView(Ref<TMBNView> view)
{
    if (!view)
        return;
    // Drawn views lay themselves out by their styles; other kept views by their options.
    if (auto drawn = objc::ref_cast<TGNativeView>(view)) {
        auto parent = drawn->superview();
        // A drawn view is sized to its superview, or to the stack when it has none.
        drawn->layoutInSize(parent ? parent->bounds().size : bounds().size);
        return;
    }
    // Other views are laid out by their options only while the stack keeps them under their own
    // id.
    if (getNativeViewById(view->viewId()) == view)
        runtime::window::layoutNViewByOptions(*view, *this);
}
