#pragma once

// An app running one page in either engine, on a main loop of the benchmark's own (virtual
// clock), for benchmarks that drive a page and wait for what it heard. The page is an empty
// HTML page in the page engine and an empty script in the embedded one; the options' plugins,
// components and modules are the app's.

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"

#include <functional>
#include <memory>
#include <string>

namespace benchapp {

enum class Engine { script, page };

class PageBenchApp {
public:
    PageBenchApp(Engine engine, runtime::testing::TestApp::Options options);
    ~PageBenchApp();

    // Runs the script in the page and waits for its value.
    foundation::Value evaluate(std::string const& script);
    // Runs the loop (and WebKit's) until done() holds.
    void waitFor(std::function<bool()> const& done);

private:
    dispatch::MainLoop m_loop;
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
