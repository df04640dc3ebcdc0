// The plugin's method table and its view actions.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tg_object.h"
#include "runtime/window/tg_native_navigationbar.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/nativeobj/tg_bitmap_obj.h"
#include "ui/nativeobj/tg_nv_animation.h"
#include "ui/script_arguments.h"

using foundation::Value;

namespace {

constexpr char kViewIdPrefix[] = "N__nativeView";
constexpr int kSubviewFeatureMask = 2;
constexpr char kWebviewKey[] = "wid";

std::optional<std::string> drawIdAt(Value const& value)
{
    if (value.isString() || (value.isNumber() && !value.isBool()))
        return TGPluginParamHelper::getStringValue(value);
    return std::nullopt;
}

Value::Dictionary dictionaryOrEmpty(Value const& value) { return value.isDictionary() ? value.asDictionary() : Value::Dictionary {}; }

}

OBJC_DEFINE_CLASS(TGNativeObj)

void TGNativeObj::defineMethods(objc::ClassBuilder<TGNativeObj>& b)
{
    TMBScriptActions::action(b, "View:", &TGNativeObj::View);
    TMBScriptActions::action(b, "Navigationbar:", &TGNativeObj::Navigationbar);
    TMBScriptActions::action(b, "crateSubNViews:", &TGNativeObj::crateSubNViews);
    TMBScriptActions::action(b, "updateSubNViews:", &TGNativeObj::updateSubNViews);
    TMBScriptActions::action(b, "show:", &TGNativeObj::show);
    TMBScriptActions::action(b, "hide:", &TGNativeObj::hide);
    TMBScriptActions::action(b, "view_close:", &TGNativeObj::view_close);
    TMBScriptActions::action(b, "setStyle:", &TGNativeObj::setStyle);
    TMBScriptActions::action(b, "view_reset:", &TGNativeObj::view_reset);
    TMBScriptActions::action(b, "view_restore:", &TGNativeObj::view_restore);
    TMBScriptActions::action(b, "view_draw:", &TGNativeObj::view_draw);
    TMBScriptActions::action(b, "drawText:", &TGNativeObj::drawText);
    TMBScriptActions::action(b, "drawRichText:", &TGNativeObj::drawRichText);
    TMBScriptActions::action(b, "view_drawRect:", &TGNativeObj::view_drawRect);
    TMBScriptActions::action(b, "drawBitmap:", &TGNativeObj::drawBitmap);
    TMBScriptActions::action(b, "drawInput:", &TGNativeObj::drawInput);
    TMBScriptActions::action(b, "view_clearRect:", &TGNativeObj::view_clearRect);
    TMBScriptActions::action(b, "getInputFocusById:", &TGNativeObj::getInputFocusById);
    TMBScriptActions::action(b, "setInputFocusById:", &TGNativeObj::setInputFocusById);
    TMBScriptActions::action(b, "getInputValueById:", &TGNativeObj::getInputValueById);
    TMBScriptActions::action(b, "setImages:", &TGNativeObj::setImages);
    TMBScriptActions::action(b, "addImages:", &TGNativeObj::addImages);
    TMBScriptActions::action(b, "currentImageIndex:", &TGNativeObj::currentImageIndex);
    TMBScriptActions::action(b, "isVisible:", &TGNativeObj::isVisible);
    TMBScriptActions::action(b, "getViewById:", &TGNativeObj::getViewById);
    TMBScriptActions::action(b, "addEventListener:", &TGNativeObj::addEventListener);
    TMBScriptActions::action(b, "setEventListener:", &TGNativeObj::setEventListener);
    TMBScriptActions::action(b, "interceptTouchEvent:", &TGNativeObj::interceptTouchEvent);
    TMBScriptActions::action(b, "setTouchEventRect:", &TGNativeObj::setTouchEventRect);
    TMBScriptActions::action(b, "updateFromHtml:", &TGNativeObj::updateFromHtml);
    TMBScriptActions::action(b, "view_animate:", &TGNativeObj::view_animate);
    TMBScriptActions::action(b, "startAnimation:", &TGNativeObj::startAnimation);
    TMBScriptActions::action(b, "clearAnimation:", &TGNativeObj::clearAnimation);

    TMBScriptActions::action(b, "Bitmap:", &TGNativeObj::Bitmap);
    TMBScriptActions::action(b, "load:", &TGNativeObj::load);
    TMBScriptActions::action(b, "loadBase64Data:", &TGNativeObj::loadBase64Data);
    TMBScriptActions::action(b, "save:", &TGNativeObj::save);
    TMBScriptActions::action(b, "captureWebview:", &TGNativeObj::captureWebview);
    TMBScriptActions::action(b, "bitmapRecycle:", &TGNativeObj::bitmapRecycle);
    TMBScriptActions::action(b, "clear:", &TGNativeObj::clear);
    TMBScriptActions::action(b, "toBase64Data:", &TGNativeObj::toBase64Data);
    TMBScriptActions::action(b, "getItems:", &TGNativeObj::getItems);
    TMBScriptActions::action(b, "getBitmapById:", &TGNativeObj::getBitmapById);

    b.method("__getNativeViewById:", &TGNativeObj::getNativeViewById);
    b.method("__getNativeViewByJSId:", &TGNativeObj::getNativeViewByJSId);
    b.method("toSucessCallback:inWebview:withJSON:keepCallback:", &TGNativeObj::viewAnswer);
    b.method("drag_view:doAction:", &TGNativeObj::drag_view);
}

