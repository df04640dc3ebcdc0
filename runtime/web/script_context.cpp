/*
 * Hosts one page's Duktape heap, whose memory callbacks route every block through the context's
 * ScriptHeapMemory and whose udata is the context itself, so native functions find it with
 * contextOf. The constructor stashes a timers object and the engine's String, then calls the
 * bridge prelude with the global object and the native function list; what the prelude returns is
 * kept in the stash as the helpers object. Each public call opens a Depth guard, pushes its texts
 * and calls a prelude helper through callHelper. Each native function does its C++ work in a Reply
 * step, and finish throws only after that step has returned.
 */
#include "runtime/web/script_context.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/utf8.h"
#include "runtime/web/bridge_prelude.h"
#include "runtime/web/script_text.h"
#include "runtime/web/script_values.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace runtime {

namespace {

// Stash key of the object the prelude returned; callHelper looks each helper up on it.
constexpr char kHelpers[] = "tmb";
// Stash key of the object mapping timer ids to their script functions, keeping them reachable
// until fired or cleared.
constexpr char kTimers[] = "timers";
// Hidden-symbol key on an installed native function, holding the dotted path that exposedReply
// reads back.
constexpr char kNativePath[] = DUK_HIDDEN_SYMBOL("path");
// The engine's own String, kept before any page runs.
constexpr char kString[] = "String";
// A callback entry's growing text, as the bytes of its heap text.
constexpr char kTextBytes[] = DUK_HIDDEN_SYMBOL("text");

// duk_create_heap was given the context as udata, so any native function reaches its context from
// the heap alone.
ScriptContext& contextOf(duk_context* ctx)
{
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<ScriptContext*>(functions.udata);
}

void* allocateMemory(void* context, duk_size_t size) { return static_cast<ScriptContext*>(context)->memory().allocate(size); }
void* reallocateMemory(void* context, void* block, duk_size_t size)
{
    return static_cast<ScriptContext*>(context)->memory().reallocate(block, size);
}
void releaseMemory(void* context, void* block) { static_cast<ScriptContext*>(context)->memory().release(block); }

// Heap fatal handler, also called directly when heap creation or the prelude fails; it never
// returns.
void fatal(void*, char const* message)
{
    std::fprintf(stderr, "script heap failure: %s\n", message ? message : "");
    std::abort();
}

// Every string leaving the heap passes here, and every string entering it through pushText.
std::string stringAt(duk_context* ctx, duk_idx_t index)
{
    // A non-string value gives a null pointer from duk_get_lstring and becomes an empty string.
    duk_size_t length = 0;
    char const* text = duk_get_lstring(ctx, index, &length);
    return text ? utf8FromScriptText(std::string_view(text, length)) : std::string();
}

// Null for a missing or unparsable text (the prelude only passes JSON.stringify output).
foundation::Value argumentsFrom(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_string(ctx, index))
        return {};
    auto parsed = foundation::parseJson(stringAt(ctx, index));
    return parsed ? std::move(parsed).value() : foundation::Value();
}

void pushText(duk_context* ctx, std::string_view text)
{
    // Most text needs no change: pushed as it is, without a copy on the way.
    if (isScriptText(text)) {
        duk_push_lstring(ctx, text.data(), text.size());
        return;
    }
    std::string const heapText = scriptTextFromUtf8(text);
    duk_push_lstring(ctx, heapText.data(), heapText.size());
}

// What a native function does once its C++ work is over: script errors unwind with longjmp,
// so they are thrown only after every C++ object of the call is gone.
enum class Reply { undefined, top, thrown };

// top hands back the value on top of the stack; thrown throws it and does not return. The return
// after the switch is reached only for a value outside the enum.
duk_ret_t finish(duk_context* ctx, Reply reply)
{
    switch (reply) {
    case Reply::undefined:
        return 0;
    case Reply::top:
        return 1;
    case Reply::thrown:
        return duk_throw(ctx);
    }
    return 0;
}

