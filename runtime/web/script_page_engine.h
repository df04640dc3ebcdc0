#pragma once

// The embedded script engine: each loaded page is a fresh Duktape heap with the bridge prelude
// (script_context.h). It runs script files only, and completes everything inside the call: the
// web engine posts to a later turn before calling it. Its timers run on the main loop's clock,
// so tests drive pages on a virtual clock.

#include "runtime/web/tmb_page_engine.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ScriptPageEngine final : public TMBPageEngine {
public:
    explicit ScriptPageEngine(std::shared_ptr<Client> client);
    ~ScriptPageEngine() override;

    void load(std::filesystem::path const& file) override;
    // A script type runs as the page; other types give a page with nothing to run.
    void loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const& encoding,
        std::string const& baseURL) override;
    // Styles have nothing to apply to; the scripts run before each page's own.
    void setUserContent(std::vector<std::string> const&, std::vector<std::string> const& scripts) override { m_userScripts = scripts; }
    bool hasPage() const override { return m_context != nullptr; }
    void evaluate(std::string const& script, Completion completion) override;
    void callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion) override;
    void deliverResult(std::string const& callbackId, runtime::PageResult result) override;
    void installNative(std::string const& path) override;
    void installScript(std::string const& source) override;
    void setViewportSize(CGSize) override { }
    Ref<uikit::UIImage> snapshot() override { return nullptr; }
    void close() override;

private:
    struct Context;
    void dropContext();
    void reportError(std::string const& message);
    // A fresh page running the user scripts, then the source (none: nothing more).
    void runPage(std::optional<std::string> const& source, std::string const& name);

    std::shared_ptr<Client> m_client;
    std::unique_ptr<Context> m_context;
    std::set<std::string> m_natives;
    std::vector<std::string> m_userScripts;
    std::vector<std::string> m_scripts;
    bool m_closed { false };
};
