/*
 * Implements the plugin base: it registers the selectors the runtime sends by dynamic dispatch,
 * keeps weak links to its app and frame, and turns results into JSON text for the page. Result
 * senders build or take a TMBPluginResult, reduce it to a PageResult and pass it through send or
 * the webview-id path. Both paths move to the main thread before deliver notifies bridge observers
 * and hands the result to the frame's web engine. A closing frame goes through appFrameWillClose,
 * which clears the kit's tables before calling the overridable hooks. Presenting and dismissing go
 * through the engine's presenting controller.
 */
#include "runtime/plugin/tg_plugin.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view_controller.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/ui/presenting_controller.h"
#include "runtime/web/bridge_observer.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGPlugin)

void TGPlugin::defineMethods(objc::ClassBuilder<TGPlugin>& b)
{
    // The selector keeps the spelling "withAppContxt"; it has to match what the runtime sends, or
    // init would not reach this member.
    b.method("initWithWebView:withAppContxt:", &TGPlugin::initWithWebView);
    b.property("appContext", &TGPlugin::appContext, &TGPlugin::setAppContext);
    b.property("JSFrameContext", &TGPlugin::JSFrameContext, &TGPlugin::setJSFrameContext);
    b.property("JSFrameContextID", &TGPlugin::JSFrameContextID);
    b.property("webviewScrollView", &TGPlugin::webviewScrollView);
    b.property("name", &TGPlugin::name, &TGPlugin::setName);
    b.property("errorURL", &TGPlugin::errorURL, &TGPlugin::setErrorURL);
    b.property("content", &TGPlugin::content, &TGPlugin::setContent);
    b.method("errorMsgWithCode:", &TGPlugin::errorMsgWithCode);
    b.method("onCreate", &TGPlugin::onCreate);
    b.method("onDestroy", &TGPlugin::onDestroy);
    b.method("onAppStarted:", &TGPlugin::onAppStarted);
    b.method("onAppClose", &TGPlugin::onAppClose);
    b.method("onAppEnterBackground", &TGPlugin::onAppEnterBackground);
    b.method("onAppEnterForeground", &TGPlugin::onAppEnterForeground);
    b.method("onReset", &TGPlugin::onReset);
    b.method("onAppUpgradesNoClose", &TGPlugin::onAppUpgradesNoClose);
    // The selector is bound to the private appFrameWillClose, not the virtual hook, so the kit's
    // tables are cleared before any override of onAppFrameWillClose runs.
    b.method("onAppFrameWillClose:", &TGPlugin::appFrameWillClose);
    b.method("onAppFrameDidShow:", &TGPlugin::onAppFrameDidShow);
    b.method("onAppFrameDidHidden:", &TGPlugin::onAppFrameDidHidden);
    b.method("onNeedLayout", &TGPlugin::onNeedLayout);
    b.method("authorizeStatus", &TGPlugin::authorizeStatus);
}

// The tables object is made here and never reassigned in this class, so kitTables() does not
// answer null while the plugin lives.
TGPlugin::TGPlugin()
    : m_kitTables(std::make_shared<runtime::PluginTables>())
{
}

TGPlugin::~TGPlugin() = default;

// Both links are stored weakly, so the plugin keeps neither the frame nor the app alive; answering
// this lets the dynamic send use it as the init result.
Ref<NSObject> TGPlugin::initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app)
{
    m_frame = frame;
    m_app = app;
    return Ref<NSObject>(this);
}

Ref<TMBCoreApp> TGPlugin::appContext() const { return m_app.lock(); }
void TGPlugin::setAppContext(Ref<TMBCoreApp> app) { m_app = app; }
Ref<TMBCoreAppFrame> TGPlugin::JSFrameContext() const { return m_frame.lock(); }
void TGPlugin::setJSFrameContext(Ref<TMBCoreAppFrame> frame) { m_frame = frame; }

JTPathContext TGPlugin::pathContext() const
{
    // Once the app is gone this answers a default-constructed JTPathContext rather than null.
    auto app = appContext();
    return app ? app->pathContext() : JTPathContext();
}

std::string TGPlugin::JSFrameContextID() const
{
    auto frame = JSFrameContext();
    return frame ? frame->frameID() : std::string();
}

Ref<uikit::UIView> TGPlugin::webviewScrollView() const
{
    // Walks from the frame to its web engine to the engine's webview; a missing link at either
    // step gives null.
    auto frame = JSFrameContext();
    auto engine = frame ? frame->webEngine() : nullptr;
    return engine ? engine->webview() : nullptr;
}

namespace {

// Frames and their engines live on the main thread; answers from elsewhere go there first.
bool hopToMainThread(std::function<void()> call)
{
    auto& loop = dispatch::MainLoop::main();
    // On the main thread this answers false so the caller carries on in place; otherwise it posts
    // the call and answers true, and the caller must return because the work now happens on a
    // later turn.
    if (loop.isMainThread())
        return false;
    loop.post(std::move(call));
    return true;
}

}