Reply pushError(duk_context* ctx, std::string const& message)
{
    // The message goes through a %s format, so percent signs in it are not read as format
    // directives.
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", scriptTextFromUtf8(message).c_str());
    return Reply::thrown;
}

Reply execReply(duk_context* ctx)
{
    // Arguments 0 and 1 are read as strings (empty when not strings) and argument 2 is parsed from
    // JSON text; success answers undefined, failure throws an Error carrying the client's message.
    auto result = contextOf(ctx).client().exec(stringAt(ctx, 0), stringAt(ctx, 1), argumentsFrom(ctx, 2));
    return result ? Reply::undefined : pushError(ctx, result.error().message);
}

// What String(value) gives, as the bridge has always named plugins and actions: the page's
// own toString may run (and throw), and a symbol gives its description. Called before any
// native object of the call exists.
void coerceName(duk_context* ctx, duk_idx_t index)
{
    // ToString of a symbol throws, so symbols go through the stashed String, which gives
    // Symbol(description) instead.
    if (!duk_is_symbol(ctx, index)) {
        duk_to_string(ctx, index);
        return;
    }
    // The stashed String is called with the symbol, its result replaces the argument in place, and
    // the stash is popped.
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kString);
    duk_dup(ctx, index);
    duk_call(ctx, 1);
    duk_replace(ctx, index);
    duk_pop(ctx);
}

// The arguments and the answer cross as values, not as JSON text (script_values.h).
Reply execSyncReply(duk_context* ctx)
{
    auto arguments = readScriptArguments(ctx, 2);
    // readScriptArguments answers nullopt when its protected call failed, which leaves the error
    // on top to be rethrown.
    if (!arguments)
        return Reply::thrown;
    auto result = contextOf(ctx).client().execSync(stringAt(ctx, 0), stringAt(ctx, 1), std::move(*arguments));
    if (!result)
        return pushError(ctx, result.error().message);
    // A successful call with no value answers undefined.
    if (!result.value())
        return Reply::undefined;
    return pushScriptValue(ctx, *result.value()) ? Reply::top : Reply::thrown;
}

Reply logReply(duk_context* ctx)
{
    contextOf(ctx).client().console(stringAt(ctx, 0), stringAt(ctx, 1));
    return Reply::undefined;
}

Reply exitReply(duk_context* ctx)
{
    // A missing or non-number exit code is 0.
    contextOf(ctx).client().exit(duk_get_int_default(ctx, 0, 0));
    return Reply::undefined;
}

Reply setTimeoutReply(duk_context* ctx)
{
    // Without a function no timer is made and 0 is answered; ids start at 1, so 0 never names a
    // timer.
    if (!duk_is_function(ctx, 0)) {
        duk_push_int(ctx, 0);
        return Reply::top;
    }
    // The delay in milliseconds becomes seconds for the main loop, and the function is stored
    // under the id in the stash's timers object for fireTimer.
    int const id = contextOf(ctx).addTimer(duk_get_number_default(ctx, 1, 0) / 1000.0);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kTimers);
    duk_dup(ctx, 0);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
    duk_pop_2(ctx);
    duk_push_int(ctx, id);
    return Reply::top;
}

Reply clearTimeoutReply(duk_context* ctx)
{
    // An unknown id is ignored by cancelTimer, and deleting a missing property does nothing.
    int const id = duk_get_int_default(ctx, 0, 0);
    contextOf(ctx).cancelTimer(id);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kTimers);
    duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
    duk_pop_2(ctx);
    return Reply::undefined;
}

Reply exposedReply(duk_context* ctx)
{
    // The path comes from the hidden property installNative put on this function; argument 0 is
    // JSON text of the arguments, and the native answer goes back as JSON text.
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kNativePath);
    std::string const path = stringAt(ctx, -1);
    duk_pop_2(ctx);
    auto arguments = argumentsFrom(ctx, 0);
    auto result = contextOf(ctx).client().callNative(path, arguments.asArray());
    if (!result)
        return pushError(ctx, result.error().message);
    pushText(ctx, foundation::writeJson(result.value()));
    return Reply::top;
}

