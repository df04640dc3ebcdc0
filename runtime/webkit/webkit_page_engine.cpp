/*
 * Runs each page in a WebKitGTK web view inside an offscreen GTK window and reports its loads,
 * messages, titles, navigations and crashes to a Client. All state lives in a shared View; the
 * GLib signal handlers get its raw pointer and take a shared_ptr from it, and async callbacks hold
 * only weak ones, so they do nothing once the engine has closed. Each call into the page carries a
 * fence number, and the app stays busy while any fence is open, until the page's "fence" message
 * closes it. Calls and results go through the page extension once it reports ready, and otherwise
 * through async JavaScript function calls. The free functions at the end work on every open view,
 * for tests and shutdown.
 */
#include "runtime/webkit/webkit_page_engine.h"

#include "platform/dispatch/background_work.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/json.h"
#include "platform/foundation/percent_coding.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_image.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/webkit/page_extension/page_extension_messages.h"
#include "runtime/webkit/page_extension_delivery.h"
#include "runtime/webkit/resource_scheme.h"
#include "runtime/webkit/webkit_bridge_script.h"
#include "runtime/webkit/webkit_process.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace runtime::webkit {

namespace {

using foundation::Value;

// Load, script and no-page failures all take this form, in the web engine's error domain.
foundation::Error engineError(TMBWebEngineErrorCode code, std::string message)
{
    return foundation::Error { TMBWebEngineErrorDomain, code, std::move(message) };
}

std::string jsonText(Value const& value) { return foundation::writeJson(value); }

// A script value read back through its JSON text, as the script engine reads its values.
std::optional<Value> valueOf(JSCValue* value)
{
    // Undefined, functions, and values whose JSON cannot be produced or parsed all come back as no
    // value, so completions see nullopt for them rather than an error.
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_function(value))
        return std::nullopt;
    // The text is GLib-allocated and is freed right after parsing, whether or not the parse
    // succeeded.
    char* json = jsc_value_to_json(value, 0);
    if (!json)
        return std::nullopt;
    auto parsed = foundation::parseJson(json);
    g_free(json);
    return parsed ? std::optional<Value>(std::move(parsed).value()) : std::nullopt;
}

// The page a script file runs in: the file's own folder is the base, so its relative paths work.
std::string scriptPage(std::filesystem::path const& file)
{
    // Only the file's name goes in src, percent-encoded; it resolves against the base from
    // folderURI, which is the file's folder.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script src=\""
        + foundation::percentEncoded(file.filename().string(), "-._~") + "\"></script></body></html>";
}

std::string folderURI(std::filesystem::path const& file)
{
    return "file://" + foundation::percentEncoded(file.parent_path().string(), "/-._~") + "/";
}

// Test face: results go as they would without the extension.
bool g_extensionIgnored = false;

// Every open web view with its engine's view (main thread), for the test face.
std::map<WebKitWebView*, WebKitPageEngine::View const*>& openViews()
{
    // Keyed by web view; the constructor adds each view once it is set up, and close removes it.
    // The stored pointer is valid only while the view is in the map.
    static std::map<WebKitWebView*, WebKitPageEngine::View const*> views;
    return views;
}

}

// Owned by the engine's m_shared and always made by make_shared, which lets the signal handlers
// call shared_from_this on the raw pointer they were given; close disconnects them before the View
// can go.
struct WebKitPageEngine::View : std::enable_shared_from_this<WebKitPageEngine::View> {
    // The app side that hears exec calls, console lines, loads, crashes, titles and navigation
    // requests.
    std::shared_ptr<Client> client;
    GtkWidget* window { nullptr };
    WebKitWebView* view { nullptr };
    WebKitUserContentManager* content { nullptr };
    GCancellable* cancellable { nullptr };
    // Paths given to installNative; as a set it turns a repeated path away.
    std::set<std::string> natives;
    // Top-frame scripts set by setUserContent; each call replaces them.
    std::vector<std::string> userScripts;
    // Sources from installScript, in order, appended to the bridge script.
    std::vector<std::string> scripts;
    // Set by the page's "started" message or a successful load; cleared on a new load, a crash or
    // close.
    bool hasPage { false };
    // Set once by close; navigation decisions posted before it check it and ignore the navigation.
    bool closed { false };
    // The page's process has the extension that takes results (page_extension/).
    bool extension { false };
    // The URL of the load the engine was told to make, until its navigation is decided: the
    // frame chose it, so it is not asked again.
    std::optional<std::string> ownNavigation;
    // From a load the engine was told to make until its page commits, what the page before it
    // still says of its own state (started, settled, timers) is not the new page's.
    bool awaitingCommit { false };
    // Held from load or loadData until the load ends; finishLoading does nothing without it, so
    // only the first of "settled" or a load failure is reported.
    std::optional<dispatch::BackgroundWork> loading;
    // Held while the page reports timers pending.
    std::optional<dispatch::BackgroundWork> timers;
    // Calls into the page whose fence has not come back yet.
    std::set<std::int64_t> fences;
    // Starts at 1 and only grows, so Pending's default fence of 0 never names an open fence.
    std::int64_t nextFence { 1 };
    // Held while any fence is open.
    std::optional<dispatch::BackgroundWork> awaiting;
    // What waits for the page's turn to end, by the fence that tells.
    std::map<std::int64_t, std::function<void()>> afterTurn;

