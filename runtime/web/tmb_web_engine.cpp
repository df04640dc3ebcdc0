/*
 * Wraps one frame's page engine. create builds a Client, the page engine (from the process-wide
 * factory or a ScriptPageEngine) and a content view whose size changes reach setViewportSize. The
 * page's requests come back through Client, which reaches the host and the native-function table
 * through weak references. Calls into the page are posted to a later main-loop turn and skipped,
 * or answered with NoPage, when the engine is gone or closed. The single pending load completion,
 * m_loading, is answered at most once: by pageLoaded, by a replacing load or by close.
 */
#include "runtime/web/tmb_web_engine.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"
#include "runtime/web/bridge_observer.h"
#include "runtime/web/script_page_engine.h"
#include "runtime/web/tmb_web_content_view.h"
#include "runtime/web/tmb_web_engine_host.h"

#include <mutex>
#include <vector>

OBJC_DEFINE_CLASS(TMBWebEngine)

namespace {

// The platform answers script booleans as numbers.
foundation::Value booleansAsNumbers(foundation::Value value)
{
    // Arrays are converted in place and dictionaries rebuilt. Example: {"ok": true, "list":
    // [false, "x"]} becomes {"ok": 1, "list": [0, "x"]}.
    switch (value.type()) {
    case foundation::Value::Type::Bool:
        return value.asBool() ? 1 : 0;
    case foundation::Value::Type::Array:
        for (auto& item : value.mutableArray())
            item = booleansAsNumbers(std::move(item));
        return value;
    case foundation::Value::Type::Dictionary: {
        foundation::Value::Dictionary converted;
        for (auto const& [key, item] : value.asDictionary())
            converted.set(key, booleansAsNumbers(item));
        return converted;
    }
    default:
        return value;
    }
}

Ref<foundation::NSError> engineError(TMBWebEngineErrorCode code, std::string message)
{
    return foundation::NSError::create(foundation::Error { TMBWebEngineErrorDomain, code, std::move(message) });
}

struct ExitHandlerSlot {
    std::mutex mutex;
    TMBWebEngine::ExitHandler handler;
};

ExitHandlerSlot& exitHandlerSlot()
{
    // Never deleted, so the slot is never destroyed, and requestExit can still reach it while
    // other statics are torn down at exit.
    static ExitHandlerSlot* const slot = new ExitHandlerSlot;
    return *slot;
}

void requestExit(int code)
{
    // Observers hear every exit request, whether or not a handler is set.
    runtime::notifyBridgeObservers([code](runtime::BridgeObserver& o) { o.exitRequested(code); });
    TMBWebEngine::ExitHandler handler;
    {
        auto& slot = exitHandlerSlot();
        std::lock_guard lock(slot.mutex);
        // The handler is copied under the lock and called outside it, so a handler that calls
        // setExitHandler does not deadlock on this non-recursive mutex.
        handler = slot.handler;
    }
    if (handler)
        handler(code);
    else
        foundation::SystemLog::write(foundation::SystemLog::Level::notice, "runtime", "a page asked to exit with code " + std::to_string(code));
}

TMBPageEngineFactory& pageEngineFactory()
{
    static TMBPageEngineFactory factory;
    return factory;
}

// Main thread only, as the engines are.
std::vector<Weak<TMBWebEngine>>& liveEngines()
{
    static std::vector<Weak<TMBWebEngine>> engines;
    return engines;
}

bool isReservedPath(std::string const& path)
{
    for (std::string_view reserved : { "vexa.bridge", "vexa.host" }) {
        // Reserves "vexa", "vexa.bridge", "vexa.host" and anything under the last two. Example:
        // "vexa.host.x" is reserved, while "vexa.hostile" and "vexa.other" are not, since a prefix
        // match needs the dot.
        if (path == reserved || path == "vexa" || path.starts_with(std::string(reserved) + "."))
            return true;
    }
    return false;
}

std::unique_ptr<TMBPageEngine> makePageEngine(std::shared_ptr<TMBPageEngine::Client> client)
{
    // An empty factory means no choice was made, and the embedded script engine is used.
    if (auto const& factory = pageEngineFactory())
        return factory(std::move(client));
    return std::make_unique<ScriptPageEngine>(std::move(client));
}

}

