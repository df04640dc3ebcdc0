// The plugin's method table and its view actions.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/ids/tg_object.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/window/tg_native_navigationbar.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/nativeobj/tg_bitmap_obj.h"
#include "ui/nativeobj/tg_nv_animation.h"

using foundation::Value;

namespace {

// The prefix passed to genUUID when a crateSubNViews description has no uuid.
constexpr char kViewIdPrefix[] = "N__nativeView";
// A feature bit added to each view that crateSubNViews creates.
constexpr int kSubviewFeatureMask = 2;
// The style key that receives the calling page's id in drawTextCall and drawInput.
constexpr char kWebviewKey[] = "wid";

// Non-dictionary values, null included, become an empty dictionary, so callers can pass the result
// on without checking.
Value::Dictionary dictionaryOrEmpty(Value const& value) { return value.isDictionary() ? value.asDictionary() : Value::Dictionary {}; }

}

OBJC_DEFINE_CLASS(TGNativeObj)

void TGNativeObj::defineMethods(objc::ClassBuilder<TGNativeObj>& b)
{
    // Each entry binds the selector a page sends to a member through TMBScriptActions, so changing
    // a selector string changes what scripts must call.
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

    // Bound as plain methods rather than through TMBScriptActions, so they take typed arguments
    // instead of a Method.
    b.method("__getNativeViewById:", &TGNativeObj::getNativeViewById);
    b.method("__getNativeViewByJSId:", &TGNativeObj::getNativeViewByJSId);
    // This selector maps to viewAnswer.
    b.method("toSucessCallback:inWebview:withJSON:keepCallback:", &TGNativeObj::viewAnswer);
    b.method("drag_view:doAction:", &TGNativeObj::drag_view);
}

TGNativeObj::TGNativeObj() = default;

TGNativeObj::~TGNativeObj()
{
    // Clears each tracked animation so none keeps running after the plugin goes.
    for (auto const& animation : m_NVAnimations)
        animation->clearAnimation();
}

// Null when the plugin has no app context; every action below then does nothing.
Ref<TMBAppWindowStack> TGNativeObj::appWindow() const
{
    auto app = appContext();
    return app ? app->appWindow() : nullptr;
}

// Looks up by view id, not by JS id, and is null when the id is missing or there is no stack.
Ref<TMBNView> TGNativeObj::nativeView(std::optional<std::string> const& viewId) const
{
    auto stack = appWindow();
    return stack && viewId ? stack->getNativeViewById(*viewId) : nullptr;
}

Ref<TGNativeView> TGNativeObj::drawnView(std::optional<std::string> const& viewId) const
{
    // ref_cast yields null for views that are not TGNativeView, so the drawing actions ignore
    // them.
    return objc::ref_cast<TGNativeView>(nativeView(viewId));
}

// Items drawn for a frame belong to the page that opened it. A window opened by page "A" draws for
// "A", and a frame with no opener, or none found, draws for the caller.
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

// Only the style dictionary is copied. The base URL of the calling frame is added only when a type
// is given. The plugin is set as the view's context before items are drawn for webviewId. The view
// is not appended to any frame here; callers that need that do it themselves.
Ref<TGNativeView> TGNativeObj::makeView(std::optional<std::string> const& jsId, std::string const& viewId, Value const& styles,
    Value const& items, std::optional<std::string> const& type, std::string const& webviewId)
{
    auto stack = appWindow();
    if (!stack)
        return nullptr;
    Value::Dictionary copy = dictionaryOrEmpty(styles);
    if (type)
        copy.set(std::string(g_tmb_string_baseURL), baseURL());
    auto view = stack->createNativeViewById(viewId, jsId, std::move(copy), type);
    view->setContext(Ref<NSObject>(this));
    runtime::window::drawList(items, *view, webviewId, *this);
    return view;
}