    // For example, the first call returns 1 and takes the background work; a second returns 2, and
    // the work already held stays as it is.
    std::int64_t openFence()
    {
        auto const fence = nextFence++;
        fences.insert(fence);
        if (!awaiting)
            awaiting.emplace();
        return fence;
    }
    // Erasing a fence that is not open changes nothing. A waiting afterTurn callback is posted
    // rather than called, so it runs on a later turn. With fences {1,2}, closing 1 keeps the app
    // busy until 2 closes.
    void closeFence(std::int64_t fence)
    {
        fences.erase(fence);
        if (auto waiting = afterTurn.extract(fence))
            dispatch::MainLoop::main().post(std::move(waiting.mapped()));
        if (fences.empty())
            awaiting.reset();
    }
    // The page is gone: what waited for its turn goes on.
    void dropFences()
    {
        fences.clear();
        // Posted rather than called, so they run after the caller has finished tearing the page
        // down.
        for (auto& [fence, then] : afterTurn)
            dispatch::MainLoop::main().post(std::move(then));
        afterTurn.clear();
        awaiting.reset();
    }

    // Rebuilds every user script from scratch. There is one all-frames script: the bridge, one
    // install call per native path (JSON-quoted so it reads as a string literal), then each
    // installScript source. After it come the top-frame user scripts. Documents loaded later get
    // these; the live page is given new natives and scripts separately.
    void installScripts()
    {
        webkit_user_content_manager_remove_all_scripts(content);
        std::string source = bridgeScript();
        for (auto const& path : natives)
            source += "\nwindow.__vexa.install(" + jsonText(Value(path)) + ");";
        for (auto const& own : scripts)
            source += "\n" + own;
        WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        // The content manager holds its own reference once the script is added.
        webkit_user_script_unref(script);
        for (auto const& extra : userScripts) {
            WebKitUserScript* user = webkit_user_script_new(extra.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, user);
            webkit_user_script_unref(user);
        }
    }

    void finishLoading(foundation::ErrorOr<void> outcome)
    {
        if (!loading)
            return;
        loading.reset();
        // The page counts as loaded only when the outcome is a success.
        hasPage = bool(outcome);
        client->pageLoaded(std::move(outcome));
    }

    void onMessage(std::string const& text)
    {
        // Messages are JSON arrays with their kind first; anything else is ignored.
        auto message = foundation::parseJson(text);
        if (!message || !message->isArray() || !(*message)[0].isString())
            return;
        auto const& m = *message;
        auto const& kind = m[0].asString();
        if (kind == "exec") {
            // The exec arguments arrive as JSON text in the fourth slot; text that does not parse
            // gives a null Value.
            auto arguments = m[3].isString() ? foundation::parseJson(m[3].asString()).valueOr(Value()) : Value();
            // An async exec has no reply path, so its failure is shown to the page's console as an
            // uncaught error.
            if (auto sent = client->exec(m[1].asString(), m[2].asString(), std::move(arguments)); !sent)
                client->console("error", "Uncaught Error: " + sent.error().message);
        } else if (kind == "console") {
            client->console(m[1].asString(), m[2].asString());
        } else if (kind == "timers" && !awaitingCommit) {
            // A positive count takes the background work once, zero releases it, and a negative
            // count changes nothing.
            if (m[1].asInt() > 0 && !timers)
                timers.emplace();
            else if (m[1].asInt() == 0)
                timers.reset();
        } else if (kind == "started" && !awaitingCommit) {
            hasPage = true;
        } else if (kind == "settled" && !awaitingCommit) {
            finishLoading({});
        } else if (kind == "fence") {
            closeFence(m[1].asInt());
        } else if (kind == "exit") {
            client->exit(static_cast<int>(m[1].asInt()));
        }
    }

