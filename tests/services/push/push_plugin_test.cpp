/*
 * Checks that an app with only TGPush registered as "push", and no page or permission setup, gets
 * an authorize status of 3 from its plugin host for that plugin.
 */
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/register_services_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

class PushPluginTest : public testsupport::FreshProcessFixture {
protected:
    PushPluginTest() { services::registerServicesClasses(); }

    runtime::testing::TestApp app { { .plugins = { { "push", "TGPush" } } } };
};

TEST_F(PushPluginTest, AnswersTheEngineThatNothingNeedsAuthorizing)
{
    auto status = app.mainFrame()->pluginHost().authorizeStatus("push");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 3);
}

}
