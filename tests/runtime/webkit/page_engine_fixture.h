#pragma once

// A running app whose pages run in the browser engine, on a display of the test's own when the
// process has none. The main loop stays on its virtual clock; waiting for the engine handles
// GLib's events and the loop's due tasks together.

#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "runtime/webkit/virtual_display.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace webkittest {

class PageEngineFixture : public testsupport::MainLoopFixture {
protected:
    PageEngineFixture();
    ~PageEngineFixture() override;

    // Starts an app whose launch page is the HTML text, with more files by path in the app
    // folder ("www/pic.png"); waits until it is in.
    void startApp(std::string const& html, std::map<std::string, std::string> plugins = {},
        std::map<std::string, std::string> files = {});
    // Handles the engine's events and runs the loop until done() holds; fails after 20 s.
    bool waitFor(std::function<bool()> const& done);
    // The main page's value of an expression, once the engine answers; null for none.
    foundation::Value pageValue(std::string const& expression);

    std::unique_ptr<runtime::testing::TestApp> app;
};

}
