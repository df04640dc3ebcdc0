#pragma once

// A page with the login plugin under "OAuth" and our sample provider listed, with the sample's
// key setting, on the virtual clock; calls answer into the recorder.

#include "platform/foundation/json.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/login/tg_oauth_sample.h"
#include "services/register_services_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace logintest {

inline foundation::Value json(std::string_view text) { return *foundation::parseJson(text); }

inline constexpr char kSampleKey[] = "the sample service's key text";

class LoginFixture : public testsupport::FreshProcessFixture {
protected:
    LoginFixture()
    {
        services::registerServicesClasses();
        registerOauthSampleClasses();
    }

    // Makes the app; a behaviour set before it holds for the services it makes. A null
    // `extends` leaves the feature out.
    runtime::testing::TestApp& start(foundation::Value extends = json(R"({"sample": "TGOauthSample"})"),
        foundation::Value settings = foundation::Value::dictionary({ { "loginSampleKey", kSampleKey } }))
    {
        foundation::Value features = foundation::Value::dictionary({});
        if (!extends.isNull())
            features = foundation::Value::dictionary({ { "OAuth", foundation::Value::dictionary({ { "extends", extends } }) } });
        // One app runs at a time: the one before goes first.
        m_app.reset();
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "OAuth", "TGOauthManager" } },
            .features = std::move(features),
            .settings = std::move(settings),
        });
        return *m_app;
    }

    void call(std::string const& action, foundation::Value arguments)
    {
        ASSERT_TRUE(m_app->exec(*m_app->mainFrame(), "OAuth", action, std::move(arguments)));
    }

    std::vector<runtime::testing::BridgeRecorder::Result> answers(std::string const& callbackId)
    {
        return m_app->recorder().resultsFor(m_app->mainFrame()->frameID(), callbackId);
    }

    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