// joinText(entry, added, restart) for the growing text being delivered (the added text stays
// native): its heap text goes at the end of the bytes the entry keeps (afresh with restart), and
// the whole is answered as a string. No C++ object lives here, since the heap may unwind.
duk_ret_t nativeJoinText(duk_context* ctx)
{
    // The buffer is kept on the callback entry (argument 0); a restart flag, or no buffer yet,
    // replaces it with a fresh empty dynamic buffer stored back on the entry.
    auto const& added = contextOf(ctx).growingText();
    duk_get_prop_string(ctx, 0, kTextBytes);
    if (duk_get_boolean(ctx, 2) || !duk_is_buffer(ctx, -1)) {
        duk_pop(ctx);
        duk_push_dynamic_buffer(ctx, 0);
        duk_dup_top(ctx);
        duk_put_prop_string(ctx, 0, kTextBytes);
    }
    // All parts are measured in heap bytes first, the buffer grows once by the sum, and the parts
    // are written after the old bytes. For example, 10 kept bytes plus parts of 3 and 4 give a
    // resize to 17, with writing starting at offset 10.
    duk_size_t had = 0;
    duk_get_buffer(ctx, -1, &had);
    std::size_t length = 0;
    for (auto const part : added)
        length += scriptTextLength(part);
    auto* end = static_cast<char*>(duk_resize_buffer(ctx, -1, had + length)) + had;
    for (auto const part : added)
        end = writeScriptText(part, end);
    // The bytes become a new string, while the buffer stays on the entry for the next message.
    duk_buffer_to_string(ctx, -1);
    return 1;
}

duk_ret_t nativeExec(duk_context* ctx) { return finish(ctx, execReply(ctx)); }
duk_ret_t nativeExecSync(duk_context* ctx)
{
    // Names are coerced before execSyncReply makes any C++ object, since page toString code may
    // throw.
    coerceName(ctx, 0);
    coerceName(ctx, 1);
    return finish(ctx, execSyncReply(ctx));
}
duk_ret_t nativeLog(duk_context* ctx) { return finish(ctx, logReply(ctx)); }
duk_ret_t nativeExit(duk_context* ctx) { return finish(ctx, exitReply(ctx)); }
duk_ret_t nativeSetTimeout(duk_context* ctx) { return finish(ctx, setTimeoutReply(ctx)); }
duk_ret_t nativeClearTimeout(duk_context* ctx) { return finish(ctx, clearTimeoutReply(ctx)); }
duk_ret_t nativeExposed(duk_context* ctx) { return finish(ctx, exposedReply(ctx)); }

// The native functions handed to the prelude, with their argument counts; the null entry ends the
// list.
duk_function_list_entry const kNatives[] = {
    { "exec", nativeExec, 3 },
    { "execSync", nativeExecSync, 3 },
    { "log", nativeLog, 2 },
    { "exit", nativeExit, 1 },
    { "setTimeout", nativeSetTimeout, 2 },
    { "clearTimeout", nativeClearTimeout, 1 },
    { "joinText", nativeJoinText, 3 },
    { nullptr, nullptr, 0 },
};

}

// Counts nesting of calls into the heap and restores the value stack on the way out.
struct ScriptContext::Depth {
    // The destructor sets the stack top back, dropping whatever the call left, and only the
    // outermost exit ends a memory turn.
    explicit Depth(ScriptContext& context) : self(context), top(duk_get_top(context.m_ctx)) { ++self.m_depth; }
    ~Depth()
    {
        duk_set_top(self.m_ctx, top);
        if (--self.m_depth == 0)
            self.m_memory.endTurn();
    }
    ScriptContext& self;
    duk_idx_t top;
};

