#pragma once

// A frame's web engine: the script context its page runs in (a Duktape heap per loaded page).
// Beside the standard language the page sees only:
//   vexa.bridge.callbackId(success, fail)  registers two functions, answers a new callback id;
//                                          success(message) runs for each status-1 result,
//                                          fail(error) for status 2; the registration ends with
//                                          the first result without keepCallback
//   vexa.bridge.exec(plugin, action, args) an asynchronous plugin call (args as given; a
//                                          missing array reaches the plugin as "no arguments")
//   vexa.bridge.execSync(plugin, action, args)  a synchronous call answering its value: a raw
//                                          bytes answer as a string, nil as undefined
//   console.log / warn / error             to the system log (category "console") and to the
//                                          bridge observers
//   setTimeout(fn, ms) / clearTimeout(id)  on the main loop
//   vexa.host.exit(code)                   to the exit handler (setExitHandler)
// An unknown plugin or action makes exec / execSync throw an Error naming it.
//
// Evaluation answers always come on a later main-loop turn, never inside the call. Results are
// typed as on the platform: a string as NSString, a number as NSNumber (a script boolean as the
// number 1 or 0), an array as NSArray, an object as NSDictionary, null as NSNull, undefined (and
// functions) as nil; a thrown error as an NSError (TMBWebEngineErrorDomain, code 1) whose
// localized description is the error's message.
//
// Page-framework face: callScriptFunction and exposeNativeFunction pass script values through
// the engine's own conversions, so no outside text is ever spliced into script source.
//
// View face: webview() is the view the page draws in, made with the engine and placed in its
// frame; preventLayout keeps it from being laid out again (set while the frame closes).
//
// Threading: main thread only. Lifetime: the frame owns its engine; close() drops the script
// context (pending timers and answers then do nothing) and is final.

#include "platform/foundation/error.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_view.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TMBWebEngineHost;

inline constexpr char TMBWebEngineErrorDomain[] = "TMBWebEngineErrorDomain";
enum TMBWebEngineErrorCode : std::int64_t {
    TMBWebEngineScriptError = 1,
    TMBWebEngineNoPage = 2,
    // The frame the page ran in is gone.
    TMBWebEngineClosed = 3,
};

class TMBWebEngine : public NSObject {
    OBJC_CLASS(TMBWebEngine, NSObject)
public:
    using Completion = std::function<void(Ref<NSObject> result, Ref<foundation::NSError> error)>;
    // Answers a value for the page, or an error that the page sees thrown.
    using NativeFunction = std::function<foundation::ErrorOr<foundation::Value>(foundation::Value::Array const& arguments)>;

    static void defineMethods(objc::ClassBuilder<TMBWebEngine>&);
    // The engine of the frame with the id; its page's plugin calls go to the host.
    static Ref<TMBWebEngine> create(std::string frameID, std::weak_ptr<TMBWebEngineHost> host);

    // What vexa.host.exit(code) hands over, from any page; without a handler the code goes to
    // the system log. Process-wide; safe from any thread.
    using ExitHandler = std::function<void(int code)>;
    static void setExitHandler(ExitHandler);

    TMBWebEngine();
    ~TMBWebEngine() override;

    // Frame face: a fresh context running the script file; the error of a file that cannot be
    // read or that throws (what it threw also goes to the console as "Uncaught ...").
    foundation::ErrorOr<void> loadScriptFile(std::filesystem::path const& file);
    // The loaded page's URL ("file:///..."); empty before the first load.
    std::string const& pageurl() const { return m_pageURL; }
    bool hasPage() const;

    // "evaluateJavaScript:completionHandler:"; the completion may be empty.
    void evaluateJavaScript(std::string const& script, Completion completion);
    // "evaluatingJavaScriptAndFetchCommand:": evaluates on a later turn, answering nothing.
    void evaluatingJavaScriptAndFetchCommand(std::string const& script);

    // Calls the page function at a dotted path of the global object ("vexa.page.onEvent") with
    // the arguments, on a later turn; a missing function is skipped with a system log line.
    void callScriptFunction(std::string const& path, foundation::Value::Array arguments);
    // Installs a native function at a dotted path (missing objects on the way are made), in the
    // current page and in every page loaded later. False for an empty path or one that would
    // replace vexa.bridge or vexa.host.
    bool exposeNativeFunction(std::string const& path, NativeFunction);

    // Bridge face: hands a result's JSON text to the registered callbacks on a later turn.
    void deliverResult(std::string const& callbackId, std::string const& resultJSON);

    void close();

    Ref<uikit::UIView> webview() const { return m_webview; }
    bool preventLayout() const { return m_preventLayout; }
    void setPreventLayout(bool prevent) { m_preventLayout = prevent; }

    struct Context;

private:
    // Runs on a later turn while the engine lives; the context is null without a page.
    void post(std::function<void(Context*)> work);
    void reportScriptError(std::string const& message);
    void dropContext();

    std::weak_ptr<TMBWebEngineHost> m_host;
    std::string m_frameID;
    std::string m_pageURL;
    std::unique_ptr<Context> m_context;
    std::map<std::string, NativeFunction> m_natives;
    bool m_closed { false };
    Ref<uikit::UIView> m_webview;
    bool m_preventLayout { false };
};
