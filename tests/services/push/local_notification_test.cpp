/*
 * Tests the push plugin's local notifications from scheduling to tap. Messages are created through
 * the page's "push.createMessage" script call or through the plugin's runtime entry points, and
 * the tests then read the pending and delivered requests of the notification centre while moving
 * the main loop's clock forward. The fixture records every runtime post it observes as one line in
 * posts, so a test can compare the exact sequence of actions. Taps go back through the centre, and
 * the test checks the page's deliveries, the URLs the application opened and the advertising
 * browser.
 */
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/net/register_net_classes.h"
#include "runtime/ui/qn_h5_screen_advertising_browser.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/local_notification_icon.h"
#include "services/push/tg_push.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/services/push/push_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

namespace {

using foundation::Value;
using pushtest::json;
using usernotifications::UNNotification;
using usernotifications::UNNotificationRequest;
using usernotifications::UNUserNotificationCenter;
namespace fs = std::filesystem;

// Two PNGs of different sizes, so their bytes differ and a test can tell which file a request
// attached.
std::string const kIcon = testpictures::pngOf(testpictures::quadrants(4, 4));
std::string const kOtherIcon = testpictures::pngOf(testpictures::quadrants(6, 6));

std::string fileText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes. A path that cannot be opened yields an empty string, and
    // tests treat that the same as having no attachment.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LocalNotifications : public PushFixture {
protected:
    LocalNotifications()
    {
        // The runtime's network classes are registered before any app starts in this fixture.
        runtime::net::registerNetClasses();
        // Seeds the app's www folder. Tests name these files as "_www/icon.png" or by a bare
        // relative name such as "other.png".
        options.files = { { "www/icon.png", kIcon }, { "www/other.png", kOtherIcon } };
        auto& center = foundation::NSNotificationCenter::defaultCenter();
        // Each observer turns one runtime post into text: "clicked" with the unboxed tid, "start"
        // with the object written as JSON, and "ad click" with no detail.
        center.addObserver(this, TMBCoreAppPushActionClicked, nullptr, [this](foundation::NSNotification const& n) {
            posts.push_back("clicked " + foundation::unbox(n.object).asString());
        });
        center.addObserver(this, TMBCoreAppPushActionStartAppKey, nullptr, [this](foundation::NSNotification const& n) {
            posts.push_back("start " + foundation::writeJson(foundation::unbox(n.object)));
        });
        center.addObserver(this, TMBCoreAppDidClickADNotificationKey, nullptr, [this](foundation::NSNotification const&) {
            posts.push_back("ad click");
        });
    }
    // The observer lambdas capture this, so they are removed before the fixture dies and a later
    // post cannot reach a destroyed fixture.
    ~LocalNotifications() override { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

    static Ref<UNUserNotificationCenter> center() { return UNUserNotificationCenter::currentNotificationCenter(); }

    void createMessage(Value content, Value payload, Value options = Value::dictionary({}))
    {
        start();
        // Starts the app, then passes content, payload and options as the three script arguments,
        // in that order. Options default to an empty dictionary.
        EXPECT_TRUE(app->exec(*app->mainFrame(), "push", "createMessage", Value::array({ content, payload, options })));
    }
    // Runs the loop (background work included) until n requests are pending.
    void waitForPending(std::size_t n)
    {
        // runUntil returns false when it stops without the condition holding. EXPECT_TRUE records
        // that and lets the test go on to clearer checks.
        EXPECT_TRUE(dispatch::MainLoop::main().runUntil([&] { return center()->pendingNotificationRequests().size() >= n; }));
    }
    Ref<UNNotificationRequest> pending(std::string const& identifier)
    {
        // Linear search by identifier. Returns nullptr when no pending request matches.
        for (auto const& request : center()->pendingNotificationRequests())
            if (request->identifier() == identifier)
                return request;
        return nullptr;
    }
    std::vector<std::string> pendingIdentifiers()
    {
        std::vector<std::string> ids;
        for (auto const& request : center()->pendingNotificationRequests())
            ids.push_back(request->identifier());
        return ids;
    }
    // Taps the one notification shown; what the page heard of it, which must be one delivery.
    Value tapTheOnePresented()
    {
        EXPECT_EQ(center()->presented().size(), 1u);
        // On a count mismatch, an empty array is returned so that presented()[0] is never read out
        // of range.
        if (center()->presented().size() != 1)
            return Value::array({});
        center()->tap(center()->presented()[0]);
        // advance(0) runs the work the tap queued without moving the clock.
        dispatch::MainLoop::main().advance(0);
        auto got = deliveries();
        EXPECT_EQ(got.asArray().size(), 1u);
        return got;
    }
    // The attached file's bytes, "" without an attachment.
    std::string attachedBytes(Ref<UNNotificationRequest> const& request)
    {
        // A null request and a request with no attachments both give "", which the cases use as
        // "nothing attached".
        if (!request || request->content()->attachments().empty())
            return {};
        // Only the first attachment is compared.
        return fileText(request->content()->attachments().front()->path());
    }

    std::vector<std::string> posts;
};

// Identifiers come from a counter starting at 2320. A message without "cover" advances it before
// use; one with "cover" takes the current number and replaces the request holding it. Trace: first
// (cover) gets 2320, second 2321, third 2322, fourth (cover) 2322 replacing the third, fifth 2323.
TEST_F(LocalNotifications, CreateMessageOptionsShapeTheRequest)
{
    createMessage("first", "text payload", json(R"({"cover": true, "title": "T", "subtitle": "S"})"));
    createMessage("second", 42);
    createMessage("third", json(R"({"k": 1})"), json(R"({"sound": "NONE", "delay": 2.5})"));
    createMessage("fourth", Value(), json(R"({"cover": true, "delay": -5})"));
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string> { "QNPushID2320", "QNPushID2321", "QNPushID2322" }));

    auto const first = pending("QNPushID2320")->content();
    EXPECT_EQ(first->title(), "T");
    EXPECT_EQ(first->subtitle(), "S");
    EXPECT_EQ(first->userInfo()["payload"], Value("text payload"));
    EXPECT_TRUE(first->hasSound());
    // A number payload is not kept: the userInfo payload is null.
    EXPECT_TRUE(pending("QNPushID2321")->content()->userInfo()["payload"].isNull());
    // "cover" replaced the third message with the fourth.
    auto const fourth = pending("QNPushID2322");
    EXPECT_EQ(fourth->content()->body(), "fourth");
    EXPECT_TRUE(fourth->content()->hasSound());

    createMessage("fifth", json(R"({"k": 2})"), json(R"({"sound": "none", "delay": 2.5})"));
    auto const fifth = pending("QNPushID2323")->content();
    // Lowercase "none" turns sound off.
    EXPECT_FALSE(fifth->hasSound());
    EXPECT_EQ(fifth->userInfo()["payload"], json(R"({"k": 2})"));

    // Delays 0 and -5 fire after a second, 2.5 after 2.5 s.
    auto& loop = dispatch::MainLoop::main();
    // The first, second and fourth messages use a one-second delay (default and -5 alike) and the
    // fifth uses 2.5 s. At 0.99 s nothing is delivered, at 1.01 s three are, at 2.49 s still
    // three, and at 2.51 s four.
    loop.advance(0.99);
    EXPECT_EQ(center()->deliveredNotifications().size(), 0u);
    loop.advance(0.02);
    EXPECT_EQ(center()->deliveredNotifications().size(), 3u);
    loop.advance(1.48);
    EXPECT_EQ(center()->deliveredNotifications().size(), 3u);
    loop.advance(0.02);
    EXPECT_EQ(center()->deliveredNotifications().size(), 4u);
}

