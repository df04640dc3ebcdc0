/*
 * Builds a benchmark app on a virtual-clock main loop that it installs as the main loop. When the
 * page engine is chosen, it prepares an X11 display and GTK first, then blocks until the main
 * frame has loaded. evaluate and waitFor both pump the loop together with WebKit until a condition
 * holds. The destructor drops the app before it clears the page-engine factory and the main loop.
 */
#include "page_bench_app.h"

#include "platform/foundation/boxing.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/webkit/virtual_display.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/webkit/webkit_process.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <chrono>
#include <cstdlib>

namespace benchapp {

PageBenchApp::PageBenchApp(Engine engine, runtime::testing::TestApp::Options options)
    : m_loop(std::make_shared<dispatch::VirtualClock>())
{
    dispatch::MainLoop::setMain(&m_loop);
    if (engine == Engine::page) {
        // This static runs once per process, so every later page-engine app shares the display
        // made here. If the start fails, it holds null.
        static auto const display = [] {
            setenv("GDK_BACKEND", "x11", 1);
            auto made = runtime::webkit::VirtualDisplay::startIfNeeded();
            return made ? std::move(made).value().release() : nullptr;
        }();
        (void)display;
        runtime::webkit::startGtk();
        runtime::webkit::usePageEngine();
    }
    options.launch = engine == Engine::page ? "index.html" : "index.js";
    options.launchScript = engine == Engine::page ? "<html><body></body></html>" : "";
    m_app = std::make_unique<runtime::testing::TestApp>(options);
    waitFor([&] { return m_app->mainFrame()->isLoaded(); });
}

PageBenchApp::~PageBenchApp()
{
    m_app.reset();
    TMBWebEngine::setPageEngineFactory(nullptr);
    dispatch::MainLoop::setMain(nullptr);
}

foundation::Value PageBenchApp::evaluate(std::string const& script)
{
    bool done = false;
    foundation::Value value;
    m_app->mainFrame()->webEngine()->evaluateJavaScript(script, [&](Ref<NSObject> result, Ref<foundation::NSError>) {
        value = result ? foundation::unbox(result) : foundation::Value();
        done = true;
    });
    // The result callback fills value and sets done, so the wait ends only after the script has
    // answered.
    waitFor([&] { return done; });
    return value;
}

void PageBenchApp::waitFor(std::function<bool()> const& done)
{
    runtime::webkit::pumpUntil([&] {
        m_loop.runUntilIdle();
        return done();
    }, std::chrono::seconds(120));
}

}
