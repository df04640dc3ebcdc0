#pragma once

// The base of every script API plugin. The runtime makes one instance per frame and script-side
// name, by class name from the app's configuration: alloc, then "initWithWebView:withAppContxt:"
// by dynamic send (overrides call the base first).
//
// Script calls: action "x" reaches the selector "x:" with one Ref<TGMethod>. An asynchronous
// action is a registered member returning void and answers later through the result senders; a
// synchronous one returns Ref<foundation::NSData>: a value made by the result makers below, or
// raw bytes that the script receives as a string "as they stand"; nil reaches it as undefined.
//
//   class TGEcho : public TGPlugin {
//       OBJC_CLASS(TGEcho, TGPlugin)
//   public:
//       static void defineMethods(objc::ClassBuilder<TGEcho>& b)
//       {
//           TMBScriptActions::action(b, "echo:", &TGEcho::echo);          // vexa.bridge.exec("echo", "echo", [cb, x])
//           TMBScriptActions::action(b, "echoSync:", &TGEcho::echoSync);  // vexa.bridge.execSync("echo", "echoSync", [x])
//       }
//       void echo(Ref<TGMethod> m) { toSucessCallback(runtime::CallArguments(*m).callbackId(), "hi"); }
//       Ref<foundation::NSData> echoSync(Ref<TGMethod> m) { return resultWithString("hi"); }
//   };
//
// Hooks are virtual members registered under their selectors by this class, so overriding the
// C++ member is enough and respondsToSelector answers YES for every plugin. The runtime delivers
// them by dynamic send, in a fixed order: frames in the order of the window stack's allFrames,
// within a frame the plugins in the order they were made. A plugin made after its app started
// receives onAppStarted: right after its init.
//
// A plugin's objects and listeners for its pages live in the kit's tables (script_objects.h,
// event_listeners.h), which register with the plugin: when any frame of the app starts closing,
// what was filed under it goes from every table first; then onAppFrameWillClose: runs, and for
// the plugin's own frame onOwnFrameWillClose().
//
// Threading and lifetime: actions and hooks run on the main thread. The result senders may be
// called from any thread: the answer reaches the page on a later turn of the main loop (from
// another thread it first moves to the main thread, where bridge observers see it). The
// frame owns its plugins and releases them after onAppFrameWillClose: for it was delivered; a
// plugin holds its frame and app weakly (appContext() and JSFrameContext() answer null once
// they are gone).

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/paths/jt_path_context.h"
#include "runtime/plugin/frame_bound_table.h"
#include "runtime/plugin/tmb_plugin_result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TMBCoreApp;
class TMBCoreAppFrame;
namespace uikit {
class UIView;
class UIViewController;
}

// What a plugin answers to the engine's `authorizeStatus`.
enum TGAuthorizeStatus : int {
    TGAuthorizeStatusNotDetermined = 0,
    TGAuthorizeStatusDenied = 1,
    TGAuthorizeStatusRestricted = 2,
    TGAuthorizeStatusAuthorized = 3,
};

// The code of an outside package (a provider's SDK), kept apart from the runtime's own codes.
struct TMBSDKError {
    std::int64_t code { 0 };
};

class TGPlugin : public NSObject {
    OBJC_CLASS(TGPlugin, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGPlugin>&);

    TGPlugin();
    ~TGPlugin() override;