    // Answers a page's prompt(), which waits for the answer, so execSync and native calls can
    // return a value. The reply is JSON: {} for success with nothing to return, {"value": …} or
    // {"error": …}.
    std::string answerPrompt(std::string const& request)
    {
        auto parsed = foundation::parseJson(request);
        if (!parsed || !parsed->isArray())
            return jsonText(Value::dictionary({ { "error", "unreadable request" } }));
        auto const& r = *parsed;
        auto const& kind = r[0].asString();
        auto error = [](foundation::Error const& e) { return jsonText(Value::dictionary({ { "error", e.message } })); };
        if (kind == "exec" || kind == "execSync") {
            auto arguments = r[3].isString() ? foundation::parseJson(r[3].asString()).valueOr(Value()) : Value();
            if (kind == "exec") {
                auto sent = client->exec(r[1].asString(), r[2].asString(), std::move(arguments));
                return sent ? std::string("{}") : error(sent.error());
            }
            auto answer = client->execSync(r[1].asString(), r[2].asString(), std::move(arguments));
            if (!answer)
                return error(answer.error());
            // An empty optional, meaning the call returned nothing, answers {} rather than a null
            // value.
            return *answer ? jsonText(Value::dictionary({ { "value", **answer } })) : std::string("{}");
        }
        if (kind == "native") {
            // Arguments that do not parse, or are not an array, are passed as an empty array.
            auto arguments = foundation::parseJson(r[2].asString()).valueOr(Value(Value::Array {}));
            auto answer = client->callNative(r[1].asString(), arguments.isArray() ? arguments.asArray() : Value::Array {});
            return answer ? jsonText(Value::dictionary({ { "value", *answer } })) : error(answer.error());
        }
        return error(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineScriptError, "unknown request " + kind });
    }

    // Resets all page state and posts whatever waited on fences. Dropping loading first means the
    // client hears pageCrashed instead of a pageLoaded for the interrupted load.
    void crashed()
    {
        hasPage = false;
        extension = false;
        timers.reset();
        dropFences();
        loading.reset();
        client->pageCrashed();
    }

    // Calls `body` in the page with string arguments, and the fence as `fence`; the completion
    // hears the result. The app stays busy until the fence comes back (or the call fails).
    void callInPage(char const* body, std::vector<std::pair<char const*, std::string>> const& arguments, Completion completion,
        std::optional<std::int64_t> fence = std::nullopt)
    {
        // Each string is a floating reference, which the builder takes in callInPageWithValues.
        std::vector<std::pair<char const*, GVariant*>> values;
        for (auto const& [name, value] : arguments)
            values.emplace_back(name, g_variant_new_string(value.c_str()));
        callInPageWithValues(body, values, std::move(completion), fence);
    }

    // The same with values of any type (floating references, which the call takes).
    void callInPageWithValues(char const* body, std::vector<std::pair<char const*, GVariant*>> const& arguments, Completion completion,
        std::optional<std::int64_t> fence = std::nullopt)
    {
        // Arguments are packed as an a{sv} dictionary; WebKit makes each key a variable in the
        // function body, which is why the bodies can name `fence`, `path` and the rest.
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        for (auto const& [name, value] : arguments)
            g_variant_builder_add(&builder, "{sv}", name, value);
        // A fence the caller opened (afterCurrentTurn, Pending::finish) is reused, so no second
        // fence is opened.
        if (!fence)
            fence = openFence();
        g_variant_builder_add(&builder, "{sv}", "fence", g_variant_new_int64(*fence));
        // Heap-owned until the callback takes it. sendFence stays false because the body is handed
        // the fence and posts it itself; the weak owner keeps the callback away from a View that
        // is gone.
        auto* pending = new Pending { weak_from_this(), std::move(completion), *fence };
        // Runs in the default world; close cancels through the cancellable.
        webkit_web_view_call_async_javascript_function(view, body, -1, g_variant_builder_end(&builder), nullptr, nullptr, cancellable,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                GError* failure = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &failure);
                pending->finish(value, failure);
            },
            pending);
    }

    // An evaluation or call on its way: its completion, and the view to tell when it answered.
    struct Pending {
        std::weak_ptr<View> owner;
        Completion completion;
        // Closed by the page's fence message; here only when the call failed.
        std::int64_t fence { 0 };
        // An evaluation: the page has no fence of its own to post, so one is sent after it.
        bool sendFence { false };

        // A cancelled call (from close) and a call whose View is gone never reach their
        // completion.
        void finish(JSCValue* value, GError* failure)
        {
            auto view = owner.lock();
            bool const cancelled = failure && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            // The script ran, but its value cannot leave the page (a function): as in the
            // embedded engine, that answers undefined.
            bool const unreadable = failure && g_error_matches(failure, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT);
            // A failure other than an unreadable value means the page never posted its fence.
            bool const failed = failure && !unreadable;
            if (view && !cancelled && completion) {
                if (failed)
                    completion(engineError(TMBWebEngineScriptError, failure->message));
                else
                    completion(unreadable ? std::nullopt : valueOf(value));
            }
            // A failed call's fence is closed here. After an evaluation, a fence call follows
            // under the same number, so the fence closes only after the page has handled it; that
            // call has sendFence false, so it sends nothing more.
            if (view && failed)
                view->closeFence(fence);
            else if (view && sendFence)
                view->callInPage("window.__vexa.fence(fence);", {}, [](Outcome) { }, fence);
            // The callback owns both the value and the error, so they are released whether or not
            // anyone heard them.
            if (value)
                g_object_unref(value);
            if (failure)
                g_error_free(failure);
        }
    };
};