TGNativeObj::TGNativeObj() = default;

TGNativeObj::~TGNativeObj()
{
    for (auto const& animation : m_NVAnimations)
        animation->clearAnimation();
}

Ref<TMBAppWindowStack> TGNativeObj::appWindow() const
{
    auto app = appContext();
    return app ? app->appWindow() : nullptr;
}

Ref<TMBNView> TGNativeObj::nativeView(Value const& viewId) const
{
    auto stack = appWindow();
    return stack && viewId.isString() ? stack->getNativeViewById(viewId.asString()) : nullptr;
}

Ref<TGNativeView> TGNativeObj::drawnView(Value const& viewId) const { return objc::ref_cast<TGNativeView>(nativeView(viewId)); }

Value::Dictionary TGNativeObj::optionsWithJSexecWebviewId(std::string const& webviewId) const { return { { "_A", webviewId } }; }

std::string TGNativeObj::drawingPage(std::string const& frameId, std::string const& caller) const
{
    auto stack = appWindow();
    auto frame = stack ? stack->getFrameByID(frameId) : nullptr;
    auto opener = frame ? frame->opener() : nullptr;
    return opener ? opener->frameID() : caller;
}

std::string TGNativeObj::baseURL() const
{
    auto frame = JSFrameContext();
    return frame ? frame->baseURL() : std::string();
}

std::optional<std::string> TGNativeObj::mappedPath(std::string const& scriptPath) const
{
    auto path = JTPathUtil::h5Path2SysPath(scriptPath, baseURL(), pathContext());
    return path ? std::optional(path->string()) : std::nullopt;
}

Ref<TGNativeView> TGNativeObj::makeView(std::optional<std::string> const& jsId, std::string const& viewId, Value const& styles,
    Value const& items, Value const& type, std::string const& webviewId)
{
    auto stack = appWindow();
    if (!stack)
        return nullptr;
    Value::Dictionary copy = dictionaryOrEmpty(styles);
    std::optional<std::string> viewType;
    if (type.isString()) {
        viewType = type.asString();
        copy.set(std::string(g_tmb_string_baseURL), baseURL());
    }
    auto view = stack->createNativeViewById(viewId, jsId, std::move(copy), viewType);
    view->setContext(Ref<NSObject>(this));
    if (items.isArray())
        draw(items, *view, optionsWithJSexecWebviewId(webviewId));
    return view;
}