    // "initWithWebView:withAppContxt:": binds the plugin to its frame and app; answers self.
    virtual Ref<NSObject> initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app);

    Ref<TMBCoreApp> appContext() const;
    void setAppContext(Ref<TMBCoreApp>);
    // The frame whose page the plugin serves.
    Ref<TMBCoreAppFrame> JSFrameContext() const;
    void setJSFrameContext(Ref<TMBCoreAppFrame>);
    // Its frameID, empty without a frame.
    std::string JSFrameContextID() const;
    // "webviewScrollView": the view the frame's page draws in, which scrolls with the page;
    // native views added to it move with the page. Null without a frame.
    Ref<uikit::UIView> webviewScrollView() const;
    // The script-path folders of the plugin's app; none once the app is gone.
    JTPathContext pathContext() const;
    // The script-side name the app's configuration gave the plugin.
    std::string const& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Result senders. Each hands the result's JSON text to the page.
    // toCallback:withReslut:, to the plugin's own frame; a result's growing text
    // (TMBPluginResult::setGrowingText) moves out of it.
    void toCallback(std::string const& callbackId, std::string const& resultJSON);
    void toCallback(std::string const& callbackId, Ref<TMBPluginResult> const& result);
    // toCallback:withReslut:inWebview:, to the frame with that id.
    void toCallback(std::string const& callbackId, std::string const& resultJSON, std::string const& webviewId);
    void toCallback(std::string const& callbackId, Ref<TMBPluginResult> const& result, std::string const& webviewId);
    // toSucessCallback:withJSON: and toSucessCallback:withJSON:keepCallback:.
    void toSucessCallback(std::string const& callbackId, foundation::Value::Dictionary const& json, bool keepCallback = false);
    // toSucessCallback:withInt:, withString:, withArray:.
    void toSucessCallback(std::string const& callbackId, std::int64_t number);
    // toSucessCallback:withInt:keepCallback:.
    void toSucessCallback(std::string const& callbackId, std::int64_t number, bool keepCallback);
    void toSucessCallback(std::string const& callbackId, std::string const& text);
    void toSucessCallback(std::string const& callbackId, foundation::Value::Array const& array);
    // toSucessCallback:inWebview:withJSON:keepCallback:.
    void toSucessCallback(std::string const& callbackId, std::string const& webviewId,
        foundation::Value::Dictionary const& json, bool keepCallback);
    // toErrorCallback:withCode: (the message is errorMsgWithCode:), ...withCode:withMessage:.
    void toErrorCallback(std::string const& callbackId, std::int64_t code);
    void toErrorCallback(std::string const& callbackId, std::int64_t code, std::string const& message);
    // toErrorCallback:withCode:withMessage:withResult:keepCallback:: the error object also carries
    // "result", the value of resultJSON (its text when it is not JSON), and the callback stays
    // registered when keepCallback is set.
    void toErrorCallback(std::string const& callbackId, std::int64_t code, std::string const& message,
        std::string const& resultJSON, bool keepCallback);
    // toErrorCallback:withNSError:: the error's code and localized description.
    void toErrorCallback(std::string const& callbackId, foundation::NSError const* error);
    // toErrorCallback:withInnerCode:withMessage:keepCallback:: an error object with a code of
    // the caller's (a provider's own), for callbacks that stay registered for more events.
    void toErrorCallback(std::string const& callbackId, std::int64_t innerCode, std::string const& message, bool keepCallback);
    // toErrorCallback:withSDKError:withMessage:: an outside package's own code and text, passed
    // on as they stand: {"code": code, "message": message}, with "url" the sdkErrorURL when set.
    void toErrorCallback(std::string const& callbackId, TMBSDKError error, std::string const& message);

    // Where a service made by a plugin sends its users for help with an error ("errorURL"), and
    // the text a plugin describes itself with ("content"); both empty unless set.
    std::string const& errorURL() const { return m_errorURL; }
    void setErrorURL(std::string url) { m_errorURL = std::move(url); }
    std::string const& content() const { return m_content; }
    void setContent(std::string content) { m_content = std::move(content); }
    // Where users learn about an outside package's error codes ("setSdkErrorURL:"); empty unless set.
    std::string const& sdkErrorURL() const { return m_sdkErrorURL; }
    void setSdkErrorURL(std::string url) { m_sdkErrorURL = std::move(url); }

    // "errorMsgWithCode:": the text of an error code. Plugins override it for their own codes
    // and call the base for the rest; the base knows the runtime's common codes (-1 to -5, -10,
    // -100) and answers a generic text for any other.
    virtual std::string errorMsgWithCode(std::int64_t code);

    // Hooks.
    // Sent once right after the plugin is made (before onAppStarted:), and once when its frame
    // releases it; a plugin starts and stops its observations here.
    virtual void onCreate();
    virtual void onDestroy();
    virtual void onAppStarted(Ref<foundation::NSDictionary> options);
    virtual void onAppClose();
    virtual void onAppEnterBackground();
    virtual void onAppEnterForeground();
    // The frame's page is loaded again.
    virtual void onReset();
    virtual void onAppUpgradesNoClose();
    // Sent to every live plugin of the app for any frame that starts closing, after the kit's
    // tables dropped what was filed under it.
    virtual void onAppFrameWillClose(Ref<TMBCoreAppFrame> frame);
    // The plugin's own frame starts closing (after onAppFrameWillClose:); the plugin is
    // released once every plugin heard it.
    virtual void onOwnFrameWillClose();
    virtual void onAppFrameDidShow(Ref<TMBCoreAppFrame> frame);
    virtual void onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame);
    // The window was laid out again (rotation, full-screen change).
    virtual void onNeedLayout();
    // A TGAuthorizeStatus; the base answers authorized (nothing to authorize).
    virtual int authorizeStatus();

    // Presents over the app's presenting controller (TMBCore setPersentViewController:); the
    // completion runs on the main loop.
    void presentViewController(Ref<uikit::UIViewController> controller, bool animated, std::function<void()> completion);
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    // "rootViewController": where the plugin's own dialogs present, the topmost controller of
    // the key window (runtime/ui/presenting_controller.h); null without one.
    Ref<uikit::UIViewController> rootViewController() const;

    // Synchronous answers.
    static Ref<foundation::NSData> resultWithNull();
    static Ref<foundation::NSData> resultWithUndefined();
    static Ref<foundation::NSData> resultWithBool(bool);
    static Ref<foundation::NSData> resultWithInt(std::int64_t);
    static Ref<foundation::NSData> resultWithDouble(double);
    static Ref<foundation::NSData> resultWithString(std::string);
    // resultWithJSON: takes a dictionary on the platform; any script value is accepted.
    static Ref<foundation::NSData> resultWithJSON(foundation::Value);
    static Ref<foundation::NSData> resultWithArray(foundation::Value::Array);
    // Null gives null.
    static Ref<foundation::NSData> resultWithNubmer(foundation::NSNumber const*);
    // The bytes of a text, which the script receives as they stand (a string).
    static Ref<foundation::NSData> rawBytesResult(std::string_view bytes);

    // Where the kit's tables register (frame_bound_table.h).
    std::shared_ptr<runtime::PluginTables> const& kitTables() const { return m_kitTables; }

private:
    // "onAppFrameWillClose:" as the runtime sends it: the kit, then the hooks.
    void appFrameWillClose(Ref<TMBCoreAppFrame> frame);
    void send(std::string const& callbackId, runtime::PageResult);
    void deliver(std::string const& callbackId, runtime::PageResult, Ref<TMBCoreAppFrame> const& frame);

    Weak<TMBCoreApp> m_app;
    Weak<TMBCoreAppFrame> m_frame;
    std::string m_name;
    std::string m_errorURL;
    std::string m_content;
    std::string m_sdkErrorURL;
    std::shared_ptr<runtime::PluginTables> m_kitTables;
};