void TGNativeObj::View(Method m)
{
    runtime::CallArguments const args(*m);
    // The arguments are: 0 JS id, 1 view id (required), 2 styles, 3 items, 4 type. The view is
    // drawn for the caller's page and is left unattached to any frame.
    auto const viewId = args.string(1);
    if (!viewId)
        return;
    makeView(args.string(0), *viewId, args[2], args[3], args.string(4), m->htmlID());
}

void TGNativeObj::Navigationbar(Method m)
{
    runtime::CallArguments const args(*m);
    auto stack = appWindow();
    auto const viewId = args.string(1);
    auto const& styles = args[2];
    auto const frameId = args.string(3);
    // Both the view id and the frame id are required.
    if (!stack || !viewId || !frameId)
        return;
    // An existing navigation bar under this id only receives the new options; its tags are not
    // drawn again.
    if (auto existing = objc::ref_cast<TGNativeNavigationbar>(stack->getNativeViewById(*viewId))) {
        existing->setOptions(dictionaryOrEmpty(styles));
        return;
    }
    Value::Dictionary copy = dictionaryOrEmpty(styles);
    auto bar = stack->createNavigationbarById(*viewId, copy, *frameId, Ref<NSObject>(this));
    bar->setContext(Ref<NSObject>(this));
    auto frame = stack->getFrameByID(*frameId);
    // A new bar draws the "tags" of its styles for drawingPage, and it is appended and laid out
    // only when the frame exists.
    runtime::window::drawList(copy["tags"], *bar, drawingPage(*frameId, m->htmlID()), *this);
    if (frame) {
        frame->appendNView(bar, *viewId);
        stack->layoutNView(bar);
    }
}

void TGNativeObj::crateSubNViews(Method m)
{
    auto stack = appWindow();
    if (!stack)
        return;
    runtime::CallArguments const args(*m);
    auto frame = stack->getFrameByID(m->htmlID());
    auto const page = drawingPage(m->htmlID(), m->htmlID());
    // Each argument is one description, and anything that is not a dictionary is skipped. The view
    // id is the description's uuid, or a fresh one from genUUID.
    for (std::size_t i = 0; i < args.count(); ++i) {
        auto const description = args.options(i);
        if (!description.isDictionary())
            continue;
        auto const uuid = description.string(g_tmb_string_uuid);
        std::string const viewId = uuid ? *uuid : TGObject::genUUID(kViewIdPrefix);
        auto view = makeView(description.string(g_tmb_string_id), viewId, description[g_tmb_string_styles], description["tags"],
            description.string(g_tmb_string_type), page);
        if (!view)
            continue;
        view->addFeatureMask(kSubviewFeatureMask);
        // The view is appended to the caller's frame and laid out only when that frame is found;
        // otherwise it exists but stays unattached.
        if (frame) {
            frame->appendNView(view, viewId);
            stack->layoutNView(view);
        }
    }
}

// Styles are applied only when they form a dictionary. Layout follows only for a view owned by a
// frame that still exists, or for one owned by the window stack; views with any other owner get
// the options without layout.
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
    runtime::CallArguments const args(*m);
    // Views are found by JS id, and those that are not TGNativeView are skipped. Styles come
    // first, then tags drawn for the caller's own page rather than for drawingPage.
    for (std::size_t i = 0; i < args.count(); ++i) {
        auto const description = args.options(i);
        auto const jsId = description.string(g_tmb_string_id);
        auto view = jsId ? objc::ref_cast<TGNativeView>(stack->getNativeViewByJSId(*jsId)) : nullptr;
        if (!view)
            continue;
        setNativeView(*view, description[g_tmb_string_styles]);
        runtime::window::drawList(description["tags"], *view, m->htmlID(), *this);
    }
}

void TGNativeObj::show(Method m)
{
    // Argument 1 is the view id. appWindow() cannot be null here, because nativeView found the
    // view through it; the same holds for hide and view_close.
    if (auto view = nativeView(runtime::CallArguments(*m).string(1)))
        appWindow()->showNView(view);
}

