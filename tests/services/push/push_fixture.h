#pragma once

// An app whose page listens to push messages: "push" is TGPush, the bundle's display name is
// "Demo", and the launch page's __Mkey__Push__.execCallback_Push keeps every delivery in
// `deliveries` ([id, type, record] each). The application is active, notifications are
// authorized and every setting is enabled unless a test says otherwise.

#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "tests/support/fresh_process_fixture.h"

#include <memory>
#include <string>

class TGPush;

namespace pushtest {

// The value of a JSON text the test wrote.
foundation::Value json(std::string_view text);

}

class PushFixture : public testsupport::FreshProcessFixture {
protected:
    PushFixture();
    ~PushFixture() override;

    // Starts the app (once); options.settings and launchScript may be changed first.
    runtime::testing::TestApp& start();
    runtime::testing::TestApp::Options options;

    // The main frame's plugin, made by a call when there is none yet.
    Ref<TGPush> plugin();
    // A listener registered by the main page: addEventListener [page id, cb, type].
    void listen(std::string const& callbackId, foundation::Value type = "receive", std::string const& pageId = "main");
    // The remote notification as the application delegate forwards it (event 7).
    void remote(foundation::Value const& payload);
    // What the main page's execCallback_Push received so far, after the loop ran.
    foundation::Value deliveries(TMBCoreAppFrame* frame = nullptr);

    std::unique_ptr<runtime::testing::TestApp> app;
};