// A local notification firing in the foreground only shows; its tap reaches the page once, as
// a click carrying the path and force options of the message.
TEST_F(LocalNotifications, AForegroundOneReachesThePageOnceAtItsTapWithThePathAndForceOptions)
{
    // Registers page listeners for receive and click. Each delivery's first element is the
    // listener name and its second the event.
    listen("receiver", "receive");
    listen("clicker", "click");
    createMessage("hello", "p", json(R"({"path": "pages/a.html", "force_notification": true})"));
    // Lets the default one-second delay pass so the notification is presented.
    dispatch::MainLoop::main().advance(1);
    EXPECT_TRUE(deliveries().asArray().empty()) << "shown, not delivered";
    auto const got = tapTheOnePresented();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][0], Value("clicker"));
    EXPECT_EQ(got[0][1], Value("click"));
    EXPECT_EQ(got[0][2]["content"], Value("hello"));
    EXPECT_EQ(got[0][2]["path"], Value("pages/a.html"));
    EXPECT_EQ(got[0][2]["force_notification"], Value(true));
}

// A request the centre refuses is said in the system log, not on stderr.
TEST_F(LocalNotifications, ASchedulingErrorGoesToTheSystemLog)
{
    // With notification permission denied, the centre refuses the request.
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, foundation::PermissionStatus::denied);
    foundation::SystemLog::clear();
    // Stderr is captured so the test can show that nothing was printed there.
    testing::internal::CaptureStderr();
    createMessage("hello", "p", Value::dictionary({}));
    dispatch::MainLoop::main().advance(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(center()->pendingNotificationRequests().empty());
    auto const lines = foundation::SystemLog::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, foundation::SystemLog::Level::error);
    EXPECT_EQ(lines[0].category, "push");
    EXPECT_NE(lines[0].text.find("Notifications are not allowed"), std::string::npos) << lines[0].text;
}