ScriptContext::ScriptContext(TMBPageEngine::Client& client)
    : m_client(client)
    , m_alive(std::make_shared<ScriptContext*>(this))
{
    m_ctx = duk_create_heap(allocateMemory, reallocateMemory, releaseMemory, this, fatal);
    if (!m_ctx)
        fatal(nullptr, "cannot create a heap");
    Depth depth(*this);
    // The global String is kept before any page code can replace it.
    duk_push_global_stash(m_ctx);
    duk_push_object(m_ctx);
    duk_put_prop_string(m_ctx, -2, kTimers);
    duk_get_global_string(m_ctx, kString);
    duk_put_prop_string(m_ctx, -2, kString);
    // The prelude evaluates to a function, which is called with the global object and the natives;
    // its result is stored in the stash under kHelpers. Any failure here is fatal.
    if (duk_peval_string(m_ctx, bridgePrelude().c_str()) != 0)
        fatal(nullptr, duk_safe_to_string(m_ctx, -1));
    duk_push_global_object(m_ctx);
    duk_push_object(m_ctx);
    duk_put_function_list(m_ctx, -1, kNatives);
    if (duk_pcall(m_ctx, 2) != 0)
        fatal(nullptr, duk_safe_to_string(m_ctx, -1));
    duk_put_prop_string(m_ctx, -2, kHelpers);
}

ScriptContext::~ScriptContext()
{
    // Timers are cancelled and the alive pointer reset before the heap goes, so any posted task
    // that still runs finds no context.
    for (auto& [id, handle] : m_timers)
        handle.cancel();
    m_alive.reset();
    duk_destroy_heap(m_ctx);
}

bool ScriptContext::callHelper(char const* name, int arguments)
{
    // The helper is looked up, the stash and helpers object are removed from under it, and it is
    // moved beneath its arguments. For example, with 2 arguments [a, b, f] becomes [f, a, b]. On
    // failure the thrown value is on top.
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kHelpers);
    duk_get_prop_string(m_ctx, -1, name);
    duk_remove(m_ctx, -2);
    duk_remove(m_ctx, -2);
    duk_insert(m_ctx, -(arguments + 1));
    return duk_pcall(m_ctx, arguments) == 0;
}

std::string ScriptContext::describeTop()
{
    // The copy goes to describeError; if that throws, the original error now sits at -2 under the
    // new one and is converted by duk_safe_to_string. The pop leaves the original for Depth to
    // clear.
    duk_dup_top(m_ctx);
    std::string text = callHelper("describeError", 1) ? stringAt(m_ctx, -1) : utf8FromScriptText(duk_safe_to_string(m_ctx, -2));
    duk_pop(m_ctx);
    return text;
}

ScriptContext::Outcome ScriptContext::outcomeOfTop()
{
    // encode turns the top value into JSON text. Undefined means there is no text, giving an
    // Outcome with neither value nor error; text that parseJson refuses becomes an error.
    if (!callHelper("encode", 1))
        return { std::nullopt, describeTop() };
    if (duk_is_undefined(m_ctx, -1))
        return {};
    auto parsed = foundation::parseJson(stringAt(m_ctx, -1));
    if (!parsed)
        return { std::nullopt, parsed.error().message };
    return { std::move(parsed).value(), std::nullopt };
}

std::optional<std::string> ScriptContext::run(std::string_view source, std::string const& fileName)
{
    Depth depth(*this);
    // The file name is the filename operand that compile consumes; a compile or run failure leaves
    // the error on top for describeTop.
    pushText(m_ctx, fileName);
    if (duk_pcompile_lstring_filename(m_ctx, 0, source.data(), source.size()) != 0 || duk_pcall(m_ctx, 0) != 0)
        return describeTop();
    return std::nullopt;
}

ScriptContext::Outcome ScriptContext::evaluate(std::string_view source, std::string const& fileName)
{
    Depth depth(*this);
    pushText(m_ctx, fileName);
    // DUK_COMPILE_EVAL makes the compiled function answer the completion value of its last
    // statement.
    if (duk_pcompile_lstring_filename(m_ctx, DUK_COMPILE_EVAL, source.data(), source.size()) != 0
        || duk_pcall(m_ctx, 0) != 0)
        return { std::nullopt, describeTop() };
    return outcomeOfTop();
}