namespace {

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    // The strong reference keeps the View alive through onMessage, even if the client closes the
    // engine from inside a callback.
    auto view = static_cast<WebKitPageEngine::View*>(data)->shared_from_this();
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    // A null string becomes empty text, which fails to parse and so is ignored.
    std::string const message = text ? text : "";
    g_free(text);
    view->onMessage(message);
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    auto view = static_cast<WebKitPageEngine::View*>(data)->shared_from_this();
    // Only prompts carrying the bridge's marker are requests. Their default text holds the JSON
    // request, and the text set here is what prompt() returns to the page.
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT
        && std::string_view(webkit_script_dialog_get_message(dialog)) == kPromptMarker) {
        auto const answer = view->answerPrompt(webkit_script_dialog_prompt_get_default_text(dialog));
        webkit_script_dialog_prompt_set_text(dialog, answer.c_str());
    }
    // The page's own dialogs have nobody to answer them: dismissed.
    return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    // A commit of any load lets the new page's state messages count again.
    if (event == WEBKIT_LOAD_COMMITTED)
        static_cast<WebKitPageEngine::View*>(data)->awaitingCommit = false;
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    auto view = static_cast<WebKitPageEngine::View*>(data)->shared_from_this();
    view->finishLoading(engineError(TMBWebEngineLoadFailed, std::string(uri ? uri : "") + ": " + (error ? error->message : "")));
    return TRUE;
}

void onTitleChanged(WebKitWebView* webView, GParamSpec*, gpointer data)
{
    char const* title = webkit_web_view_get_title(webView);
    // A view with no title reports an empty one.
    static_cast<WebKitPageEngine::View*>(data)->client->titleChanged(title ? title : "");
}

// Navigations the page starts are the frame's to intercept. Each is decided on a later turn, so
// that the page's calls made before it (the interception itself, say) have run first.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    // Other decisions are left to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    auto view = static_cast<WebKitPageEngine::View*>(data)->shared_from_this();
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    char const* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    // The URL the engine asked to load passes once without asking the client; the reset means a
    // later navigation to the same URL is asked about.
    if (view->ownNavigation == url) {
        view->ownNavigation.reset();
        return FALSE;
    }
    // The reference keeps the decision alive until the posted task; returning TRUE tells WebKit it
    // will be decided later.
    g_object_ref(decision);
    dispatch::MainLoop::main().post([weak = std::weak_ptr<WebKitPageEngine::View>(view), decision, url = std::move(url)] {
        auto owner = weak.lock();
        // A vanished or closed view, or a client that takes the navigation itself, ignores it;
        // otherwise WebKit goes ahead.
        if (owner && !owner->closed && !owner->client->navigationIntercepted(url))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    });
    return TRUE;
}

