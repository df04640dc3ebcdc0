/*
 * Tests two start-up paths: when a plugin's life hooks fire, and how the manifest's info keys are
 * merged into the main bundle. RTLifePlugin appends each hook call to one static log shared by
 * every instance. This lets the tests compare the order of onCreate, onAppStarted: and onDestroy
 * across two instances of the same class registered under different names.
 */
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/foundation/bundle.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

// Logs its life hooks beside onAppStarted:, so the test sees their order.
class RTLifePlugin : public TGPlugin {
    OBJC_CLASS(RTLifePlugin, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<RTLifePlugin>&) { }
    RTLifePlugin() = default;
    void onCreate() override { log.push_back(name() + " onCreate"); }
    void onDestroy() override { log.push_back(name() + " onDestroy"); }
    void onAppStarted(Ref<foundation::NSDictionary>) override { log.push_back(name() + " onAppStarted:"); }
    // Shared by every instance and kept from one test to the next, so it is cleared before each
    // check.
    static inline std::vector<std::string> log;
};

OBJC_DEFINE_CLASS(RTLifePlugin)

using LifeHooks = RuntimeFixture;

TEST_F(LifeHooks, APluginHearsOnCreateOnceWhenMadeAndOnDestroyOnceWhenItsFrameReleasesIt)
{
    objc::registerClass<RTLifePlugin>();
    RTLifePlugin::log.clear();
    // Two names map to the same class, so each name gets its own instance and its own lines in the
    // log.
    startApp("", { .plugins = { { "one", "RTLifePlugin" }, { "two", "RTLifePlugin" } } });
    auto frame = app->openFrame("");
    ASSERT_TRUE(frame);
    // The plugin is made by the call, which then finds no such action.
    for (char const* plugin : { "one", "two", "one" })
        EXPECT_FALSE(app->exec(*frame, plugin, "x", foundation::Value::array({})));
    // The third call reuses "one", yet the log shows each hook only once per instance. Creation
    // and the app-started hook follow only the first call on each name.
    EXPECT_EQ(RTLifePlugin::log, (std::vector<std::string> { "one onCreate", "one onAppStarted:", "two onCreate", "two onAppStarted:" }));

    RTLifePlugin::log.clear();
    // Closing the frame releases its plugins, but the destroy hooks are checked only after the
    // loop has drained.
    app->app()->appWindow()->closeFrame(frame, { "none", 0 });
    app->runUntilIdle();
    EXPECT_EQ(RTLifePlugin::log, (std::vector<std::string> { "one onDestroy", "two onDestroy" }));
}

TEST_F(LifeHooks, TheManifestsInfoKeysJoinTheBundlesInfoPlistUnderItsOwnIdentifierAndName)
{
    // The manifest's id and name win over a CFBundleIdentifier given among the info keys. The
    // other info keys pass through into the bundle as given.
    startApp("", { .id = "info.app", .name = "Info app",
                     .info = foundation::Value::dictionary({ { "CFBundleDisplayName", "Shown name" },
                         { "CFBundleIdentifier", "other.id" }, { "UIBackgroundModes", foundation::Value::array({ "location" }) } }) });
    auto bundle = foundation::NSBundle::mainBundle();
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"), foundation::Value("Shown name"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("UIBackgroundModes"), foundation::Value::array({ "location" }));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleIdentifier"), foundation::Value("info.app"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), foundation::Value("Info app"));
}

}