void TGPlugin::deliver(std::string const& callbackId, runtime::PageResult result, Ref<TMBCoreAppFrame> const& frame)
{
    // Both send and the webview-id toCallback reach this only after moving to the main thread.
    VX_CHECK_MAIN_THREAD();
    std::string const frameID = frame ? frame->frameID() : std::string();
    // Observers hear of the result before the frame check and before the move below, so they see
    // it even when it is dropped, with an empty frameID when the frame is missing.
    runtime::notifyBridgeObservers([&](runtime::BridgeObserver& o) { o.resultSent(frameID, callbackId, result); });
    if (!frame) {
        foundation::SystemLog::write(foundation::SystemLog::Level::info, "runtime",
            "result for " + callbackId + " dropped: the frame is gone");
        return;
    }
    // The result is moved into the engine last, after the observers have read it by reference.
    frame->webEngine()->deliverResult(callbackId, std::move(result));
}

void TGPlugin::send(std::string const& callbackId, runtime::PageResult result)
{
    // Moved, not copied, on its way: a result may carry a long text.
    auto& loop = dispatch::MainLoop::main();
    if (!loop.isMainThread()) {
        // The plugin is captured weakly: if it is destroyed before the task runs, the result is
        // dropped without reaching observers. The re-entered send reads JSFrameContext on the main
        // thread, at delivery time rather than at call time.
        loop.post([plugin = Weak<TGPlugin>(this), callbackId, result = std::move(result)]() mutable {
            if (auto self = plugin.lock())
                self->send(callbackId, std::move(result));
        });
        return;
    }
    deliver(callbackId, std::move(result), JSFrameContext());
}

void TGPlugin::toCallback(std::string const& callbackId, std::string const& resultJSON)
{
    // Ready JSON text is wrapped with no growing text.
    send(callbackId, runtime::PageResult { resultJSON, std::nullopt });
}

void TGPlugin::toCallback(std::string const& callbackId, Ref<TMBPluginResult> const& result)
{
    // A null result sends nothing, so the page's callback gets no answer.
    if (result)
        send(callbackId, result->takePageResult());
}

void TGPlugin::toCallback(std::string const& callbackId, std::string const& resultJSON, std::string const& webviewId)
{
    // The task holds copies of all three strings so they outlive the caller, and re-enters this
    // same overload once on the main thread.
    if (hopToMainThread([plugin = Weak<TGPlugin>(this), callbackId, resultJSON, webviewId] {
            if (auto self = plugin.lock())
                self->toCallback(callbackId, resultJSON, webviewId);
        }))
        return;
    auto app = appContext();
    auto window = app ? app->appWindow() : nullptr;
    // The frame is looked up by id in the app's window; a gone app, window or frame yields null,
    // and deliver then logs and drops the result.
    deliver(callbackId, runtime::PageResult { resultJSON, std::nullopt }, window ? window->getFrameByIDWithOutClosing(webviewId) : nullptr);
}

void TGPlugin::toCallback(std::string const& callbackId, Ref<TMBPluginResult> const& result, std::string const& webviewId)
{
    // This overload serializes with toJSONString instead of taking the page result as the
    // frame-less overload does.
    if (result)
        toCallback(callbackId, result->toJSONString(), webviewId);
}

namespace {

std::string successJSON(foundation::Value message, bool keepCallback)
{
    // Wraps whatever Value the callers convert to (dictionary, integer, text or array) in an OK
    // result and sets keepCallback on it before serializing.
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, std::move(message));
    result->setKeepCallback(keepCallback);
    return result->toJSONString();
}

}

void TGPlugin::toSucessCallback(std::string const& callbackId, foundation::Value::Dictionary const& json, bool keepCallback)
{
    toCallback(callbackId, successJSON(json, keepCallback));
}

void TGPlugin::toSucessCallback(std::string const& callbackId, std::int64_t number)
{
    toCallback(callbackId, successJSON(number, false));
}

void TGPlugin::toSucessCallback(std::string const& callbackId, std::int64_t number, bool keepCallback)
{
    toCallback(callbackId, successJSON(number, keepCallback));
}

void TGPlugin::toSucessCallback(std::string const& callbackId, std::string const& text)
{
    toCallback(callbackId, successJSON(text, false));
}

void TGPlugin::toSucessCallback(std::string const& callbackId, foundation::Value::Array const& array)
{
    toCallback(callbackId, successJSON(array, false));
}

void TGPlugin::toSucessCallback(std::string const& callbackId, std::string const& webviewId,
    foundation::Value::Dictionary const& json, bool keepCallback)
{
    toCallback(callbackId, successJSON(json, keepCallback), webviewId);
}

void TGPlugin::toErrorCallback(std::string const& callbackId, std::int64_t code)
{
    // errorMsgWithCode is virtual, so a subclass's own error texts are used here.
    toErrorCallback(callbackId, code, errorMsgWithCode(code));
}

void TGPlugin::toErrorCallback(std::string const& callbackId, std::int64_t code, std::string const& message)
{
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { code, message });
    toCallback(callbackId, result->toJSONString());
}

