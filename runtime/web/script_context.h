#pragma once

// One page's script heap (Duktape) with the bridge prelude installed. Values cross as JSON
// text, converted inside the heap, but for synchronous calls, whose arguments and answers cross
// as values (script_values.h); either way no C++ object lives across a script error.
//
// Threading: the thread that made it (the main thread) only. Lifetime: owned by the web
// engine; destroying it cancels its timers. Must not be destroyed while isRunning().

#include "platform/dispatch/task.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "runtime/web/page_result.h"
#include "runtime/web/script_heap_memory.h"
#include "runtime/web/tmb_page_engine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct duk_hthread;

namespace runtime {

class ScriptContext {
public:
    // A value (nullopt: undefined) or the message of what the script threw.
    struct Outcome {
        std::optional<foundation::Value> value;
        std::optional<std::string> error;
    };

    // The page's native functions (exec, execSync, console lines, exit, installed natives) call
    // the client, which must outlive the context.
    explicit ScriptContext(TMBPageEngine::Client&);
    ~ScriptContext();
    ScriptContext(ScriptContext const&) = delete;
    ScriptContext& operator=(ScriptContext const&) = delete;

    // Runs program text (a page file); answers the thrown message.
    std::optional<std::string> run(std::string_view source, std::string const& fileName);
    // Evaluates text and answers its completion value.
    Outcome evaluate(std::string_view source, std::string const& fileName);
    // Hands a result to the callbacks registered under the id. A growing text is joined to the
    // callback's in the heap: its entry keeps the text's bytes in a buffer that grows, and each
    // message gets a string made from it.
    std::optional<std::string> deliver(std::string const& callbackId, PageResult const& result);
    // Calls a page function by dotted path; a value true when it existed.
    Outcome callFunction(std::string const& path, foundation::Value::Array const& arguments);
    // Puts a native function at a dotted path; it reaches Client::callNative with that path.
    std::optional<std::string> installNative(std::string const& path);

    // True while script runs (a call from native code into the heap is on the stack).
    bool isRunning() const { return m_depth > 0; }

    // For the native functions.
    TMBPageEngine::Client& client() { return m_client; }
    ScriptHeapMemory& memory() { return m_memory; }
    // The added text of the result being delivered, in parts of well-formed UTF-8.
    std::vector<std::string_view> const& growingText() const { return m_growingText; }
    int addTimer(double seconds);
    void cancelTimer(int id);

private:
    struct Depth;
    void fireTimer(int id);
    // Calls helper `name` of the prelude with the `arguments` values on top of the stack.
    bool callHelper(char const* name, int arguments);
    std::string describeTop();
    Outcome outcomeOfTop();

    TMBPageEngine::Client& m_client;
    ScriptHeapMemory m_memory;
    duk_hthread* m_ctx { nullptr };
    std::vector<std::string_view> m_growingText;
    int m_depth { 0 };
    int m_nextTimer { 1 };
    std::map<int, dispatch::TaskHandle> m_timers;
    std::shared_ptr<ScriptContext*> m_alive;
};

}