void TGNativeObj::View(Method m)
{
    auto const viewId = ui::stringAt(Value(m->arguments()), 1);
    if (!viewId)
        return;
    makeView(ui::stringAt(Value(m->arguments()), 0), *viewId, m->getArgumentAtIndex(2), m->getArgumentAtIndex(3),
        m->getArgumentAtIndex(4), m->htmlID());
}

void TGNativeObj::Navigationbar(Method m)
{
    auto stack = appWindow();
    auto const& viewId = m->getArgumentAtIndex(1);
    auto const& styles = m->getArgumentAtIndex(2);
    auto const& frameId = m->getArgumentAtIndex(3);
    if (!stack || !viewId.isString() || !frameId.isString())
        return;
    if (auto existing = objc::ref_cast<TGNativeNavigationbar>(stack->getNativeViewById(viewId.asString()))) {
        existing->setOptions(dictionaryOrEmpty(styles));
        return;
    }
    Value::Dictionary copy = dictionaryOrEmpty(styles);
    auto bar = stack->createNavigationbarById(viewId.asString(), copy, frameId.asString(), Ref<NSObject>(this));
    bar->setContext(Ref<NSObject>(this));
    auto frame = stack->getFrameByID(frameId.asString());
    if (copy["tags"].isArray())
        draw(copy["tags"], *bar, optionsWithJSexecWebviewId(drawingPage(frameId.asString(), m->htmlID())));
    if (frame) {
        frame->appendNView(bar, viewId.asString());
        stack->layoutNView(bar);
    }
}

void TGNativeObj::crateSubNViews(Method m)
{
    auto stack = appWindow();
    if (!stack)
        return;
    auto frame = stack->getFrameByID(m->htmlID());
    auto const page = drawingPage(m->htmlID(), m->htmlID());
    for (auto const& description : m->arguments()) {
        if (!description.isDictionary())
            continue;
        auto const jsId = TGPluginParamHelper::getStringValue(description[g_tmb_string_id].isString() ? description[g_tmb_string_id] : Value());
        auto const& uuid = description[g_tmb_string_uuid];
        std::string const viewId = uuid.isString() ? uuid.asString() : TGObject::genUUID(kViewIdPrefix);
        auto view = makeView(jsId, viewId, description[g_tmb_string_styles], description["tags"], description[g_tmb_string_type], page);
        if (!view)
            continue;
        view->addFeatureMask(kSubviewFeatureMask);
        if (frame) {
            frame->appendNView(view, viewId);
            stack->layoutNView(view);
        }
    }
}

void TGNativeObj::setNativeView(TMBNView& view, Value const& styles)
{
    if (!styles.isDictionary())
        return;
    view.setOptions(styles.asDictionary());
    auto stack = appWindow();
    if (!stack)
        return;
    if (view.belongTo() == TMBNViewOwnerFrame && stack->getFrameByID(view.parent()))
        stack->layoutNView(Ref<TMBNView>(&view));
    else if (view.belongTo() == TMBNViewOwnerWindowStack)
        stack->layoutNView(Ref<TMBNView>(&view));
}

void TGNativeObj::updateSubNViews(Method m)
{
    auto stack = appWindow();
    if (!stack)
        return;
    for (auto const& description : m->arguments()) {
        auto const& jsId = description[g_tmb_string_id];
        auto view = jsId.isString() ? objc::ref_cast<TGNativeView>(stack->getNativeViewByJSId(jsId.asString())) : nullptr;
        if (!view)
            continue;
        setNativeView(*view, description[g_tmb_string_styles]);
        draw(description["tags"], *view, optionsWithJSexecWebviewId(m->htmlID()));
    }
}

void TGNativeObj::show(Method m)
{
    if (auto view = nativeView(m->getArgumentAtIndex(1)))
        appWindow()->showNView(view);
}