gboolean onUserMessage(WebKitWebView* webView, WebKitUserMessage* message, gpointer data)
{
    // Only the extension's ready message is handled here; others go to the default handling.
    if (std::string_view(webkit_user_message_get_name(message)) != kExtensionReady)
        return FALSE;
    auto* view = static_cast<WebKitPageEngine::View*>(data);
    view->extension = true;
    // Sends the current resource matches as soon as the extension can take them; setResourceRules
    // sends them again after that.
    sendResourceMatches(webView, view->cancellable);
    return TRUE;
}

void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    // Every termination reason counts as a crash, including endPageProcesses' own.
    static_cast<WebKitPageEngine::View*>(data)->shared_from_this()->crashed();
}

}

WebKitPageEngine::WebKitPageEngine(std::shared_ptr<Client> client)
{
    // Both run before any view is made.
    startGtk();
    answerResourceScheme();
    auto view = std::make_shared<View>();
    view->client = std::move(client);
    view->cancellable = g_cancellable_new();
    view->content = webkit_user_content_manager_new();
    // The signal detail must match the registered handler name, or no message arrives.
    webkit_user_content_manager_register_script_message_handler(view->content, kMessageHandler);
    g_signal_connect(view->content, (std::string("script-message-received::") + kMessageHandler).c_str(),
        G_CALLBACK(onScriptMessage), view.get());
    // The scripts are in place before the web view exists, so the first page already gets the
    // bridge.
    view->installScripts();
    // The app's views share a page process where WebKit lets them, so that a window costs its page's
    // load, not a process start. Each keeps its own content manager, settings and extension page;
    // a related view is of the context of the one it relates to, which is ours.
    WebKitWebView* related = openViews().empty() ? nullptr : openViews().begin()->first;
    // A related view joins the process of the first view in openViews; the first view of all takes
    // the shared web context.
    view->view = WEBKIT_WEB_VIEW(related
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", view->content, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext(), "user-content-manager", view->content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view->view);
    // Lets file pages load files beside them, such as the script page's src.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(view->view, "script-dialog", G_CALLBACK(onScriptDialog), view.get());
    g_signal_connect(view->view, "load-changed", G_CALLBACK(onLoadChanged), view.get());
    g_signal_connect(view->view, "load-failed", G_CALLBACK(onLoadFailed), view.get());
    g_signal_connect(view->view, "web-process-terminated", G_CALLBACK(onProcessTerminated), view.get());
    g_signal_connect(view->view, "notify::title", G_CALLBACK(onTitleChanged), view.get());
    g_signal_connect(view->view, "user-message-received", G_CALLBACK(onUserMessage), view.get());
    g_signal_connect(view->view, "decide-policy", G_CALLBACK(onDecidePolicy), view.get());
    // The offscreen window lets the view lay out and draw, which snapshots need, without appearing
    // on screen; 390×844 holds until setViewportSize changes it.
    view->window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->view));
    gtk_widget_set_size_request(GTK_WIDGET(view->view), 390, 844);
    gtk_widget_show_all(view->window);
    // Registered only once fully set up, so the test face and settleOpenPages never see a
    // half-made view.
    openViews().emplace(view->view, view.get());
    m_shared = view;
}

WebKitPageEngine::~WebKitPageEngine() { close(); }

// Calling it twice, or from the destructor after a close, does nothing.
void WebKitPageEngine::close()
{
    auto view = m_shared;
    if (!view || view->closed)
        return;
    // The order matters: pending async work is cancelled so its callbacks see a cancellation, and
    // handlers are disconnected before the widgets go, so no signal reaches the View mid-teardown.
    view->closed = true;
    openViews().erase(view->view);
    forgetResourceRules(view->view);
    g_cancellable_cancel(view->cancellable);
    g_signal_handlers_disconnect_by_data(view->content, view.get());
    g_signal_handlers_disconnect_by_data(view->view, view.get());
    webkit_user_content_manager_unregister_script_message_handler(view->content, kMessageHandler);
    gtk_widget_destroy(view->window);
    g_object_unref(view->content);
    g_object_unref(view->cancellable);
    // Releasing the background work and fences ends the app's busy state for this page, and
    // callbacks that waited on fences still run.
    view->loading.reset();
    view->timers.reset();
    view->dropFences();
    view->hasPage = false;
    // Dropped last; the async callbacks' weak pointers then fail to lock.
    m_shared = nullptr;
}

