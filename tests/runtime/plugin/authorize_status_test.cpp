/*
 * Registers RTAuthorizingPlugin under the script name "camera". The host's authorizeStatus must
 * pass that plugin's answer through for each status, answer TGAuthorizeStatusAuthorized for "rec",
 * and fail in TMBPluginHostErrorDomain for "ghost", "bad" and "missing".
 */
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

// Answers what the test sets, as the camera or gallery plugin answers from its permission.
class RTAuthorizingPlugin : public TGPlugin {
    OBJC_CLASS(RTAuthorizingPlugin, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<RTAuthorizingPlugin>&) { }
    RTAuthorizingPlugin() = default;
    int authorizeStatus() override { return answer; }
    // static inline, so the test sets one value that every instance answers. It starts at
    // not-determined until a test sets it.
    static inline int answer = TGAuthorizeStatusNotDetermined;
};

OBJC_DEFINE_CLASS(RTAuthorizingPlugin)

class AuthorizeStatus : public RuntimeFixture {
protected:
    AuthorizeStatus()
    {
        // Registered before startApp, whose plugin table names the class by its registered name.
        objc::registerClass<RTAuthorizingPlugin>();
        startApp("", { .plugins = { { "camera", "RTAuthorizingPlugin" } } });
    }

    // The main frame's plugin host is the one that answers authorizeStatus.
    TMBPluginHost& host() { return app->mainFrame()->pluginHost(); }
};

TEST_F(AuthorizeStatus, IsThePluginsAnswerByScriptNameAndNotApplicableWithoutTheHook)
{
    // Each status goes through unchanged, including denied and restricted.
    for (int status : { TGAuthorizeStatusNotDetermined, TGAuthorizeStatusDenied, TGAuthorizeStatusRestricted, TGAuthorizeStatusAuthorized }) {
        SCOPED_TRACE(status);
        RTAuthorizingPlugin::answer = status;
        auto answered = host().authorizeStatus("camera");
        ASSERT_TRUE(answered);
        EXPECT_EQ(*answered, status);
    }
    auto plain = host().authorizeStatus("rec");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, TGAuthorizeStatusAuthorized) << "a plugin without the hook: not applicable";
    for (char const* unusable : { "ghost", "bad", "missing" }) {
        SCOPED_TRACE(unusable);
        auto refused = host().authorizeStatus(unusable);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().domain, TMBPluginHostErrorDomain);
    }
}

}