void TGNativeObj::hide(Method m)
{
    if (auto view = nativeView(runtime::CallArguments(*m).string(1)))
        appWindow()->hiddenNView(view);
}

void TGNativeObj::view_close(Method m)
{
    if (auto view = nativeView(runtime::CallArguments(*m).string(1)))
        appWindow()->closeNView(view);
}

void TGNativeObj::setStyle(Method m)
{
    runtime::CallArguments const args(*m);
    // Works on any TMBNView, not only on drawn views.
    if (auto view = nativeView(args.string(1)))
        setNativeView(*view, args[2]);
}

void TGNativeObj::view_reset(Method m)
{
    if (auto view = drawnView(runtime::CallArguments(*m).string(1)))
        view->resetDraw();
}

void TGNativeObj::view_restore(Method m)
{
    if (auto view = drawnView(runtime::CallArguments(*m).string(1)))
        view->restore();
}

void TGNativeObj::view_draw(Method m)
{
    runtime::CallArguments const args(*m);
    // The item list in argument 2 is drawn for the caller's page.
    if (auto view = drawnView(args.string(1)))
        runtime::window::drawList(args[2], *view, m->htmlID(), *this);
}

void TGNativeObj::drawText(Method m)
{
    drawTextCall(m, false);
}

void TGNativeObj::drawRichText(Method m)
{
    drawTextCall(m, true);
}

// The arguments are: 1 view, 2 text (empty when missing), 3 passed as is, 4 styles, 5 identifier.
// The page id is added only when the styles form a dictionary.
void TGNativeObj::drawTextCall(Method const& m, bool rich)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    if (!view)
        return;
    Value styles = args[4];
    if (styles.isDictionary())
        styles.set(kWebviewKey, m->htmlID());
    runtime::window::drawTextItem(*view, args.text(2).value_or(""), rich, args[3], styles, args.identifier(5), *this);
}

void TGNativeObj::view_drawRect(Method m)
{
    runtime::CallArguments const args(*m);
    // drawRect receives argument 3 first and argument 2 second.
    if (auto view = drawnView(args.string(1)))
        view->drawRect(args[3], args[2], args.identifier(4));
}

void TGNativeObj::drawBitmap(Method m)
{
    runtime::CallArguments const args(*m);
    if (auto view = drawnView(args.string(1)))
        runtime::window::drawImageItem(*view, args[2], args[3], args[4], args.identifier(5), *this);
}

void TGNativeObj::drawInput(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    if (!view)
        return;
    // Non-dictionary styles become an empty dictionary, so the page id is always set.
    Value styles = args[3].isDictionary() ? args[3] : Value(Value::Dictionary {});
    styles.set(kWebviewKey, m->htmlID());
    view->newInputControl(args[2], styles, args.identifier(4));
}

void TGNativeObj::view_clearRect(Method m)
{
    runtime::CallArguments const args(*m);
    if (auto view = drawnView(args.string(1)))
        view->clearRect(args[2], args.string(3));
}

TGNativeObj::Data TGNativeObj::getInputFocusById(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const id = args.identifier(2);
    auto control = view && id ? view->inputControl(*id) : nullptr;
    // False when the view, the id or the control is missing.
    return resultWithBool(control && control->hasFocus());
}

void TGNativeObj::setInputFocusById(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const id = args.identifier(2);
    auto const focus = args.strictBoolean(3);
    auto control = view && id ? view->inputControl(*id) : nullptr;
    // Focus changes only when argument 3 gives a strict boolean.
    if (control && focus)
        control->setFocus(*focus);
}

TGNativeObj::Data TGNativeObj::getInputValueById(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const id = args.string(2);
    auto control = view && id ? view->inputControl(*id) : nullptr;
    // Null unless the control sits directly in the view's content view; the text is read from its
    // slave view.
    if (!control || control->superview() != view->contentView())
        return resultWithNull();
    return resultWithString(control->slaveView()->text());
}