void TGNativeObj::hide(Method m)
{
    if (auto view = nativeView(m->getArgumentAtIndex(1)))
        appWindow()->hiddenNView(view);
}

void TGNativeObj::view_close(Method m)
{
    if (auto view = nativeView(m->getArgumentAtIndex(1)))
        appWindow()->closeNView(view);
}

void TGNativeObj::setStyle(Method m)
{
    if (auto view = nativeView(m->getArgumentAtIndex(1)))
        setNativeView(*view, m->getArgumentAtIndex(2));
}

void TGNativeObj::view_reset(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->resetDraw();
}

void TGNativeObj::view_restore(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->restore();
}

void TGNativeObj::view_draw(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        draw(m->getArgumentAtIndex(2), *view, optionsWithJSexecWebviewId(m->htmlID()));
}

void TGNativeObj::drawText(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    if (!view)
        return;
    Value styles = m->getArgumentAtIndex(4);
    if (styles.isDictionary())
        styles.set(kWebviewKey, m->htmlID());
    drawTextIn(*view, m->getArgumentAtIndex(2), false, m->getArgumentAtIndex(3), styles, drawIdAt(m->getArgumentAtIndex(5)));
}

void TGNativeObj::drawRichText(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    if (!view)
        return;
    Value styles = m->getArgumentAtIndex(4);
    if (styles.isDictionary())
        styles.set(kWebviewKey, m->htmlID());
    drawTextIn(*view, m->getArgumentAtIndex(2), true, m->getArgumentAtIndex(3), styles, drawIdAt(m->getArgumentAtIndex(5)));
}

void TGNativeObj::view_drawRect(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->drawRect(m->getArgumentAtIndex(3), m->getArgumentAtIndex(2), drawIdAt(m->getArgumentAtIndex(4)));
}

void TGNativeObj::drawBitmap(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        drawBitmapIn(*view, m->getArgumentAtIndex(2), m->getArgumentAtIndex(3), m->getArgumentAtIndex(4), drawIdAt(m->getArgumentAtIndex(5)));
}

void TGNativeObj::drawInput(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    if (!view)
        return;
    Value styles = m->getArgumentAtIndex(3).isDictionary() ? m->getArgumentAtIndex(3) : Value(Value::Dictionary {});
    styles.set(kWebviewKey, m->htmlID());
    view->newInputControl(m->getArgumentAtIndex(2), styles, drawIdAt(m->getArgumentAtIndex(4)));
}

void TGNativeObj::view_clearRect(Method m)
{
    auto const& id = m->getArgumentAtIndex(3);
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->clearRect(m->getArgumentAtIndex(2), id.isString() ? std::optional(id.asString()) : std::nullopt);
}

TGNativeObj::Data TGNativeObj::getInputFocusById(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const id = drawIdAt(m->getArgumentAtIndex(2));
    auto control = view && id ? view->inputControl(*id) : nullptr;
    return resultWithBool(control && control->hasFocus());
}

void TGNativeObj::setInputFocusById(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const id = drawIdAt(m->getArgumentAtIndex(2));
    auto const& focus = m->getArgumentAtIndex(3);
    auto control = view && id ? view->inputControl(*id) : nullptr;
    if (control && focus.isNumber())
        control->setFocus(focus.asBool());
}

TGNativeObj::Data TGNativeObj::getInputValueById(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const& id = m->getArgumentAtIndex(2);
    auto control = view && id.isString() ? view->inputControl(id.asString()) : nullptr;
    if (!control || control->superview() != view->contentView())
        return resultWithNull();
    return resultWithString(control->slaveView()->text());
}

void TGNativeObj::setImages(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto slider = view ? view->imageSlider() : nullptr;
    if (slider && m->getArgumentAtIndex(2).isArray())
        slider->setContentImages(m->getArgumentAtIndex(2), baseURL(), false);
}

