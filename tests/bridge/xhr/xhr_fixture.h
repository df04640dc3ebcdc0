#pragma once

// A running app whose pages reach the XHR plugin as "xhr", and a loopback server for it to
// talk to. The app is made on first use, with the settings a test gave before (appSettings).
// Requests wait on the main loop (runUntil), never on time.

#include "bridge/xhr/register_xhr_classes.h"
#include "bridge/xhr/tg_xhr.h"
#include "bridge/xhr/tg_xhr_connection.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/network_test_routes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xhrtest {

using testsupport::LoopbackHttpServer;

using foundation::Value;
using Record = runtime::testing::BridgeRecorder::Result;

// The progress records among a request's records (readyState 3 without a status).
inline std::vector<Record> progressRecords(std::vector<Record> const& all)
{
    std::vector<Record> progress;
    for (auto const& record : all) {
        if (record.message()["readyState"] == Value(3) && !record.message().asDictionary().contains("status"))
            progress.push_back(record);
    }
    return progress;
}

class XhrFixture : public testsupport::MainLoopFixture {
protected:
    XhrFixture()
    {
        bridge::registerXhrClasses();
        testsupport::addNetworkTestRoutes(server);
    }

    // Before the first request.
    void appSettings(Value settings) { m_settings = std::move(settings); }
    runtime::testing::TestApp& app()
    {
        if (!m_app) {
            runtime::testing::TestApp::Options options;
            options.plugins = { { "xhr", "TGXHR" } };
            options.settings = m_settings;
            m_app = std::make_unique<runtime::testing::TestApp>(std::move(options));
        }
        return *m_app;
    }
    TMBCoreAppFrame& page() { return *app().mainFrame(); }

    void exec(std::string const& action, Value arguments, TMBCoreAppFrame* frame = nullptr)
    {
        EXPECT_TRUE(app().exec(frame ? *frame : page(), "xhr", action, std::move(arguments))) << action;
    }
    // open: with the script's six arguments.
    void open(std::string const& id, Value method, Value url, Value timeout = {}, Value user = {}, Value password = {})
    {
        exec("open", Value::array({ id, std::move(method), std::move(url), std::move(user), std::move(password), std::move(timeout) }));
    }
    void send(std::string const& id, std::string const& callbackId, Value body = {}, Value headers = {})
    {
        exec("send", Value::array({ id, callbackId, std::move(body), std::move(headers) }));
    }

    std::vector<Record> records(std::string const& callbackId, TMBCoreAppFrame* frame = nullptr)
    {
        return app().recorder().resultsFor((frame ? *frame : page()).frameID(), callbackId);
    }
    bool ended(std::string const& callbackId)
    {
        auto const sent = records(callbackId);
        return !sent.empty() && sent.back().message()["readyState"] == Value(4);
    }
    // Waits for the request's final record and answers every record it got.
    std::vector<Record> waitForEnd(std::string const& callbackId)
    {
        runUntil([&] { return ended(callbackId); });
        return records(callbackId);
    }
    // open: and send: for a GET of the server's path, then the records until the final one.
    std::vector<Record> get(std::string const& path, std::string const& callbackId = "cb")
    {
        open("r", "GET", server.url(path));
        send("r", callbackId);
        return waitForEnd(callbackId);
    }

    Ref<TGXHR> plugin()
    {
        return objc::ref_cast<TGXHR>(page().pluginHost().existingPlugin("xhr"));
    }

    LoopbackHttpServer server;

private:
    Value m_settings;
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
