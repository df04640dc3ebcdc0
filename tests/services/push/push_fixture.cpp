/*
 * Builds the test app whose page records push deliveries, and drives it from tests. The
 * constructor only fills in `options`. `start` creates the app the first time it is called, and
 * every other helper calls `start` first, so any helper may be the first call. Changes to
 * `options` must therefore come before the first helper call. Deliveries are read back by
 * evaluating script that serializes the page's array.
 */
#include "tests/services/push/push_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/device/device_permissions.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/tg_push.h"
#include "services/register_services_classes.h"

#include <gtest/gtest.h>

namespace {

// The launch script defines `deliveries` and the `__Mkey__Push__` object; each `execCallback_Push`
// call appends one `[id, type, record]` triple, which `deliveries()` later reads.
char const* const kListeningPage = "var deliveries = [];\n"
                                   "var __Mkey__Push__ = { execCallback_Push: function (id, type, record) {\n"
                                   "    deliveries.push([id, type, record]);\n"
                                   "} };\n";

}

foundation::Value pushtest::json(std::string_view text)
{
    auto parsed = foundation::parseJson(text);
    // A bad text is reported with the text itself, and the test goes on with an empty Value
    // instead of aborting.
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : foundation::Value();
}

PushFixture::PushFixture()
{
    // Classes are registered and the permission is set before any app exists, so the first `start`
    // sees them.
    services::registerServicesClasses();
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, foundation::PermissionStatus::authorized);
    options.plugins = { { "push", "TGPush" } };
    options.info = foundation::Value::dictionary({ { "CFBundleDisplayName", "Demo" } });
    options.launchScript = kListeningPage;
}

PushFixture::~PushFixture() { app.reset(); }

runtime::testing::TestApp& PushFixture::start()
{
    if (!app) {
        app = std::make_unique<runtime::testing::TestApp>(options);
        // The app is made active before the loop runs, so launch work done on becoming active has
        // finished by the time `start` returns.
        uikit::UIApplication::sharedApplication()->simulateBecomeActive();
        app->runUntilIdle();
    }
    return *app;
}

Ref<TGPush> PushFixture::plugin()
{
    start();
    return objc::ref_cast<TGPush>(app->mainFrame()->pluginHost().getPluginObjFromName("push"));
}

void PushFixture::listen(std::string const& callbackId, foundation::Value type, std::string const& pageId)
{
    start();
    // Arguments are ordered `[pageId, callbackId, type]`; `sent` only tells whether the exec went
    // through.
    auto sent = app->exec(*app->mainFrame(), "push", "addEventListener", foundation::Value::array({ pageId, callbackId, std::move(type) }));
    EXPECT_TRUE(sent);
}

void PushFixture::remote(foundation::Value const& payload)
{
    start();
    TMBCore::handleSysEvent(TMBCoreSysEventRemoteNotification, foundation::box(payload));
    // Delivery to the page is queued, so the loop runs before the test reads `deliveries`.
    app->runUntilIdle();
}

foundation::Value PushFixture::deliveries(TMBCoreAppFrame* frame)
{
    start();
    app->runUntilIdle();
    auto answer = app->evaluate(frame ? *frame : *app->mainFrame(), "JSON.stringify(deliveries)");
    EXPECT_FALSE(answer.error);
    auto text = foundation::unbox(answer.result);
    // An answer that is not a string is parsed as the JSON text `null` rather than left unparsed.
    auto parsed = foundation::parseJson(text.isString() ? text.asString() : "null");
    return parsed ? *parsed : foundation::Value();
}
