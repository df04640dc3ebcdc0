#pragma once

// A frame's web engine: where its page runs. The page itself runs in a page engine
// (tmb_page_engine.h) the process-wide factory makes: the embedded script engine unless the host
// chose the real one. Beside the standard language, the page sees only:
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
//   setTimeout(fn, ms) / clearTimeout(id)  (the script engine: on the main loop)
//   vexa.host.exit(code)                   to the exit handler (setExitHandler)
// An unknown plugin or action makes exec / execSync throw an Error naming it; so does exec of a
// synchronous action, which it names as synchronous.
//
// Evaluation answers always come on a later main-loop turn, never inside the call. Results are
// typed as on the platform: a string as NSString, a number as NSNumber (a script boolean as the
// number 1 or 0), an array as NSArray, an object as NSDictionary, null as NSNull, undefined (and
// functions) as nil; a thrown error as an NSError (TMBWebEngineErrorDomain, code 1) whose
// localized description is the error's message.
//
// Page-framework face: callScriptFunction and exposeNativeFunction pass script values through
// the engine's own conversions, so no outside text is ever spliced into script source;
// addPageScript runs the runtime's own script in each page.
//
// View face: webview() is the view the page draws in, made with the engine and placed in its
// frame; it shows the page's pixels when the page engine draws any (refreshSnapshots), and its
// size is the page's viewport. preventLayout keeps it from being laid out again (set while the
// frame closes).
//
// Threading: main thread only. Lifetime: the frame owns its engine; close() drops the page
// (pending timers and answers then do nothing) and is final.

#include "platform/foundation/error.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image_view.h"
#include "runtime/web/tmb_page_engine.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TMBWebEngineHost;

class TMBWebEngine : public NSObject {
    OBJC_CLASS(TMBWebEngine, NSObject)
public:
    using Completion = std::function<void(Ref<NSObject> result, Ref<foundation::NSError> error)>;
    // Answers a value for the page, or an error that the page sees thrown.
    using NativeFunction = std::function<foundation::ErrorOr<foundation::Value>(foundation::Value::Array const& arguments)>;
    using LoadCompletion = std::function<void(foundation::ErrorOr<void>)>;

    static void defineMethods(objc::ClassBuilder<TMBWebEngine>&);
    // The engine of the frame with the id; its page's plugin calls go to the host.
    static Ref<TMBWebEngine> create(std::string frameID, std::weak_ptr<TMBWebEngineHost> host);

    // What vexa.host.exit(code) hands over, from any page; without a handler the code goes to
    // the system log. Process-wide; safe from any thread.
    using ExitHandler = std::function<void(int code)>;
    static void setExitHandler(ExitHandler);
    // What makes the page engines of frames made from now on (tmb_page_engine.h); null puts
    // back the embedded script engine.
    static void setPageEngineFactory(TMBPageEngineFactory);
    // Asks every live engine for its page's pixels (for a screenshot of the window).
    static void refreshSnapshots();

    TMBWebEngine();
    ~TMBWebEngine() override;

    // Frame face: loads a page (an HTML file or a script) in place of the current one; the
    // completion hears whether it loaded (a page that throws while loading failed; what it
    // threw also goes to the console as "Uncaught ...").
    void loadPage(std::filesystem::path const& file, LoadCompletion completion);
    // The loaded page's URL ("file:///..."); empty before the first load.
    std::string const& pageurl() const { return m_pageURL; }
    bool hasPage() const;
    // The page's process went away and no page was loaded since.
    bool isPageGone() const;

    // Content (tmb_web_engine_content.cpp). "loadData:...": bytes of a MIME type and charset as
    // the page; the completion as loadPage's.
    void loadData(std::vector<std::uint8_t> bytes, std::string mimeType, std::string encoding, std::string baseURL,
        LoadCompletion completion);
    // "stopLoading": a page load under way ends (the page engine's); counted for tests.
    void stopLoading();
    int stopCount() const { return m_stops; }
    // Style sheets and scripts each page gets from its next load on, before its own scripts.
    void setUserContent(std::vector<std::string> styleSheets, std::vector<std::string> scripts);
    // In place of the rules before: the page's own requests that one matches are answered from
    // its file (TMBPageEngine::setResourceRules). Requests the page makes once it heard an
    // answer sent after this call, or that a page loaded after it makes, see them.
    void setResourceRules(std::vector<runtime::ResourceRule> rules);
    // History: the page files loaded, in order. goBack / goForward hand the file before or after
    // the current one to the navigation handler (the frame loads it; that load is not a new
    // entry); they do nothing at either end.
    using NavigationHandler = std::function<void(std::filesystem::path const&)>;
    void setNavigationHandler(NavigationHandler handler) { m_navigate = std::move(handler); }
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < m_history.size(); }
    void goBack();
    void goForward();
    void clearHistory();
    // "qnWebFrame": the web view's frame in its frame's coordinates.
    CGRect qnWebFrame() const;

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
    // Runs a script of the runtime's own (never outside text) in the current page and in every
    // page loaded later, after the bridge and the native functions, before the page's scripts.
    void addPageScript(std::string source);

    // Bridge face: hands a result to the registered callbacks on a later turn.
    void deliverResult(std::string const& callbackId, runtime::PageResult result);
    void deliverResult(std::string const& callbackId, std::string const& resultJSON);

    void close();
    // Runs `then` on a later main-loop turn, after every call the page made so far, those of the
    // turn it is in included (TMBPageEngine::afterCurrentTurn); at once on a later turn when
    // the engine has closed.
    void afterPageTurn(std::function<void()> then);

    Ref<uikit::UIView> webview() const { return m_webview; }
    bool preventLayout() const { return m_preventLayout; }
    void setPreventLayout(bool prevent) { m_preventLayout = prevent; }

    struct Client;

private:
    // Runs on a later turn while the engine lives and is open.
    void post(std::function<void(TMBPageEngine&)> work);
    void refreshSnapshot();
    void beginLoad(LoadCompletion completion);
    void recordHistory(std::filesystem::path const& file);
    void navigate(std::size_t index);

    std::weak_ptr<TMBWebEngineHost> m_host;
    std::string m_frameID;
    std::string m_pageURL;
    std::shared_ptr<Client> m_client;
    std::unique_ptr<TMBPageEngine> m_page;
    LoadCompletion m_loading;
    std::map<std::string, NativeFunction> m_natives;
    bool m_closed { false };
    bool m_pageGone { false };
    Ref<uikit::UIImageView> m_webview;
    bool m_preventLayout { false };
    int m_stops { 0 };
    std::vector<std::filesystem::path> m_history;
    std::size_t m_historyIndex { 0 };
    bool m_navigating { false };
    NavigationHandler m_navigate;
};
