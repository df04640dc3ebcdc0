/*
 * Runs each page as a fresh script context that runPage builds in a fixed order: native functions,
 * runtime scripts, user scripts, then the page's own source. A failure in any of these goes to the
 * client's console, and only a failure of the page source also fails the load. evaluate,
 * callFunction and deliverResult answer inside the call, against the current context, and do
 * nothing useful when there is none. installNative and installScript record their item for every
 * later page and also apply it to the current one. dropContext puts off destroying a context whose
 * script is still on the stack, and close makes every later load fail.
 */
#include "runtime/web/script_page_engine.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/file_manager.h"
#include "runtime/web/script_context.h"

namespace {

foundation::Error scriptError(std::string message)
{
    return foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineScriptError, std::move(message) };
}

}

// The heap with the client its page calls: a heap kept until its script unwinds keeps the
// client too.
struct ScriptPageEngine::Context {
    // Members are built in declaration order, so `client` is set before `script` takes `*client`.
    // They are destroyed in reverse, so the client is still alive while the heap that refers to it
    // goes away; swapping the two members would break both.
    explicit Context(std::shared_ptr<Client> owner) : client(std::move(owner)), script(*client) { }

    std::shared_ptr<Client> client;
    runtime::ScriptContext script;
};

ScriptPageEngine::ScriptPageEngine(std::shared_ptr<Client> client) : m_client(std::move(client)) { }

ScriptPageEngine::~ScriptPageEngine() { dropContext(); }

void ScriptPageEngine::close()
{
    m_closed = true;
    dropContext();
}

void ScriptPageEngine::dropContext()
{
    // When this runs from inside a call into the heap, the context moves into the capture of an
    // empty posted task. It is then destroyed on a later main-loop turn, after the script has
    // unwound.
    if (m_context && m_context->script.isRunning()) {
        // Script is on the stack: let it unwind before the heap goes.
        dispatch::MainLoop::main().post([doomed = std::shared_ptr<Context>(std::move(m_context))] { });
    }
    // After that move, m_context is already null, so this only destroys a context that was idle.
    m_context.reset();
}

void ScriptPageEngine::reportError(std::string const& message)
{
    m_client->console("error", "Uncaught " + message);
}

void ScriptPageEngine::load(std::filesystem::path const& file)
{
    // Each rejection answers pageLoaded and returns before dropContext, so a page that is already
    // in stays in.
    if (m_closed)
        return m_client->pageLoaded(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" });
    // Exact comparison: "page.js" passes, while "page.JS" and "page.mjs" are refused.
    if (file.extension() != ".js")
        return m_client->pageLoaded(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineLoadFailed,
            "the script engine runs script pages only, not " + file.filename().string() });
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return m_client->pageLoaded(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineLoadFailed,
            "cannot read " + file.string() + ": " + bytes.error().message });
    runPage(std::string(bytes->begin(), bytes->end()), file.filename().string());
}

void ScriptPageEngine::loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const&,
    std::string const&)
{
    if (m_closed)
        return m_client->pageLoaded(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" });
    // The type must match exactly, so "text/javascript; charset=utf-8" counts as no script.
    // Encoding and base URL go unused. Any other type still builds a fresh page with natives,
    // runtime and user scripts, and reports success.
    bool const script = mimeType == "text/javascript" || mimeType == "application/javascript";
    runPage(script ? std::optional<std::string>(std::string(bytes.begin(), bytes.end())) : std::nullopt, "data");
}

void ScriptPageEngine::runPage(std::optional<std::string> const& source, std::string const& name)
{
    // A new load always replaces the old heap, even when the new source will fail.
    dropContext();
    m_context = std::make_unique<Context>(m_client);
    for (auto const& path : m_natives) {
        if (auto failure = m_context->script.installNative(path))
            reportError(*failure);
    }
    for (auto const& script : m_scripts) {
        if (auto failure = m_context->script.run(script, "runtime"))
            reportError(*failure);
    }
    for (auto const& userScript : m_userScripts) {
        if (auto failure = m_context->script.run(userScript, "user script"))
            reportError(*failure);
    }
    // Only this failure fails the load; it goes both to the console and to pageLoaded as
    // TMBWebEngineScriptError.
    if (source) {
        if (auto failure = m_context->script.run(*source, name)) {
            reportError(*failure);
            return m_client->pageLoaded(scriptError(*failure));
        }
    }
    m_client->pageLoaded({});
}

void ScriptPageEngine::evaluate(std::string const& script, Completion completion)
{
    // Unlike callFunction, a thrown error here is returned only and is not written to the console.
    if (!m_context)
        return completion(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "no page is loaded" });
    auto outcome = m_context->script.evaluate(script, "evaluate");
    if (outcome.error)
        return completion(scriptError(*outcome.error));
    completion(std::move(outcome.value));
}

void ScriptPageEngine::callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion)
{
    // With no page, the answer is false, as for a missing function, and not an error.
    if (!m_context)
        return completion(std::optional<foundation::Value>(false));
    auto outcome = m_context->script.callFunction(path, arguments);
    if (outcome.error) {
        reportError(*outcome.error);
        return completion(scriptError(*outcome.error));
    }
    // The script's answer is reduced to a boolean: undefined or any value whose asBool is false
    // gives false.
    completion(std::optional<foundation::Value>(outcome.value && outcome.value->asBool()));
}

void ScriptPageEngine::deliverResult(std::string const& callbackId, runtime::PageResult result)
{
    // With no page, the result is dropped without any report.
    if (!m_context)
        return;
    if (auto failure = m_context->script.deliver(callbackId, result))
        reportError(*failure);
}

void ScriptPageEngine::installScript(std::string const& source)
{
    // Kept even when no page is loaded, and run again in order in every later page; adding the
    // same source twice runs it twice.
    m_scripts.push_back(source);
    if (m_context) {
        if (auto failure = m_context->script.run(source, "runtime"))
            reportError(*failure);
    }
}

void ScriptPageEngine::installNative(std::string const& path)
{
    // A set, so a path installed twice goes into later pages once, although the current page is
    // asked twice.
    m_natives.insert(path);
    if (m_context) {
        if (auto failure = m_context->script.installNative(path))
            reportError(*failure);
    }
}
