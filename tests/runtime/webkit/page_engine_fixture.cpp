/*
 * Sets up the browser engine for tests. One virtual display is shared by the whole test program,
 * while GTK start-up and choosing the page engine happen for each fixture. The helpers start an
 * app, pump the engine's events with the loop until a condition holds, and read page values.
 */
#include "tests/runtime/webkit/page_engine_fixture.h"

#include "platform/foundation/boxing.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/webkit/webkit_process.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cstdlib>
#include <optional>

namespace webkittest {

namespace {

// One display for the whole test program.
runtime::webkit::VirtualDisplay* display()
{
    // The static local runs its lambda once. It forces the X11 GDK backend before starting a
    // display, and releases ownership so the display lives until the program ends; the result is
    // nullptr when none was started.
    static auto const started = [] {
        setenv("GDK_BACKEND", "x11", 1);
        auto made = runtime::webkit::VirtualDisplay::startIfNeeded();
        return made ? std::move(made).value().release() : nullptr;
    }();
    return started;
}

}

PageEngineFixture::PageEngineFixture()
{
    display();
    // EXPECT rather than ASSERT, because a constructor cannot return early.
    EXPECT_TRUE(runtime::webkit::startGtk()) << "no display for the browser engine";
    runtime::webkit::usePageEngine();
}

PageEngineFixture::~PageEngineFixture()
{
    // The app is dropped while the page engine factory is still set; the factory is then cleared
    // so fixtures that follow start without it.
    app.reset();
    TMBWebEngine::setPageEngineFactory(nullptr);
}

void PageEngineFixture::startApp(std::string const& html, std::map<std::string, std::string> plugins,
    std::map<std::string, std::string> files)
{
    // The previous app is destroyed before the next one is made.
    app.reset();
    app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
        .launch = "index.html", .launchScript = html, .plugins = std::move(plugins), .files = std::move(files) });
    // The result is not checked here; a timeout is already reported by waitFor.
    waitFor([&] { return app->mainFrame() && app->mainFrame()->isLoaded(); });
}

bool PageEngineFixture::waitFor(std::function<bool()> const& done)
{
    // Each pump step first drains the loop's due tasks and then tests done, giving up after 20
    // seconds.
    bool const reached = runtime::webkit::pumpUntil([&] {
        loop.runUntilIdle();
        return done();
    }, std::chrono::seconds(20));
    if (!reached)
        ADD_FAILURE() << "the page engine never got there";
    return reached;
}

foundation::Value PageEngineFixture::pageValue(std::string const& expression)
{
    std::optional<foundation::Value> got;
    app->mainFrame()->webEngine()->evaluateJavaScript(expression,
        [&](Ref<NSObject> r, Ref<foundation::NSError>) { got = r ? foundation::unbox(r) : foundation::Value(); });
    waitFor([&] { return got.has_value(); });
    // After a timeout the answer is null.
    return got.value_or(foundation::Value());
}

}