std::optional<std::string> ScriptContext::deliver(std::string const& callbackId, PageResult const& result)
{
    Depth depth(*this);
    // deliver gets five values: the callback id, the result JSON, the text key, undefined in place
    // of the added text, and the restart flag.
    pushText(m_ctx, callbackId);
    pushText(m_ctx, result.json);
    // The added text reaches the heap only inside joinText, written where the text grows.
    std::string repaired;
    // The outer parts are set aside and restored after the call, so a delivery nested inside this
    // one leaves them as they were.
    auto const outer = std::exchange(m_growingText, {});
    if (result.text) {
        auto const& added = result.text->added;
        m_growingText = added.parts();
        // Parts not known to be well-formed are joined, made valid UTF-8 if needed, and handed
        // over as one part. The views point into `repaired`, so it must outlive the helper call.
        if (!added.isKnownWellFormed()) {
            repaired = added.joined();
            if (!foundation::isValidUtf8(repaired))
                repaired = foundation::toValidUtf8(repaired);
            m_growingText = { repaired };
        }
        pushText(m_ctx, result.text->key);
        duk_push_undefined(m_ctx);
        duk_push_boolean(m_ctx, result.text->restart);
    } else {
        duk_push_undefined(m_ctx);
        duk_push_undefined(m_ctx);
        duk_push_false(m_ctx);
    }
    bool const delivered = callHelper("deliver", 5);
    m_growingText = outer;
    if (!delivered)
        return describeTop();
    return std::nullopt;
}

ScriptContext::Outcome ScriptContext::callFunction(std::string const& path, foundation::Value::Array const& arguments)
{
    Depth depth(*this);
    pushText(m_ctx, path);
    // Arguments cross as JSON text; callPath answers a boolean that is true when a function
    // existed at the path.
    pushText(m_ctx, foundation::writeJson(foundation::Value(arguments)));
    if (!callHelper("callPath", 2))
        return { std::nullopt, describeTop() };
    return { foundation::Value(static_cast<bool>(duk_get_boolean(m_ctx, -1))), std::nullopt };
}

std::optional<std::string> ScriptContext::installNative(std::string const& path)
{
    Depth depth(*this);
    pushText(m_ctx, path);
    // Each native function carries its own path in a hidden property, so one C function serves
    // every installed path.
    duk_push_c_function(m_ctx, nativeExposed, 1);
    pushText(m_ctx, path);
    duk_put_prop_string(m_ctx, -2, kNativePath);
    if (!callHelper("install", 2))
        return describeTop();
    return std::nullopt;
}

int ScriptContext::addTimer(double seconds)
{
    // Ids rise from 1 and are not reused. The task holds only a weak pointer, so a timer outliving
    // the context does nothing.
    int const id = m_nextTimer++;
    std::weak_ptr<ScriptContext*> alive = m_alive;
    m_timers[id] = dispatch::MainLoop::main().postDelayed(seconds, [alive, id] {
        if (auto self = alive.lock())
            (*self)->fireTimer(id);
    });
    return id;
}

void ScriptContext::cancelTimer(int id)
{
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second.cancel();
    m_timers.erase(found);
}

void ScriptContext::fireTimer(int id)
{
    // The function is taken and deleted before it runs, so it cannot fire twice, and a
    // clearTimeout of this id from inside it finds nothing.
    m_timers.erase(id);
    Depth depth(*this);
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kTimers);
    duk_get_prop_index(m_ctx, -1, static_cast<duk_uarridx_t>(id));
    duk_del_prop_index(m_ctx, -2, static_cast<duk_uarridx_t>(id));
    if (!duk_is_function(m_ctx, -1))
        return;
    // A throw from a timer has no caller to receive it, so it is logged as uncaught.
    if (duk_pcall(m_ctx, 0) != 0)
        m_client.console("error", "Uncaught " + describeTop());
}

}
