// Page transitions between two drawn views.

#include "ui/nativeobj/tg_native_obj.h"

#include "runtime/ids/tg_object.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "ui/nativeobj/tg_bitmap_obj.h"
#include "ui/nativeobj/tg_nv_animation.h"

using foundation::Value;

namespace {

constexpr char kTemporaryViewPrefix[] = "N__nativeView";

}

// Returns an existing drawn view when "viewId" names one, first tried as a view id and then as a
// script id. Otherwise it builds a temporary view from the bitmap named by "uuid" and/or the
// non-empty text at "texts.value". Null for a non-dictionary, with no window stack, or when
// neither bitmap nor text is there. Example: {"uuid":"b1"} with a bitmap "B1" gives a new view
// that draws that bitmap.
Ref<TGNativeView> TGNativeObj::genViewWithJSON(Value const& json)
{
    auto stack = appWindow();
    if (!json.isDictionary() || !stack)
        return nullptr;
    runtime::ScriptOptions const description(json);
    if (auto const viewId = description.string("viewId")) {
        if (auto view = objc::ref_cast<TGNativeView>(stack->getNativeViewById(*viewId)))
            return view;
        if (auto view = objc::ref_cast<TGNativeView>(stack->getNativeViewByJSId(*viewId)))
            return view;
    }
    auto bitmap = bitmapWithId(description.string("uuid"));
    auto const texts = description.options("texts");
    auto const text = texts.string("value");
    bool const hasText = text && !text->empty();
    if (!bitmap && !hasText)
        return nullptr;
    // The temporary view gets no script id, styles or type, and its context is this plugin, so
    // paths, bitmaps and fonts in its drawing resolve here.
    auto view = stack->createNativeViewById(TGObject::genUUID(kTemporaryViewPrefix), std::nullopt, {}, std::nullopt);
    view->setContext(Ref<NSObject>(this));
    if (bitmap)
        view->drawImage(std::nullopt, bitmap->imgObj(), nullptr, nullptr, std::nullopt);
    if (hasText)
        runtime::window::drawTextItem(*view, *text, false, texts["textRect"], texts["textStyles"], std::nullopt, *this);
    return view;
}

// Arguments are the options (0), the bottom view's description (1), the top view's description (2)
// and the callback (3). For default and pop-out, a top view that cannot be found turns the type
// into slide-in-right or slide-out-right respectively.
void TGNativeObj::startAnimation(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = genViewWithJSON(args[1]);
    auto stack = appWindow();
    if (!view || !stack)
        return;
    auto options = TGNVAnimationOptions::optionsWithJSON(args[0]);
    Ref<TGNativeView> other;
    if (options->type() == TGNVAnimationTypeDefault || options->type() == TGNVAnimationTypePopOut) {
        other = genViewWithJSON(args[2]);
        if (!other)
            options->setType(options->type() == TGNVAnimationTypeDefault ? TGNVAnimationTypeSlideInRight : TGNVAnimationTypeSlideOutRight);
    }
    // Recorded before showNView changes them, so clearAnimation can put each view back hidden and
    // out of its superview as it was.
    bool const viewHidden = view->isHidden();
    bool const viewInSuperview = bool(view->superview());
    bool const otherHidden = other && other->isHidden();
    bool const otherInSuperview = other && other->superview();
    // The top view's superview is only checked when the bottom view has none, and then other is
    // passed to showNView along with the bottom view.
    if (other && other->superview() && !view->superview())
        stack->showNView(view, other);
    else
        stack->showNView(view);
    if (other)
        stack->showNView(other);

    auto const callbackId = args.callbackId(3);
    // Holds the plugin weakly, so a finished transition answers 0 only while the plugin lives; the
    // animation is kept in m_NVAnimations until clearAnimation.
    auto animation = TGNVAnimation::beginAnimationView(other, view, options, [self = Weak<TGNativeObj>(this), callbackId](TGNVAnimation&) {
        if (auto plugin = self.lock())
            plugin->toSucessCallback(callbackId, std::int64_t(0));
    });
    animation->bottomViewHidden = viewHidden;
    animation->bottomViewInSuperview = viewInSuperview;
    if (other) {
        animation->topViewHidden = otherHidden;
        animation->topViewInSuperview = otherInSuperview;
    }
    m_NVAnimations.push_back(std::move(animation));
}

void TGNativeObj::clearAnimation(Method)
{
    // Clearing the moved-from vector leaves it empty for certain; each animation then puts its
    // views back and drops them.
    auto animations = std::move(m_NVAnimations);
    m_NVAnimations.clear();
    for (auto const& animation : animations)
        animation->clearAnimation();
}
