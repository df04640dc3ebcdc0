#pragma once

// The page engine over WebKitGTK: one web view per frame in an offscreen window sized to the
// frame, running real HTML pages (a script page runs in a minimal page of our own); the views
// share a page process where WebKit lets them, each with its own content. The bridge
// script (webkit_bridge_script.h) gives the page `vexa`; its asynchronous messages and its
// synchronous prompts reach the client on the main thread as GLib events. Answers and calls go
// to the page as a fixed function called with its arguments as values, never spliced into text.
//
// Navigations the page starts itself (links, locations it sets, forms) are asked of the client
// (navigationIntercepted) before they go anywhere; the loads the engine is told to make are not.
//
// While the page is loading, has timers pending or an evaluation is on its way, the engine
// holds a BackgroundWork, so the host does not take the app for idle. A page whose process goes
// away is reported to the client and holds nothing.
//
// Threading: main thread only, with GTK started (webkit_process.h).

#include "runtime/web/tmb_page_engine.h"

#include <memory>

namespace runtime::webkit {

class WebKitPageEngine final : public TMBPageEngine {
public:
    explicit WebKitPageEngine(std::shared_ptr<Client> client);
    ~WebKitPageEngine() override;

    void load(std::filesystem::path const& file) override;
    void loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const& encoding,
        std::string const& baseURL) override;
    void stopLoading() override;
    // User style sheets and scripts of the view's content manager, after the bridge's script.
    void setUserContent(std::vector<std::string> const& styleSheets, std::vector<std::string> const& scripts) override;
    // Through the extension in the page's process (resource_scheme.h); without it they apply to nothing.
    void setResourceRules(std::vector<runtime::ResourceRule> const& rules) override;
    bool hasPage() const override;
    void evaluate(std::string const& script, Completion completion) override;
    void callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion) override;
    void deliverResult(std::string const& callbackId, runtime::PageResult result) override;
    void installNative(std::string const& path) override;
    void installScript(std::string const& source) override;
    void setViewportSize(CGSize size) override;
    Ref<uikit::UIImage> snapshot() override;
    void close() override;
    void afterCurrentTurn(std::function<void()> then) override;

    struct View;

private:
    std::shared_ptr<View> m_shared;
};

// Makes frames' pages run in WebKit from now on (TMBWebEngine::setPageEngineFactory).
void usePageEngine();

// Lets every live page run one turn of its own event loop, so that what the engine's other
// processes told it meanwhile (cookies deleted, say) is in effect before the caller answers.
// Main thread only; waits at most a second.
void settleOpenPages();

// Test face: ends the process of every live page, as a crash would.
void endPageProcesses();
// Test face: whether every live page's process said it has the extension that takes results;
// and results sent as they are without it (true) or through it again (false).
bool pagesHaveTheirExtension();
void ignorePageExtension(bool ignored);

}