void WebKitPageEngine::afterCurrentTurn(std::function<void()> then)
{
    auto const& view = m_shared;
    // With no page there is no turn to wait for, so the callback just runs on the next main-loop
    // turn.
    if (!view || !view->hasPage) {
        dispatch::MainLoop::main().post(std::move(then));
        return;
    }
    // The page posts the fence once the turn it is in has ended, after all it posted in it.
    auto const fence = view->openFence();
    // A fence call that fails closes this fence in Pending::finish, and a crash or close runs
    // dropFences; either way `then` is posted.
    view->afterTurn.emplace(fence, std::move(then));
    view->callInPage("window.__vexa.fence(fence);", {}, [](Outcome) { }, fence);
}

void WebKitPageEngine::load(std::filesystem::path const& file)
{
    auto const& view = m_shared;
    if (!view)
        return;
    view->hasPage = false;
    view->timers.reset();
    // loading is taken before the file check, so a missing file is still reported through
    // finishLoading.
    view->loading.emplace();
    std::error_code missing;
    if (!std::filesystem::is_regular_file(file, missing))
        return view->finishLoading(engineError(TMBWebEngineLoadFailed, "no page at " + file.string()));
    // Set only once a load really starts, so a missing file leaves the old page's messages
    // counting.
    view->awaitingCommit = true;
    // A .js file runs inside a generated page whose base is the file's folder; any other file is
    // loaded by its own file URI.
    if (file.extension() == ".js") {
        view->ownNavigation = folderURI(file);
        webkit_web_view_load_html(view->view, scriptPage(file).c_str(), view->ownNavigation->c_str());
    } else {
        view->ownNavigation = "file://" + foundation::percentEncoded(file.string(), "/-._~");
        webkit_web_view_load_uri(view->view, view->ownNavigation->c_str());
    }
}

