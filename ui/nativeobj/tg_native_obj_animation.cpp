// Page transitions between two drawn views.

#include "ui/nativeobj/tg_native_obj.h"

#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/ui/tg_object.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "ui/nativeobj/tg_bitmap_obj.h"
#include "ui/nativeobj/tg_nv_animation.h"

using foundation::Value;

namespace {

constexpr char kTemporaryViewPrefix[] = "N__nativeView";

}

Ref<TGNativeView> TGNativeObj::genViewWithJSON(Value const& json)
{
    auto stack = appWindow();
    if (!json.isDictionary() || !stack)
        return nullptr;
    if (auto const& viewId = json["viewId"]; viewId.isString()) {
        if (auto view = objc::ref_cast<TGNativeView>(stack->getNativeViewById(viewId.asString())))
            return view;
        if (auto view = objc::ref_cast<TGNativeView>(stack->getNativeViewByJSId(viewId.asString())))
            return view;
    }
    auto const& uuid = json["uuid"];
    auto bitmap = uuid.isString() ? bitmapWithId(uuid.asString()) : nullptr;
    auto const& texts = json["texts"];
    auto const& value = texts["value"];
    bool const hasText = value.isString() && !value.asString().empty();
    if (!bitmap && !hasText)
        return nullptr;
    auto view = stack->createNativeViewById(TGObject::genUUID(kTemporaryViewPrefix), std::nullopt, {}, std::nullopt);
    view->setContext(Ref<NSObject>(this));
    if (bitmap)
        view->drawImage(std::nullopt, bitmap->imgObj(), nullptr, nullptr, std::nullopt);
    if (hasText)
        drawTextIn(*view, value, false, texts["textRect"], texts["textStyles"], std::nullopt);
    return view;
}

void TGNativeObj::startAnimation(Method m)
{
    auto view = genViewWithJSON(m->getArgumentAtIndex(1));
    auto stack = appWindow();
    if (!view || !stack)
        return;
    auto options = TGNVAnimationOptions::optionsWithJSON(m->getArgumentAtIndex(0));
    Ref<TGNativeView> other;
    if (options->type() == TGNVAnimationTypeDefault || options->type() == TGNVAnimationTypePopOut) {
        other = genViewWithJSON(m->getArgumentAtIndex(2));
        if (!other)
            options->setType(options->type() == TGNVAnimationTypeDefault ? TGNVAnimationTypeSlideInRight : TGNVAnimationTypeSlideOutRight);
    }
    bool const viewHidden = view->isHidden();
    bool const viewInSuperview = bool(view->superview());
    bool const otherHidden = other && other->isHidden();
    bool const otherInSuperview = other && other->superview();
    if (other && other->superview() && !view->superview())
        stack->showNView(view, other);
    else
        stack->showNView(view);
    if (other)
        stack->showNView(other);

    auto const callbackId = TGPluginParamHelper::getStringValue(m->getArgumentAtIndex(3)).value_or("");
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
    auto animations = std::move(m_NVAnimations);
    m_NVAnimations.clear();
    for (auto const& animation : animations)
        animation->clearAnimation();
}