// What the page asks of its frame, through the engine. It holds the engine weakly: a page may
// go on running for the rest of a call after its frame closed and dropped the engine.
struct TMBWebEngine::Client final : TMBPageEngine::Client {
    // The frame id is copied now, so console lines still carry it after the engine is gone; create
    // sets m_frameID before making the client.
    explicit Client(TMBWebEngine& owner) : engine(&owner), frameID(owner.m_frameID) { }

    std::shared_ptr<TMBWebEngineHost> host() const
    {
        auto owner = engine.lock();
        // Null when either the engine or its host is gone; each caller below treats that as a
        // closed frame.
        return owner ? owner->m_host.lock() : nullptr;
    }

    foundation::ErrorOr<void> exec(std::string const& plugin, std::string const& action, foundation::Value arguments) override
    {
        auto caller = host();
        if (!caller)
            return closedError();
        return caller->exec(plugin, action, std::move(arguments));
    }

    foundation::ErrorOr<std::optional<foundation::Value>> execSync(std::string const& plugin, std::string const& action,
        foundation::Value arguments) override
    {
        auto caller = host();
        if (!caller)
            return closedError();
        return caller->execSync(plugin, action, std::move(arguments));
    }

    void console(std::string const& level, std::string const& text) override
    {
        // "error" maps to error, "warn" to notice and any other level to info. Observers still get
        // the level exactly as the page gave it.
        auto severity = level == "error" ? foundation::SystemLog::Level::error
            : level == "warn"            ? foundation::SystemLog::Level::notice
                                         : foundation::SystemLog::Level::info;
        foundation::SystemLog::write(severity, "console", "[" + level + "] : " + text);
        runtime::ConsoleLine line { frameID, level, text };
        runtime::notifyBridgeObservers([&](runtime::BridgeObserver& o) { o.consoleLine(line); });
    }

    void exit(int code) override { requestExit(code); }

    foundation::ErrorOr<foundation::Value> callNative(std::string const& path, foundation::Value::Array const& arguments) override
    {
        // A missing engine and a missing path both give the same ScriptError.
        if (auto owner = engine.lock()) {
            if (auto found = owner->m_natives.find(path); found != owner->m_natives.end()) {
                // A copy, as the function may replace itself.
                auto function = found->second;
                return function(arguments);
            }
        }
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineScriptError, "no native function " + path };
    }

    void pageLoaded(foundation::ErrorOr<void> outcome) override
    {
        auto owner = engine.lock();
        if (!owner)
            return;
        // m_loading is cleared before the call. A completion that starts another load therefore
        // installs its own m_loading untouched, and a repeated pageLoaded for the same load finds
        // nothing.
        if (auto completion = std::exchange(owner->m_loading, nullptr))
            completion(std::move(outcome));
    }

    void pageCrashed() override
    {
        // The order is: log, mark the page gone, fail any pending load, then tell the host.
        // m_pageGone stays set until the next beginLoad.
        console("error", "the page's process went away");
        if (auto owner = engine.lock())
            owner->m_pageGone = true;
        pageLoaded(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineCrashed, "the page's process went away" });
        if (auto caller = host())
            caller->pageCrashed();
    }

    void titleChanged(std::string const& title) override
    {
        if (auto caller = host())
            caller->pageTitleChanged(title);
    }

    bool navigationIntercepted(std::string const& url) override
    {
        auto caller = host();
        return caller && caller->navigationIntercepted(url);
    }

    static foundation::Error closedError()
    {
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineClosed, "the frame is closed" };
    }

    Weak<TMBWebEngine> engine;
    std::string frameID;
};

void TMBWebEngine::defineMethods(objc::ClassBuilder<TMBWebEngine>& b)
{
    b.method("evaluateJavaScript:completionHandler:", &TMBWebEngine::evaluateJavaScript);
    b.method("evaluatingJavaScriptAndFetchCommand:", &TMBWebEngine::evaluatingJavaScriptAndFetchCommand);
    b.property("pageurl", &TMBWebEngine::pageurl);
    b.property("webview", &TMBWebEngine::webview);
    b.property("preventLayout", &TMBWebEngine::preventLayout, &TMBWebEngine::setPreventLayout);
}