TEST_F(LocalNotifications, IconsAttachOnlyImagesTheScriptMayRead)
{
    // The server serves /pic.png as a static file; /named and /huge.png get their own handlers.
    testsupport::LoopbackHttpServer server({ { "/pic.png", std::vector<std::uint8_t>(kIcon.begin(), kIcon.end()) } });
    server.on("GET", "/named", [](auto const&, auto& response) {
        // The suggested filename steps up two folders; the checks below show the download stays
        // inside Library.
        response.set_header("Content-Disposition", "attachment; filename=\"../../x.png\"");
        response.set_content(kOtherIcon, "image/png");
    });
    server.on("GET", "/huge.png", [](auto const&, auto& response) {
        std::string body = kIcon;
        // Zero-padding makes the body exactly one byte over kMaxIconBytes, so only its size keeps
        // it from being attached.
        body.resize(services::push::kMaxIconBytes + 1, '\0');
        response.set_content(body, "image/png");
    });
    start();
    // A link inside www that points outside the app folder: its case expects no attachment.
    fs::create_symlink("/etc/hostname", app->appFolder() / "www" / "out.png");
    struct Case {
        std::string icon;
        std::string expected;
    };
    // An expected "" means no attachment: an absolute system path, the outward link, a missing
    // file, an unserved URL and an oversized body.
    std::vector<Case> const cases {
        { "_www/icon.png", kIcon },
        { "other.png", kOtherIcon },
        { "/etc/passwd", "" },
        { "_www/out.png", "" },
        { "_www/missing.png", "" },
        { server.url("/pic.png"), kIcon },
        { server.url("/none.png"), "" },
        { server.url("/named"), kOtherIcon },
        { server.url("/huge.png"), "" },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        createMessage("m", "p", Value::dictionary({ { "icon", cases[i].icon } }));
        // Each case is waited on before the next, so case i gets identifier QNPushID232 followed
        // by i+1 (2321 to 2329).
        waitForPending(i + 1);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const request = pending("QNPushID232" + std::to_string(i + 1));
        ASSERT_TRUE(request) << cases[i].icon;
        EXPECT_EQ(attachedBytes(request), cases[i].expected) << cases[i].icon;
    }
    // The suggested name was used (the URL's "named" has no extension), made safe: the
    // download stayed in Library.
    auto const named = pending("QNPushID232" + std::to_string(cases.size() - 1));
    ASSERT_FALSE(named->content()->attachments().empty());
    // The URL path "named" has no extension, so ".png" can only have come from the suggested
    // filename.
    EXPECT_TRUE(named->content()->attachments().front()->path().ends_with(".png"));
    EXPECT_FALSE(fs::exists(app->sandbox().library() / "x.png"));
    EXPECT_FALSE(fs::exists(app->sandbox().home() / "x.png"));
    // The centre keeps its own copies: the sources stay.
    EXPECT_EQ(fileText((app->appFolder() / "www" / "icon.png").string()), kIcon);
    for (auto const& request : center()->pendingNotificationRequests())
        for (auto const& attachment : request->content()->attachments())
            EXPECT_NE(attachment->path().find("UserNotifications"), std::string::npos);
}