void TGNativeObj::addImages(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto slider = view ? view->imageSlider() : nullptr;
    if (slider && m->getArgumentAtIndex(2).isArray())
        slider->setContentImages(m->getArgumentAtIndex(2), baseURL(), true);
}

TGNativeObj::Data TGNativeObj::currentImageIndex(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto slider = view ? view->imageSlider() : nullptr;
    return slider ? resultWithInt(static_cast<std::int64_t>(slider->currentImageIndex())) : resultWithNull();
}

TGNativeObj::Data TGNativeObj::isVisible(Method m)
{
    auto view = nativeView(m->getArgumentAtIndex(1));
    if (!view)
        return resultWithNull();
    return resultWithBool(view->superview() && !view->isHidden());
}

TGNativeObj::Data TGNativeObj::getViewById(Method m)
{
    auto stack = appWindow();
    auto const& jsId = m->getArgumentAtIndex(0);
    auto view = stack && jsId.isString() ? stack->getNativeViewByJSId(jsId.asString()) : nullptr;
    if (!view)
        return resultWithNull();
    return resultWithJSON(Value::dictionary({
        { "id", view->viewName() },
        { "uuid", view->viewUUID() },
        { "type", view->identity() },
        { "styles", view->options() },
    }));
}

void TGNativeObj::addEventListener(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const& name = m->getArgumentAtIndex(2);
    auto const& callbackId = m->getArgumentAtIndex(3);
    if (view && name.isString() && callbackId.isString())
        view->addEvent(name.asString(), callbackId.asString(), m->htmlID());
}

void TGNativeObj::setEventListener(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const& name = m->getArgumentAtIndex(2);
    auto const& callbackId = m->getArgumentAtIndex(3);
    if (view && name.isString() && callbackId.isString())
        view->setEvent(name.asString(), callbackId.asString(), m->htmlID());
}

void TGNativeObj::interceptTouchEvent(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->interceptTouchEvent(TGPluginParamHelper::getBoolValue(m->getArgumentAtIndex(2), true));
}

void TGNativeObj::setTouchEventRect(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->setTouchEventRect(m->getArgumentAtIndex(2));
}

void TGNativeObj::updateFromHtml(Method m)
{
    if (auto view = drawnView(m->getArgumentAtIndex(1)))
        view->updateFromHtml(m->getArgumentAtIndex(2));
}

void TGNativeObj::view_animate(Method m)
{
    auto view = drawnView(m->getArgumentAtIndex(1));
    auto const callbackId = TGPluginParamHelper::getStringValue(m->getArgumentAtIndex(3)).value_or("");
    if (!view)
        return;
    view->animationWithOptins(m->getArgumentAtIndex(2), [self = Weak<TGNativeObj>(this), callbackId] {
        if (auto plugin = self.lock())
            plugin->toSucessCallback(callbackId, std::int64_t(0));
    });
}

Ref<NSObject> TGNativeObj::getNativeViewById(std::string const& viewId)
{
    auto stack = appWindow();
    return stack ? stack->getNativeViewById(viewId) : nullptr;
}

Ref<NSObject> TGNativeObj::getNativeViewByJSId(std::string const& jsId)
{
    auto stack = appWindow();
    return stack ? stack->getNativeViewByJSId(jsId) : nullptr;
}

void TGNativeObj::viewAnswer(std::string const& callbackId, std::string const& webviewId, Ref<NSObject> json, bool keepCallback)
{
    toSucessCallback(callbackId, webviewId, dictionaryOrEmpty(foundation::unbox(json)), keepCallback);
}

void TGNativeObj::drag_view(Ref<NSObject> object, std::int64_t action)
{
    auto view = objc::ref_cast<TGNativeView>(object);
    auto stack = appWindow();
    if (!view || !stack)
        return;
    if (action == 2)
        stack->showNView(view);
    else if (action == 3)
        stack->hiddenNView(view);
    else if (action == 4)
        stack->closeNView(view);
}
