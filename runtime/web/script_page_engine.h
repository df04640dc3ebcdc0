#pragma once

// The embedded script engine: each loaded page is a fresh Duktape heap with the bridge prelude
// (script_context.h). It runs script files only, and completes everything inside the call: the
// web engine posts to a later turn before calling it. Its timers run on the main loop's clock,
// so tests drive pages on a virtual clock.

#include "runtime/web/tmb_page_engine.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class ScriptPageEngine final : public TMBPageEngine {
public:
    explicit ScriptPageEngine(std::shared_ptr<Client> client);
    ~ScriptPageEngine() override;

    void load(std::filesystem::path const& file) override;
    bool hasPage() const override { return m_context != nullptr; }
    void evaluate(std::string const& script, Completion completion) override;
    void callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion) override;
    void deliverResult(std::string const& callbackId, std::string const& resultJSON) override;
    void installNative(std::string const& path) override;
    void installScript(std::string const& source) override;
    void setViewportSize(CGSize) override { }
    Ref<uikit::UIImage> snapshot() override { return nullptr; }
    void close() override;

private:
    struct Context;
    void dropContext();
    void reportError(std::string const& message);

    std::shared_ptr<Client> m_client;
    std::unique_ptr<Context> m_context;
    std::set<std::string> m_natives;
    std::vector<std::string> m_scripts;
    bool m_closed { false };
};