void WebKitPageEngine::loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const& encoding,
    std::string const& baseURL)
{
    auto const& view = m_shared;
    if (!view)
        return;
    view->hasPage = false;
    view->timers.reset();
    view->loading.emplace();
    // The bytes are copied, so the caller's vector need not outlive the call.
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    // With no base URL the expected navigation is about:blank, and WebKit gets no base.
    view->ownNavigation = baseURL.empty() ? "about:blank" : baseURL;
    view->awaitingCommit = true;
    webkit_web_view_load_bytes(view->view, data, mimeType.c_str(), encoding.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
    g_bytes_unref(data);
}

void WebKitPageEngine::stopLoading()
{
    if (auto const& view = m_shared)
        webkit_web_view_stop_loading(view->view);
}

void WebKitPageEngine::setUserContent(std::vector<std::string> const& styleSheets, std::vector<std::string> const& scripts)
{
    auto const& view = m_shared;
    if (!view)
        return;
    // Replaces the previous user scripts rather than adding to them.
    view->userScripts = scripts;
    view->installScripts();
    // Style sheets are likewise replaced as a whole, top frame only, at user level.
    webkit_user_content_manager_remove_all_style_sheets(view->content);
    for (auto const& css : styleSheets) {
        WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(view->content, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
}

void WebKitPageEngine::setResourceRules(std::vector<runtime::ResourceRule> const& rules)
{
    auto const& view = m_shared;
    if (!view)
        return;
    // Until the extension reports ready, onUserMessage sends the matches instead.
    runtime::webkit::setResourceRules(view->view, rules);
    if (view->extension)
        sendResourceMatches(view->view, view->cancellable);
}

bool WebKitPageEngine::hasPage() const { return m_shared && m_shared->hasPage; }

void WebKitPageEngine::evaluate(std::string const& script, Completion completion)
{
    auto const& view = m_shared;
    // With no page the completion fails at once, before this call returns.
    if (!view || !view->hasPage)
        return completion(engineError(TMBWebEngineNoPage, "no page is loaded"));
    // sendFence is true: an evaluation cannot take the fence as an argument, so Pending::finish
    // sends one after it.
    auto* pending = new View::Pending { view, std::move(completion), view->openFence(), true };
    webkit_web_view_evaluate_javascript(view->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
        view->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<View::Pending> pending(static_cast<View::Pending*>(data));
            GError* failure = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &failure);
            pending->finish(value, failure);
        },
        pending);
}

void WebKitPageEngine::callFunction(std::string const& path, Value::Array arguments, Completion completion)
{
    auto const& view = m_shared;
    // With no page the call completes with the value false rather than an error.
    if (!view || !view->hasPage)
        return completion(std::optional<Value>(false));
    auto argumentsJSON = jsonText(Value(std::move(arguments)));
    if (view->extension && !g_extensionIgnored) {
        // The same road as results, so calls and results keep the order they were sent in.
        auto const fence = view->openFence();
        callThroughExtension(view->view, view->cancellable, path, argumentsJSON, fence,
            [weak = std::weak_ptr<View>(view), fence, completion = std::move(completion)](PageCallReply reply) {
                auto owner = weak.lock();
                if (!owner)
                    return;
                // Failed replies close the fence here, because the page never got far enough to
                // post it.
                if (!reply.reached) {
                    owner->closeFence(fence);
                    return completion(engineError(TMBWebEngineScriptError, "the call did not reach the page"));
                }
                if (reply.thrown) {
                    owner->closeFence(fence);
                    return completion(engineError(TMBWebEngineScriptError, *reply.thrown));
                }
                completion(std::optional<Value>(reply.found));
            });
        return;
    }
    // The page gets the path, the arguments as JSON text and the fence, which it posts itself.
    view->callInPage("return window.__vexa.callPath(path, args, fence);", { { "path", path }, { "args", argumentsJSON } },
        std::move(completion));
}

void WebKitPageEngine::deliverResult(std::string const& callbackId, runtime::PageResult result)
{
    auto const& view = m_shared;
    // Results for a view with no page are dropped without a word.
    if (!view || !view->hasPage)
        return;
    if (view->extension && !g_extensionIgnored) {
        auto const fence = view->openFence();
        bool const sent = sendThroughExtension(view->view, view->cancellable, callbackId, result, fence,
            [weak = std::weak_ptr<View>(view), fence, callbackId](bool delivered) {
                auto owner = weak.lock();
                if (!owner || delivered)
                    return;
                foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
                    "result for " + callbackId + " did not reach the page");
                owner->closeFence(fence);
            });
        // A send the extension turns away at once falls back to a direct call; a later failure to
        // deliver is only logged, with no fallback.
        if (sent)
            return;
        view->closeFence(fence);
    }
    std::vector<std::pair<char const*, GVariant*>> arguments {
        { "id", g_variant_new_string(callbackId.c_str()) },
        { "json", g_variant_new_string(result.json.c_str()) },
    };
    if (result.text) {
        arguments.emplace_back("key", g_variant_new_string(result.text->key.c_str()));
        // Only the added text goes over; the page joins it to what it kept.
        arguments.emplace_back("added", g_variant_new_string(result.text->added.joined().c_str()));
        // The page's calls take numbers, not booleans.
        arguments.emplace_back("restart", g_variant_new_int64(result.text->restart ? 1 : 0));
    }
    // Uses typeof so that keys left out of the dictionary, which are not defined as variables,
    // read as undefined instead of throwing.
    view->callInPageWithValues("window.__vexa.deliver(id, json, fence, typeof key === 'undefined' ? undefined : key,"
                     " typeof added === 'undefined' ? undefined : added, typeof restart !== 'undefined' && restart === 1);",
        arguments, [](Outcome) { });
}

void WebKitPageEngine::installNative(std::string const& path)
{
    auto const& view = m_shared;
    // A path installed before is ignored entirely.
    if (!view || !view->natives.insert(path).second)
        return;
    view->installScripts();
    // The rebuilt scripts serve later loads; the current page gets the native directly, with a
    // fence.
    if (view->hasPage)
        view->callInPage("window.__vexa.install(path); window.__vexa.fence(fence);", { { "path", path } }, [](Outcome) { });
}

void WebKitPageEngine::installScript(std::string const& source)
{
    auto const& view = m_shared;
    if (!view)
        return;
    // Repeated sources are added again, with no duplicate check.
    view->scripts.push_back(source);
    view->installScripts();
    // The current page runs it too; its result is not used.
    if (view->hasPage)
        evaluate(source, [](Outcome) { });
}