void TGNativeObj::setImages(Method m)
{
    setSliderImages(m, false);
}

void TGNativeObj::addImages(Method m)
{
    setSliderImages(m, true);
}

void TGNativeObj::setSliderImages(Method const& m, bool append)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto slider = view ? view->imageSlider() : nullptr;
    // Only a view with a slider and an array in argument 2 qualify. append separates addImages
    // from setImages, and the calling frame's base URL is passed along.
    if (slider && args[2].isArray())
        slider->setContentImages(args[2], baseURL(), append);
}

TGNativeObj::Data TGNativeObj::currentImageIndex(Method m)
{
    auto view = drawnView(runtime::CallArguments(*m).string(1));
    auto slider = view ? view->imageSlider() : nullptr;
    // Null without a slider; the index is widened to int64.
    return slider ? resultWithInt(static_cast<std::int64_t>(slider->currentImageIndex())) : resultWithNull();
}

TGNativeObj::Data TGNativeObj::isVisible(Method m)
{
    auto view = nativeView(runtime::CallArguments(*m).string(1));
    if (!view)
        return resultWithNull();
    // Null, not false, for an unknown view. A view counts as visible when it is in a superview and
    // not hidden.
    return resultWithBool(view->superview() && !view->isHidden());
}

TGNativeObj::Data TGNativeObj::getViewById(Method m)
{
    auto stack = appWindow();
    // Argument 0 is a JS id, not a view id.
    auto const jsId = runtime::CallArguments(*m).string(0);
    auto view = stack && jsId ? stack->getNativeViewByJSId(*jsId) : nullptr;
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
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const name = args.string(2);
    auto const callbackId = args.string(3);
    // The view, the event name and the callback id are all required, and the event is tied to the
    // caller's page; setEventListener takes the same arguments.
    if (view && name && callbackId)
        view->addEvent(*name, *callbackId, m->htmlID());
}

void TGNativeObj::setEventListener(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const name = args.string(2);
    auto const callbackId = args.string(3);
    if (view && name && callbackId)
        view->setEvent(*name, *callbackId, m->htmlID());
}

void TGNativeObj::interceptTouchEvent(Method m)
{
    runtime::CallArguments const args(*m);
    // A missing argument 2 counts as true.
    if (auto view = drawnView(args.string(1)))
        view->interceptTouchEvent(args.boolean(2, true));
}

void TGNativeObj::setTouchEventRect(Method m)
{
    runtime::CallArguments const args(*m);
    if (auto view = drawnView(args.string(1)))
        view->setTouchEventRect(args[2]);
}

void TGNativeObj::updateFromHtml(Method m)
{
    runtime::CallArguments const args(*m);
    if (auto view = drawnView(args.string(1)))
        view->updateFromHtml(args[2]);
}

void TGNativeObj::view_animate(Method m)
{
    runtime::CallArguments const args(*m);
    auto view = drawnView(args.string(1));
    auto const callbackId = args.callbackId(3);
    if (!view)
        return;
    // The completion holds the plugin weakly, so a released plugin sends no callback; otherwise it
    // answers 0 to the callback id from argument 3.
    view->animationWithOptins(args[2], [self = Weak<TGNativeObj>(this), callbackId] {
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
    // A json that does not unbox to a dictionary is sent as an empty dictionary.
    toSucessCallback(callbackId, webviewId, dictionaryOrEmpty(foundation::unbox(json)), keepCallback);
}

void TGNativeObj::drag_view(Ref<NSObject> object, std::int64_t action)
{
    auto view = objc::ref_cast<TGNativeView>(object);
    auto stack = appWindow();
    if (!view || !stack)
        return;
    // Action 2 shows the view, 3 hides it and 4 closes it; any other value, and any object that is
    // not a TGNativeView, is ignored.
    if (action == 2)
        stack->showNView(view);
    else if (action == 3)
        stack->hiddenNView(view);
    else if (action == 4)
        stack->closeNView(view);
}
