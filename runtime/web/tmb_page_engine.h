#pragma once

// What runs one frame's page for its web engine (tmb_web_engine.h). Two kinds exist: the embedded
// script engine (script_page_engine.h: a Duktape heap, script pages only, timers on the main
// loop's clock, for unit tests and the host's `--engine script`) and the page engine over a real
// browser engine (runtime/webkit/: HTML, CSS and the DOM). Both give the page the same
// `vexa.bridge` and `vexa.host` and hand its calls to the Client.
//
// Answers come on a later main-loop turn, never inside the call that asked. Values cross as
// script values (Value); an evaluation's value or thrown message, a page function's result.
//
// Threading: main thread only. Lifetime: owned by the web engine, which outlives no page
// engine; close() is final.

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "runtime/web/page_result.h"
#include "runtime/web/resource_rule.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uikit {
class UIImage;
}

inline constexpr char TMBWebEngineErrorDomain[] = "TMBWebEngineErrorDomain";
enum TMBWebEngineErrorCode : std::int64_t {
    TMBWebEngineScriptError = 1,
    TMBWebEngineNoPage = 2,
    // The frame the page ran in is gone.
    TMBWebEngineClosed = 3,
    // The page could not be loaded.
    TMBWebEngineLoadFailed = 4,
    // The process that ran the page went away.
    TMBWebEngineCrashed = 5,
    // The load gave way to another before it was in.
    TMBWebEngineLoadReplaced = 6,
};

class TMBPageEngine {
public:
    // What the page asks of its frame, and what the web engine hears of the page.
    class Client {
    public:
        virtual ~Client() = default;
        // `arguments` null: the page passed no array.
        virtual foundation::ErrorOr<void> exec(std::string const& plugin, std::string const& action, foundation::Value arguments) = 0;
        // Nullopt answers undefined.
        virtual foundation::ErrorOr<std::optional<foundation::Value>> execSync(std::string const& plugin,
            std::string const& action, foundation::Value arguments) = 0;
        virtual void console(std::string const& level, std::string const& text) = 0;
        virtual void exit(int code) = 0;
        virtual foundation::ErrorOr<foundation::Value> callNative(std::string const& path, foundation::Value::Array const& arguments) = 0;
        // Once per load: the page is in (its scripts ran) or it failed.
        virtual void pageLoaded(foundation::ErrorOr<void> outcome) = 0;
        // The process that ran the page went away; the page is gone.
        virtual void pageCrashed() = 0;
        // The page's document title changed (engines with documents).
        virtual void titleChanged(std::string const&) { }
        // The page itself asks to go to the URL (a link, a location it set; never a load the
        // engine was told to make). True: the frame took it over and it is not loaded.
        virtual bool navigationIntercepted(std::string const&) { return false; }
    };

    // A value (nullopt: undefined) or what the script threw.
    using Outcome = foundation::ErrorOr<std::optional<foundation::Value>>;
    using Completion = std::function<void(Outcome)>;

    virtual ~TMBPageEngine() = default;

    // Loads an HTML page or a script file; the client hears pageLoaded.
    virtual void load(std::filesystem::path const& file) = 0;
    // Shows bytes of a MIME type in a charset (an IANA name) as the page, its links relative to
    // the base URL; the client hears pageLoaded.
    virtual void loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const& encoding,
        std::string const& baseURL) = 0;
    // A load under way ends; a page that is in stays.
    virtual void stopLoading() { }
    // Style sheets and scripts that each page loaded from now on gets, before its own scripts.
    virtual void setUserContent(std::vector<std::string> const& styleSheets, std::vector<std::string> const& scripts) = 0;
    // From now on the page's own requests (images, style sheets, scripts, frames) that a rule
    // matches are answered from the rule's file and never reach the network. Engines whose
    // pages make no requests of their own (the script engine) have nothing to apply them to.
    virtual void setResourceRules(std::vector<runtime::ResourceRule> const&) { }
    virtual bool hasPage() const = 0;
    // The process that ran the page went away, asked now rather than waited for.
    virtual bool isPageGone() const { return false; }
    virtual void evaluate(std::string const& script, Completion completion) = 0;
    // Calls the function at a dotted path of the global object; the completion hears whether it
    // existed (true) or not (false), or what it threw.
    virtual void callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion) = 0;
    // Hands a result to the callbacks the page registered under the id; a growing text is kept
    // per callback id and put whole into the message (page_result.h).
    virtual void deliverResult(std::string const& callbackId, runtime::PageResult result) = 0;
    // Puts a native function at a dotted path of the current page and of every later one; calls
    // reach Client::callNative.
    virtual void installNative(std::string const& path) = 0;
    // Runs the runtime's own script in the current page and in every later one, after the bridge
    // and the native functions and before the page's scripts.
    virtual void installScript(std::string const& source) = 0;
    // The size of the page's viewport, in points.
    virtual void setViewportSize(CGSize size) = 0;
    // The page's pixels as they are now; null when the engine draws none.
    virtual Ref<uikit::UIImage> snapshot() = 0;
    virtual void close() = 0;
    // Runs `then` on a later main-loop turn, once all the page posted so far has reached the
    // client, the calls of the turn it is in now included; also when the page goes first. A
    // page that runs on the main loop (the script engine) has ended its turn by then.
    virtual void afterCurrentTurn(std::function<void()> then) { dispatch::MainLoop::main().post(std::move(then)); }
};

// Makes the page engine of one frame. Process-wide: the host chooses the kind before any frame
// exists; without a choice frames get the embedded script engine. The engine shares the client,
// so a page still running when its frame goes can finish its call safely.
using TMBPageEngineFactory = std::function<std::unique_ptr<TMBPageEngine>(std::shared_ptr<TMBPageEngine::Client> client)>;