void WebKitPageEngine::setViewportSize(CGSize size)
{
    if (!m_shared || size.width <= 0 || size.height <= 0)
        return;
    // Fractions are cut off, so 390.7 becomes 390; zero or negative sizes were turned away above.
    gtk_widget_set_size_request(GTK_WIDGET(m_shared->view), static_cast<int>(size.width), static_cast<int>(size.height));
}

Ref<uikit::UIImage> WebKitPageEngine::snapshot()
{
    auto const& view = m_shared;
    if (!view || !view->hasPage)
        return nullptr;
    struct Shot {
        bool done { false };
        cairo_surface_t* surface { nullptr };
    };
    auto shot = std::make_shared<Shot>();
    // The callback owns this extra reference and frees it itself.
    auto* holder = new std::shared_ptr<Shot>(shot);
    webkit_web_view_get_snapshot(view->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, view->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Shot>> holder(static_cast<std::shared_ptr<Shot>*>(data));
            (*holder)->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            (*holder)->done = true;
        },
        holder);
    // Blocks on the main loop with no time limit until the callback has run; a failed snapshot
    // leaves the surface null, and the method returns nullptr.
    pumpUntil([&] { return shot->done; });
    if (!shot->surface)
        return nullptr;
    cairo_surface_flush(shot->surface);
    int const width = cairo_image_surface_get_width(shot->surface);
    int const height = cairo_image_surface_get_height(shot->surface);
    int const stride = cairo_image_surface_get_stride(shot->surface);
    unsigned char const* data = cairo_image_surface_get_data(shot->surface);
    TGZPixels pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Each pixel is a premultiplied ARGB word, as cairo's ARGB32 stores it.
            std::uint32_t const argb = row[x];
            std::uint8_t const alpha = argb >> 24;
            auto unpremultiply = [alpha](std::uint32_t channel) -> std::uint8_t {
                // Divides premultiplication back out, rounding to nearest: alpha 128 with red 64
                // gives (64·255+64)/128 = 128. Values above alpha clamp to 255, and alpha 0 gives
                // black.
                return alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
            };
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = unpremultiply((argb >> 16) & 0xFF);
            out[1] = unpremultiply((argb >> 8) & 0xFF);
            out[2] = unpremultiply(argb & 0xFF);
            out[3] = alpha;
        }
    }
    cairo_surface_destroy(shot->surface);
    int const pointWidth = gtk_widget_get_allocated_width(GTK_WIDGET(view->view));
    // Pixels per point: 780 pixels across a 390-point view gives 2.0; an unallocated view counts
    // as 1.
    double const scale = pointWidth > 0 ? static_cast<double>(width) / pointWidth : 1;
    return uikit::UIImage::imageWithRGBA(width, height, std::move(pixels), scale);
}

void settleOpenPages()
{
    VX_CHECK_MAIN_THREAD();
    // Shared with the callbacks, which may come after the wait has given up.
    auto pending = std::make_shared<int>(0);
    for (auto const& [view, engine] : openViews()) {
        ++*pending;
        // In a world of our own, so the page's globals are untouched.
        webkit_web_view_call_async_javascript_function(view, "await new Promise(function (settled) { setTimeout(settled, 0); });", -1,
            nullptr, "vexa-settle", nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<int>> counter(static_cast<std::shared_ptr<int>*>(data));
                if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
                    g_object_unref(value);
                --**counter;
            },
            new std::shared_ptr<int>(pending));
    }
    // Waits at most one second in all, for every open page to pass one timer turn.
    pumpUntil([&] { return *pending == 0; }, std::chrono::seconds(1));
}

void endPageProcesses()
{
    // Iterates a copy, so the loop still holds if openViews changes while a process is ended.
    for (auto const& [view, engine] : std::map(openViews()))
        webkit_web_view_terminate_web_process(view);
}

void ignorePageExtension(bool ignored) { g_extensionIgnored = ignored; }

bool pagesHaveTheirExtension()
{
    // True when no view is open, as all_of is on an empty range.
    return std::all_of(openViews().begin(), openViews().end(), [](auto const& open) { return open.second->extension; });
}

void usePageEngine()
{
    // Each engine the factory makes gets its own View, and its web view joins the views already
    // open.
    TMBWebEngine::setPageEngineFactory([](std::shared_ptr<TMBPageEngine::Client> client) -> std::unique_ptr<TMBPageEngine> {
        return std::make_unique<WebKitPageEngine>(std::move(client));
    });
}

}