TMBWebEngine::TMBWebEngine() = default;

TMBWebEngine::~TMBWebEngine()
{
    if (m_page)
        m_page->close();
}

void TMBWebEngine::setExitHandler(ExitHandler handler)
{
    auto& slot = exitHandlerSlot();
    std::lock_guard lock(slot.mutex);
    slot.handler = std::move(handler);
}

void TMBWebEngine::setPageEngineFactory(TMBPageEngineFactory factory) { pageEngineFactory() = std::move(factory); }

void TMBWebEngine::refreshSnapshots()
{
    // Dead entries are pruned first; a copy is then walked, so changes to the list during a
    // refresh cannot invalidate the loop.
    VX_CHECK_MAIN_THREAD();
    auto& engines = liveEngines();
    std::erase_if(engines, [](Weak<TMBWebEngine> const& engine) { return engine.expired(); });
    for (auto const& link : std::vector<Weak<TMBWebEngine>>(engines)) {
        if (auto engine = link.lock())
            engine->refreshSnapshot();
    }
}

Ref<TMBWebEngine> TMBWebEngine::create(std::string frameID, std::weak_ptr<TMBWebEngineHost> host)
{
    auto engine = objc::make<TMBWebEngine>();
    engine->m_host = std::move(host);
    engine->m_frameID = std::move(frameID);
    // The client is shared with the page engine, while the client holds the engine only weakly.
    engine->m_client = std::make_shared<Client>(*engine);
    engine->m_page = makePageEngine(engine->m_client);
    // The callback holds the engine weakly and skips a closed one, whose page engine is already
    // closed.
    engine->m_webview = TMBWebContentView::create([page = Weak<TMBWebEngine>(engine)](CGSize size) {
        if (auto alive = page.lock(); alive && !alive->m_closed)
            alive->m_page->setViewportSize(size);
    });
    engine->m_webview->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    liveEngines().emplace_back(engine);
    return engine;
}

bool TMBWebEngine::hasPage() const { return !m_closed && m_page->hasPage(); }

bool TMBWebEngine::isPageGone() const { return !m_closed && (m_pageGone || m_page->isPageGone()); }

void TMBWebEngine::close()
{
    VX_CHECK_MAIN_THREAD();
    // A second close does nothing. A pending load hears NoPage.
    if (m_closed)
        return;
    m_closed = true;
    m_page->close();
    if (auto completion = std::exchange(m_loading, nullptr))
        completion(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" });
}

void TMBWebEngine::loadPage(std::filesystem::path const& file, LoadCompletion completion)
{
    VX_CHECK_MAIN_THREAD();
    if (m_closed) {
        // A closed engine answers at once, inside the call.
        if (completion)
            completion(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" });
        return;
    }
    // beginLoad must come before m_page->load: the script engine calls pageLoaded inside load,
    // which must find this load's m_loading already in place.
    beginLoad(std::move(completion));
    m_pageURL = "file://" + std::filesystem::absolute(file).lexically_normal().string();
    recordHistory(std::filesystem::absolute(file).lexically_normal());
    m_page->load(file);
}

void TMBWebEngine::beginLoad(LoadCompletion completion)
{
    // A new load clears the crash mark, so isPageGone speaks only of the page now loading.
    m_pageGone = false;
    // A load in place of one still under way ends that one first.
    if (auto previous = std::exchange(m_loading, nullptr))
        previous(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineLoadReplaced, "another page was loaded" });
    // A missing completion becomes a no-op, so m_loading is set for every load under way, with or
    // without a caller waiting.
    m_loading = completion ? std::move(completion) : LoadCompletion([](foundation::ErrorOr<void>) { });
}

void TMBWebEngine::post(std::function<void(TMBPageEngine&)> work)
{
    dispatch::MainLoop::main().post([self = Weak<TMBWebEngine>(this), work = std::move(work)] {
        auto engine = self.lock();
        // The check runs on the later turn, so a close between posting and running drops the work.
        if (engine && !engine->m_closed)
            work(*engine->m_page);
    });
}

void TMBWebEngine::evaluateJavaScript(std::string const& script, Completion completion)
{
    VX_CHECK_MAIN_THREAD();
    // Observers hear every evaluation, on a closed engine too, before anything is posted.
    runtime::notifyBridgeObservers([&](runtime::BridgeObserver& o) { o.scriptEvaluated(m_frameID, script); });
    auto answer = [completion = std::move(completion)](TMBPageEngine::Outcome outcome) {
        if (!completion)
            return;
        if (!outcome) {
            // NoPage keeps its code; every other failure is reported as ScriptError with the page
            // engine's message.
            auto code = outcome.error().code == TMBWebEngineNoPage ? TMBWebEngineNoPage : TMBWebEngineScriptError;
            completion(nullptr, engineError(code, outcome.error().message));
        } else if (!outcome.value()) {
            // Undefined answers with neither value nor error.
            completion(nullptr, nullptr);
        } else {
            completion(foundation::box(booleansAsNumbers(std::move(*outcome.value()))), nullptr);
        }
    };
    if (m_closed) {
        // Even a closed engine answers on a later turn, never inside the call, as its callers
        // expect.
        dispatch::MainLoop::main().post([answer] { answer(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "no page is loaded" }); });
        return;
    }
    dispatch::MainLoop::main().post([self = Weak<TMBWebEngine>(this), script, answer] {
        auto engine = self.lock();
        // Checked again, since the engine may close or go between this call and the posted turn.
        if (!engine || engine->m_closed)
            return answer(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "no page is loaded" });
        engine->m_page->evaluate(script, answer);
    });
}

