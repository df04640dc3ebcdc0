/*
 * A fixture for Share plugin tests. It registers the service and sample classes, and builds the
 * app with a Share feature whose `extends` table maps type names to provider classes. It reads
 * results back from the recorder by callback id. `call`, `answers`, `messages` and `sends` work
 * only after `start`, since they use `m_app`.
 */
#pragma once

// A page with the share plugin under "Share" and our sample provider listed as "sample", on
// the virtual clock; calls answer into the recorder.

#include "platform/foundation/json.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/register_services_classes.h"
#include "services/share/tg_share_sample.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sharetest {

inline foundation::Value json(std::string_view text) { return *foundation::parseJson(text); }

class ShareFixture : public testsupport::FreshProcessFixture {
protected:
    ShareFixture()
    {
        services::registerServicesClasses();
        registerShareSampleClasses();
    }

    // Makes the app; behaviours set before it hold for the services it makes.
    runtime::testing::TestApp& start(foundation::Value extends = json(R"({"sample": "TGShareSample"})"),
        std::map<std::string, std::string> files = {})
    {
        // Each `start` makes a new app; behaviours set earlier apply to the services this app
        // creates.
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "Share", "TGShareManager" } },
            .features = foundation::Value::dictionary({ { "Share", foundation::Value::dictionary({ { "extends", extends } }) } }),
            .files = std::move(files),
        });
        return *m_app;
    }

    void call(std::string const& action, foundation::Value arguments)
    {
        // ASSERT in a void helper ends only this helper, and the failure is still recorded for the
        // test.
        ASSERT_TRUE(m_app->exec(*m_app->mainFrame(), "Share", action, std::move(arguments)));
    }

    std::vector<runtime::testing::BridgeRecorder::Result> answers(std::string const& callbackId)
    {
        // Only results sent to the main frame are returned, in recorder order.
        return m_app->recorder().resultsFor(m_app->mainFrame()->frameID(), callbackId);
    }

    std::vector<foundation::Value> messages(std::string const& callbackId)
    {
        std::vector<foundation::Value> found;
        for (auto const& answer : answers(callbackId))
            found.push_back(answer.message());
        return found;
    }

    std::size_t sends() const
    {
        std::size_t count = 0;
        // Counts the sample provider's records whose operation is "send"; each match adds 1.
        for (auto const& record : TGShareSample::records())
            count += record.operation == "send";
        return count;
    }

    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
