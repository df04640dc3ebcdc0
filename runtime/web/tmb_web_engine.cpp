#include "runtime/web/tmb_web_engine.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "runtime/web/bridge_observer.h"
#include "runtime/web/script_context.h"
#include "runtime/web/tmb_web_engine_host.h"

#include <mutex>

OBJC_DEFINE_CLASS(TMBWebEngine)

namespace {

// The platform answers script booleans as numbers.
foundation::Value booleansAsNumbers(foundation::Value value)
{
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
    static ExitHandlerSlot* const slot = new ExitHandlerSlot;
    return *slot;
}

void requestExit(int code)
{
    runtime::notifyBridgeObservers([code](runtime::BridgeObserver& o) { o.exitRequested(code); });
    TMBWebEngine::ExitHandler handler;
    {
        auto& slot = exitHandlerSlot();
        std::lock_guard lock(slot.mutex);
        handler = slot.handler;
    }
    if (handler)
        handler(code);
    else
        foundation::SystemLog::write(foundation::SystemLog::Level::notice, "runtime", "a page asked to exit with code " + std::to_string(code));
}

bool isReservedPath(std::string const& path)
{
    for (std::string_view reserved : { "vexa.bridge", "vexa.host" }) {
        if (path == reserved || path == "vexa" || path.starts_with(std::string(reserved) + "."))
            return true;
    }
    return false;
}

}

// The engine's side of a page context. It holds the engine weakly: a page may go on running for
// the rest of a call after its frame closed and dropped the engine.
struct TMBWebEngine::Context final : runtime::ScriptContext::Host {
    explicit Context(TMBWebEngine& owner) : engine(&owner), frameID(owner.m_frameID), script(*this) { }

    std::shared_ptr<TMBWebEngineHost> host() const
    {
        auto owner = engine.lock();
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
        if (auto owner = engine.lock()) {
            if (auto found = owner->m_natives.find(path); found != owner->m_natives.end()) {
                // A copy, as the function may replace itself.
                auto function = found->second;
                return function(arguments);
            }
        }
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineScriptError, "no native function " + path };
    }

    void reportError(std::string const& message) { console("error", "Uncaught " + message); }

    static foundation::Error closedError()
    {
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineClosed, "the frame is closed" };
    }

    Weak<TMBWebEngine> engine;
    std::string frameID;
    runtime::ScriptContext script;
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

TMBWebEngine::~TMBWebEngine() = default;

void TMBWebEngine::setExitHandler(ExitHandler handler)
{
    auto& slot = exitHandlerSlot();
    std::lock_guard lock(slot.mutex);
    slot.handler = std::move(handler);
}

Ref<TMBWebEngine> TMBWebEngine::create(std::string frameID, std::weak_ptr<TMBWebEngineHost> host)
{
    auto engine = objc::make<TMBWebEngine>();
    engine->m_host = std::move(host);
    engine->m_frameID = std::move(frameID);
    engine->m_webview = objc::make<uikit::UIView>();
    engine->m_webview->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    return engine;
}

bool TMBWebEngine::hasPage() const { return m_context != nullptr; }

void TMBWebEngine::close()
{
    VX_CHECK_MAIN_THREAD();
    m_closed = true;
    dropContext();
}

void TMBWebEngine::dropContext()
{
    if (m_context && m_context->script.isRunning()) {
        // Script is on the stack: let it unwind before the heap goes.
        dispatch::MainLoop::main().post([doomed = std::shared_ptr<Context>(std::move(m_context))] { });
    }
    m_context.reset();
}

foundation::ErrorOr<void> TMBWebEngine::loadScriptFile(std::filesystem::path const& file)
{
    VX_CHECK_MAIN_THREAD();
    if (m_closed)
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" };
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return bytes.error();
    dropContext();
    m_context = std::make_unique<Context>(*this);
    m_pageURL = "file://" + std::filesystem::absolute(file).lexically_normal().string();
    for (auto const& [path, function] : m_natives) {
        if (auto failure = m_context->script.installNative(path))
            reportScriptError(*failure);
    }
    std::string const source(bytes->begin(), bytes->end());
    if (auto failure = m_context->script.run(source, file.filename().string())) {
        reportScriptError(*failure);
        return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineScriptError, *failure };
    }
    return {};
}

void TMBWebEngine::post(std::function<void(Context*)> work)
{
    dispatch::MainLoop::main().post([self = Weak<TMBWebEngine>(this), work = std::move(work)] {
        auto engine = self.lock();
        if (!engine)
            return;
        work(engine->m_closed ? nullptr : engine->m_context.get());
    });
}

void TMBWebEngine::reportScriptError(std::string const& message)
{
    if (m_context)
        m_context->reportError(message);
}

void TMBWebEngine::evaluateJavaScript(std::string const& script, Completion completion)
{
    VX_CHECK_MAIN_THREAD();
    runtime::notifyBridgeObservers([&](runtime::BridgeObserver& o) { o.scriptEvaluated(m_frameID, script); });
    post([script, completion = std::move(completion)](Context* context) {
        if (!context) {
            if (completion)
                completion(nullptr, engineError(TMBWebEngineNoPage, "no page is loaded"));
            return;
        }
        auto outcome = context->script.evaluate(script, "evaluate");
        if (!completion)
            return;
        if (outcome.error)
            completion(nullptr, engineError(TMBWebEngineScriptError, *outcome.error));
        else if (!outcome.value)
            completion(nullptr, nullptr);
        else
            completion(foundation::box(booleansAsNumbers(std::move(*outcome.value))), nullptr);
    });
}

void TMBWebEngine::evaluatingJavaScriptAndFetchCommand(std::string const& script) { evaluateJavaScript(script, {}); }

void TMBWebEngine::callScriptFunction(std::string const& path, foundation::Value::Array arguments)
{
    VX_CHECK_MAIN_THREAD();
    post([path, arguments = std::move(arguments)](Context* context) {
        if (!context)
            return;
        auto outcome = context->script.callFunction(path, arguments);
        if (outcome.error)
            context->reportError(*outcome.error);
        else if (!outcome.value || !outcome.value->asBool())
            foundation::SystemLog::write(foundation::SystemLog::Level::info, "runtime", "no page function " + path);
    });
}

bool TMBWebEngine::exposeNativeFunction(std::string const& path, NativeFunction function)
{
    VX_CHECK_MAIN_THREAD();
    if (path.empty() || !function || isReservedPath(path))
        return false;
    m_natives[path] = std::move(function);
    if (m_context) {
        if (auto failure = m_context->script.installNative(path))
            reportScriptError(*failure);
    }
    return true;
}

void TMBWebEngine::deliverResult(std::string const& callbackId, std::string const& resultJSON)
{
    VX_CHECK_MAIN_THREAD();
    post([callbackId, resultJSON](Context* context) {
        if (!context)
            return;
        if (auto failure = context->script.deliver(callbackId, resultJSON))
            context->reportError(*failure);
    });
}