// Scheduling needs nothing of the page: a notification whose web icon is still downloading when
// its page closes is scheduled with it, and its tap reaches the page that remains.
TEST_F(LocalNotifications, AWebIconNotificationIsScheduledAfterItsPageHasGone)
{
    testsupport::LoopbackHttpServer server({ { "/pic.png", std::vector<std::uint8_t>(kIcon.begin(), kIcon.end()) } });
    start();
    listen("clicker", "click");
    // Opens a second page. The message is created there and the page is closed while its icon may
    // still be downloading.
    auto second = app->openFrame("1;", "second");
    ASSERT_TRUE(second);
    EXPECT_TRUE(app->exec(*second, "push", "createMessage", Value::array({ "from second", "p", Value::dictionary({ { "icon", server.url("/pic.png") } }) })));
    app->app()->appWindow()->closeFrame(second, { "none", 0 });
    second = nullptr;
    waitForPending(1);
    // The counter advanced once from 2320 for this message without cover.
    auto const request = pending("QNPushID2321");
    ASSERT_TRUE(request);
    EXPECT_EQ(attachedBytes(request), kIcon);
    // Lets the default delay pass before the tap.
    dispatch::MainLoop::main().advance(1);
    auto const got = tapTheOnePresented();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][2]["content"], Value("from second"));
}

// Runtime messages attach an absolute file path and a web URL, but not a path relative to the app
// folder.
TEST_F(LocalNotifications, RuntimeMessagesAttachAbsolutePathsAndWebIconsOnly)
{
    testsupport::LoopbackHttpServer server({ { "/ad.png", std::vector<std::uint8_t>(kOtherIcon.begin(), kOtherIcon.end()) } });
    start();
    auto const absolute = (app->appFolder() / "www" / "icon.png").string();
    std::vector<std::pair<std::string, std::string>> const cases {
        { absolute, kIcon },
        { "www/icon.png", "" },
        { server.url("/ad.png"), kOtherIcon },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The content is the case index, so the loop below can match requests to cases in any
        // order.
        plugin()->createLocalActionMessage(foundation::box(Value::dictionary({ { "content", std::to_string(i) }, { "icon", cases[i].first } })));
        waitForPending(i + 1);
    }
    for (auto const& request : center()->pendingNotificationRequests()) {
        auto const i = std::stoul(request->content()->body());
        EXPECT_EQ(attachedBytes(request), cases[i].second) << cases[i].first;
        // Every runtime message gets the "adpushaction" category.
        EXPECT_EQ(request->content()->categoryIdentifier(), "adpushaction");
    }
    EXPECT_EQ(fileText(absolute), kIcon);
}

TEST_F(LocalNotifications, TheCentreKeepsADelegateWhenThePageThatScheduledCloses)
{
    listen("clicker", "click");
    auto second = app->openFrame("1;", "second");
    ASSERT_TRUE(second);
    // A two-second delay makes the notification fire after the page that scheduled it has closed.
    EXPECT_TRUE(app->exec(*second, "push", "createMessage", Value::array({ "from second", "p", Value::dictionary({ { "delay", 2 } }) })));
    app->app()->appWindow()->closeFrame(second, { "none", 0 });
    // Lets the close finish before checking that the centre still has a delegate.
    app->runUntilIdle();
    second = nullptr;
    EXPECT_TRUE(center()->delegate());
    dispatch::MainLoop::main().advance(2);
    // Its tap goes to the shared plugin, the remaining page's.
    auto const got = tapTheOnePresented();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][2]["content"], Value("from second"));
}

// One row of the action table. dplkOpenable says whether the "shop" scheme can be opened. opened
// and posts are the expected URLs and fixture lines. browser says whether the advertising browser
// should be showing.
struct ActionCase {
    char const* name;
    bool dplkOpenable;
    char const* payload;
    std::vector<std::string> opened;
    std::vector<std::string> posts;
    bool browser;
};

class PushActions : public LocalNotifications, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(PushActions, RunAsThePayloadSays)
{
    auto const& param = GetParam();
    auto application = uikit::UIApplication::sharedApplication();
    application->setURLSchemeOpenable("shop", param.dplkOpenable);
    // The method name is used as it stands.
    plugin()->procressPushActions(foundation::box(json(param.payload)));
    app->runUntilIdle();
    EXPECT_EQ(application->openedURLs(), param.opened);
    EXPECT_EQ(posts, param.posts);
    auto navigation = plugin()->navigationController();
    // The navigation controller must exist exactly when a browser is expected.
    ASSERT_EQ(navigation != nullptr, param.browser);
    if (param.browser) {
        auto browser = objc::ref_cast<QNH5ScreenAdvertisingBrowser>(navigation->childViewControllers().front());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->loadedURLs(), (std::vector<std::string> { "https://ad.example/page" }));
        // Closing the browser by user action also clears the plugin's navigation controller.
        browser->userClose();
        EXPECT_FALSE(plugin()->navigationController());
    }
}