void TGPlugin::toErrorCallback(std::string const& callbackId, std::int64_t code, std::string const& message,
    std::string const& resultJSON, bool keepCallback)
{
    // If resultJSON parses, the parsed value is embedded; otherwise the raw text goes in as a
    // string. For example "{\"n\":1}" yields result {"n":1}, while busy yields result "busy".
    auto carried = foundation::parseJson(resultJSON);
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusError,
        foundation::Value::dictionary({ { "code", code }, { "message", message },
            { "result", carried ? std::move(*carried) : foundation::Value(resultJSON) } }));
    result->setKeepCallback(keepCallback);
    toCallback(callbackId, result->toJSONString());
}

void TGPlugin::toErrorCallback(std::string const& callbackId, foundation::NSError const* error)
{
    // A null error still answers the page, with kPluginErrorUnknown and the text errorMsgWithCode
    // gives for it.
    if (!error) {
        toErrorCallback(callbackId, runtime::kPluginErrorUnknown);
        return;
    }
    toErrorCallback(callbackId, error->code(), error->localizedDescription());
}

void TGPlugin::toErrorCallback(std::string const& callbackId, std::int64_t innerCode, std::string const& message, bool keepCallback)
{
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { innerCode, message });
    result->setKeepCallback(keepCallback);
    toCallback(callbackId, result->toJSONString());
}

void TGPlugin::toErrorCallback(std::string const& callbackId, TMBSDKError error, std::string const& message)
{
    foundation::Value::Dictionary answer { { "code", error.code }, { "message", message } };
    // The "url" key is added only when sdkErrorURL is non-empty; errorURL plays no part in this
    // answer.
    if (!m_sdkErrorURL.empty())
        answer.set("url", m_sdkErrorURL);
    toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, foundation::Value(std::move(answer)))->toJSONString());
}

// The base defers to runtime::pluginErrorText for every code.
std::string TGPlugin::errorMsgWithCode(std::int64_t code) { return runtime::pluginErrorText(code); }

// The default hooks do nothing, so a subclass overrides only the ones it needs.
void TGPlugin::onCreate() { }
void TGPlugin::onDestroy() { }
void TGPlugin::onAppStarted(Ref<foundation::NSDictionary>) { }
void TGPlugin::onAppClose() { }
void TGPlugin::onAppEnterBackground() { }
void TGPlugin::onAppEnterForeground() { }
void TGPlugin::onReset() { }
void TGPlugin::onAppUpgradesNoClose() { }
void TGPlugin::onAppFrameWillClose(Ref<TMBCoreAppFrame>) { }
void TGPlugin::onOwnFrameWillClose() { }

void TGPlugin::appFrameWillClose(Ref<TMBCoreAppFrame> frame)
{
    VX_CHECK_MAIN_THREAD();
    // A null frame is ignored: no table is cleared and no hook runs.
    if (!frame)
        return;
    // Held: a closer or a hook may drop the last other reference to the plugin.
    Ref<TGPlugin> const self(this);
    // The tables drop what was filed under this frame's id before any hook runs, keeping the order
    // the class promises.
    m_kitTables->closeFrame(frame->frameID());
    // Compared before onAppFrameWillClose runs, so a hook that rebinds JSFrameContext does not
    // change whether onOwnFrameWillClose follows.
    bool const own = frame == JSFrameContext();
    onAppFrameWillClose(frame);
    if (own)
        onOwnFrameWillClose();
}
void TGPlugin::onAppFrameDidShow(Ref<TMBCoreAppFrame>) { }
void TGPlugin::onAppFrameDidHidden(Ref<TMBCoreAppFrame>) { }
void TGPlugin::onNeedLayout() { }
// The base answers authorized for every plugin that does not override this.
int TGPlugin::authorizeStatus() { return TGAuthorizeStatusAuthorized; }

namespace {

Ref<uikit::UIViewController> presentingController()
{
    // Null when TMBCore has no instance or that instance has no presenting controller.
    auto engine = TMBCore::Instance();
    return engine ? engine->persentViewController() : nullptr;
}

}

void TGPlugin::presentViewController(Ref<uikit::UIViewController> controller, bool animated, std::function<void()> completion)
{
    auto presenter = presentingController();
    // Without a presenter nothing is shown and the completion is not run; only an error is logged.
    if (!presenter) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
            "presentViewController: the engine has no presenting controller");
        return;
    }
    presenter->presentViewControllerAnimatedCompletion(std::move(controller), animated, std::move(completion));
}

// This is the key window's topmost controller, which can differ from the engine's presenting
// controller that present and dismiss use.
Ref<uikit::UIViewController> TGPlugin::rootViewController() const { return runtime::topPresentingController(); }

void TGPlugin::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    auto presenter = presentingController();
    if (!presenter) {
        // Without a presenter the completion still runs, posted to the main loop rather than
        // called in place.
        if (completion)
            dispatch::MainLoop::main().post(std::move(completion));
        return;
    }
    presenter->dismissViewControllerAnimatedCompletion(animated, std::move(completion));
}