// With an empty completion, answer returns at once, so the result is discarded.
void TMBWebEngine::evaluatingJavaScriptAndFetchCommand(std::string const& script) { evaluateJavaScript(script, {}); }

void TMBWebEngine::afterPageTurn(std::function<void()> then)
{
    VX_CHECK_MAIN_THREAD();
    // With no page engine in use, `then` simply runs on the next posted turn.
    if (m_closed)
        return dispatch::MainLoop::main().post(std::move(then));
    m_page->afterCurrentTurn(std::move(then));
}

void TMBWebEngine::callScriptFunction(std::string const& path, foundation::Value::Array arguments)
{
    VX_CHECK_MAIN_THREAD();
    post([path, arguments = std::move(arguments)](TMBPageEngine& page) mutable {
        page.callFunction(path, std::move(arguments), [path](TMBPageEngine::Outcome outcome) {
            // Only a missing function is logged, as a success whose value is false or undefined; a
            // thrown error is left to the page engine.
            if (outcome && (!outcome.value() || !outcome.value()->asBool()))
                foundation::SystemLog::write(foundation::SystemLog::Level::info, "runtime", "no page function " + path);
        });
    });
}

bool TMBWebEngine::exposeNativeFunction(std::string const& path, NativeFunction function)
{
    VX_CHECK_MAIN_THREAD();
    // An existing entry under the same path is replaced. On a closed engine the table still
    // changes, but the page is not told.
    if (path.empty() || !function || isReservedPath(path))
        return false;
    m_natives[path] = std::move(function);
    if (!m_closed)
        m_page->installNative(path);
    return true;
}

void TMBWebEngine::addPageScript(std::string source)
{
    VX_CHECK_MAIN_THREAD();
    // The engine keeps no copy: the page engine holds the script for later pages, and on a closed
    // engine it is dropped.
    if (!m_closed)
        m_page->installScript(source);
}

void TMBWebEngine::deliverResult(std::string const& callbackId, runtime::PageResult result)
{
    VX_CHECK_MAIN_THREAD();
    post([callbackId, result = std::move(result)](TMBPageEngine& page) mutable { page.deliverResult(callbackId, std::move(result)); });
}

void TMBWebEngine::deliverResult(std::string const& callbackId, std::string const& resultJSON)
{
    // The JSON text becomes a PageResult with nullopt as its second field, and goes the same
    // posted way.
    deliverResult(callbackId, runtime::PageResult { resultJSON, std::nullopt });
}

void TMBWebEngine::refreshSnapshot()
{
    if (m_closed)
        return;
    // A null snapshot leaves the view's previous image in place.
    if (auto image = m_page->snapshot())
        m_webview->setImage(std::move(image));
}