// Traces from the table. An openable dplk opens only the dplk. When it is not openable, "Browser"
// opens the url outside the app, while "url" shows it in the in-app browser. "drovel" or "other"
// with an appid posts start with the parameters plus the appid. With no click_action and no appid,
// the url is opened. A missing or non-numeric tid posts 0, and a tid of ±1e300 saturates to the
// 64-bit limits.
INSTANTIATE_TEST_SUITE_P(Table, PushActions,
    ::testing::Values(
        ActionCase { "dplk_openable", true, R"({"tid": "12", "dplk": "shop://item", "click_action": "url", "url": "https://ad.example/page"})",
            { "shop://item" }, { "clicked 12" }, false },
        ActionCase { "dplk_closed_browser", false, R"({"tid": 3, "dplk": "shop://item", "click_action": "Browser", "url": "https://ad.example/page"})",
            { "https://ad.example/page" }, { "clicked 3" }, false },
        ActionCase { "url", false, R"({"tid": "7", "click_action": "url", "url": "https://ad.example/page"})", {}, { "clicked 7" }, true },
        ActionCase { "drovel_appid", false, R"({"click_action": "drovel", "appid": "A1", "parameters": {"x": 1}, "url": "https://ad.example/page"})",
            {}, { "clicked 0", R"(start {"x":1,"appid":"A1"})" }, false },
        ActionCase { "drovel_no_appid", false, R"({"click_action": "drovel", "url": "https://ad.example/page"})", {}, { "clicked 0" }, false },
        ActionCase { "other_appid", false, R"({"click_action": "other", "appid": "A2", "url": "https://ad.example/page"})",
            {}, { "clicked 0", R"(start {"appid":"A2"})" }, false },
        ActionCase { "missing_no_appid", false, R"({"tid": "x", "url": "https://ad.example/page"})", { "https://ad.example/page" },
            { "clicked 0" }, false },
        ActionCase { "missing_nothing", false, R"({"tid": 5})", {}, { "clicked 5" }, false },
        // A server's tid out of range saturates.
        ActionCase { "tid_too_large", false, R"({"tid": 1e300})", {}, { "clicked 9223372036854775807" }, false },
        ActionCase { "tid_too_small", false, R"({"tid": -1e300})", {}, { "clicked -9223372036854775808" }, false }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(LocalNotifications, APageCloseDismissesTheAdvertisingBrowser)
{
    start();
    auto frame = app->openFrame("1;", "second");
    ASSERT_TRUE(frame);
    // A "url" action from this page shows the in-app browser; closing the page must dismiss it.
    plugin()->procressPushActions(foundation::box(json(R"({"click_action": "url", "url": "https://ad.example/page"})")));
    app->runUntilIdle();
    ASSERT_TRUE(plugin()->navigationController());
    app->app()->appWindow()->closeFrame(frame, { "none", 0 });
    app->runUntilIdle();
    EXPECT_FALSE(plugin()->navigationController());
}

TEST_F(LocalNotifications, AScriptMadeAdvertisingPayloadNeverRunsActions)
{
    listen("clicker", "click");
    // The payload claims the advertising category, with a deep link, a browser action and an
    // appid.
    auto const forged = json(R"({"pushAction": "adpushaction", "dplk": "shop://x", "click_action": "browser", "url": "https://evil.example/", "appid": "Z"})");
    auto application = uikit::UIApplication::sharedApplication();
    application->setURLSchemeOpenable("shop", true);
    // The forged message is tapped once with the app active and once with it inactive.
    for (auto state : { uikit::UIApplicationStateActive, uikit::UIApplicationStateInactive }) {
        createMessage("ad", forged);
        dispatch::MainLoop::main().advance(1);
        auto delivered = center()->deliveredNotifications();
        ASSERT_FALSE(delivered.empty());
        // Resigning active before the tap makes this round's tap arrive while inactive.
        if (state == uikit::UIApplicationStateInactive)
            application->simulateResignActive();
        center()->tap(delivered.back());
        app->runUntilIdle();
        // Becoming active again restores the state for the next round.
        application->simulateBecomeActive();
    }
    // No URL was opened and no runtime action was posted in either state.
    EXPECT_TRUE(application->openedURLs().empty());
    EXPECT_TRUE(posts.empty());
    auto const got = deliveries();
    // Both taps reached the page as ordinary clicks with the payload unchanged.
    ASSERT_EQ(got.asArray().size(), 2u);
    EXPECT_EQ(got[1][1], Value("click"));
    EXPECT_EQ(got[1][2]["payload"], forged);
}

// The app launched from a notification: the engine holds its content in its launch options.
void relaunchFrom(Ref<usernotifications::UNNotificationContent> content)
{
    // The engine is destroyed and rebuilt with the notification content under the
    // local-notification launch key, then started. Method names are used as they stand.
    TMBCore::destoryEngine();
    TMBCore::initEngineWihtOptions(
        foundation::NSDictionary::create({ { uikit::UIApplicationLaunchOptionsLocalNotificationKey, content } }), 0, nullptr);
    TMBCore::Instance()->start();
}

TEST_F(LocalNotifications, AScriptMadeAdvertisingPayloadOpenedAtLaunchRunsNoActions)
{
    // A script-made payload claiming the advertising category. Its content is kept for the
    // relaunch.
    createMessage("ad", json(R"({"pushAction": "adpushaction", "url": "https://evil.example/", "click_action": "browser"})"));
    auto const content = center()->pendingNotificationRequests().front()->content();
    // Reset and start give a fresh app before the engine is relaunched from the saved content.
    app.reset();
    start();
    relaunchFrom(content);
    app->runUntilIdle();
    // The listener is registered after the launch, yet the launch click is still delivered to it
    // once.
    listen("clicker", "click");
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][2]["payload"]["url"], Value("https://evil.example/"));
    EXPECT_TRUE(uikit::UIApplication::sharedApplication()->openedURLs().empty());
    EXPECT_TRUE(posts.empty());
}

// An advertising launch runs the payload's actions ("clicked 4"), and from then on a runtime
// message with delay 0 is neither pending nor delivered after 2 s.
TEST_F(LocalNotifications, AnAdvertisingLaunchStopsLaterAdvertisingMessages)
{
    start();
    auto content = objc::make<usernotifications::UNNotificationContent>();
    // Built directly rather than through createMessage, so the category and payload are those a
    // runtime message carries.
    content->setCategoryIdentifier("adpushaction");
    content->setUserInfo(json(R"({"payload": {"pushAction": "adpushaction", "tid": "4"}})"));
    relaunchFrom(content);
    app->runUntilIdle();
    ASSERT_TRUE(plugin());
    app->runUntilIdle();
    EXPECT_EQ(posts, (std::vector<std::string> { "clicked 4" }));
    plugin()->createLocalActionMessage(foundation::box(json(R"({"content": "More", "delay": 0})")));
    dispatch::MainLoop::main().advance(2);
    EXPECT_TRUE(center()->pendingNotificationRequests().empty());
    EXPECT_TRUE(center()->deliveredNotifications().empty());
}

// Tapped while the app runs, the runtime's message goes back to the runtime; its actions run
// when it opened the app (above).
TEST_F(LocalNotifications, ARuntimeAdvertisingMessageTappedWhileRunningGoesToTheRuntime)
{
    // By name, as the runtime framework sends it.
    objc::send<void>(plugin(), "createLocalActionMessage:", Ref<NSObject>(foundation::box(json(R"({"content": "Sale", "delay": 1500, "tid": "9", "click_action": "other", "url": "https://ad.example/page"})"))));
    // The runtime delay 1500 fires between 1.49 s and 1.51 s, so it is read in milliseconds.
    auto& loop = dispatch::MainLoop::main();
    loop.advance(1.49);
    EXPECT_TRUE(center()->deliveredNotifications().empty());
    loop.advance(0.02);
    ASSERT_EQ(center()->deliveredNotifications().size(), 1u);
    // Tapped while inactive, the message posts only "ad click". Despite click_action "other" and
    // its url, nothing is opened and no "clicked" line appears.
    uikit::UIApplication::sharedApplication()->simulateResignActive();
    center()->tap(center()->deliveredNotifications().front());
    app->runUntilIdle();
    EXPECT_TRUE(uikit::UIApplication::sharedApplication()->openedURLs().empty());
    EXPECT_EQ(posts, (std::vector<std::string> { "ad click" }));
    EXPECT_EQ(center()->deliveredNotifications().front()->request()->content()->categoryIdentifier(), "adpushaction");
}

}
