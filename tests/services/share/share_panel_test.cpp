/*
 * Tests the share panel singleton, which builds an action sheet of share entries, composes a
 * message for each choice and passes a tapped choice to its share service. The panel's services
 * are read from the "Share"/"extend" dictionary of a feature.plist that startWith writes into the
 * bundle. A loopback HTTP server stands in for the short-link service: its handler records the
 * posted fields and replies with `answer`. Tests read the sheet through entries() and tap(), and
 * read the panel's state through messageFor(Choice) and shareHref(). The short-link tests rebuild
 * m_app with a "shortLinkService" setting that points at that server.
 */
#include "tests/services/share/share_fixture.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_activity_view_controller.h"
#include "platform/foundation/plist.h"
#include "platform/uikit/ui_action_sheet.h"
#include "runtime/net/register_net_classes.h"
#include "services/share/qn_drov_share_manager.h"
#include "services/share/qn_drov_share_view.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_pictures.h"
#include "runtime/engine/tmb_core.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>

using foundation::Value;
using sharetest::json;

namespace {

// Praise text that the panel appends to the quoted app name when an app share gives no content of
// its own; MakesEachChoicesMessageWithTheDefaultTexts expects the content "\"Demo\"" followed by
// this text.
constexpr char kPraise[] = "是个很赞的App，如果你有ostrel引擎还能省流量秒装，快来体验吧!";

class SharePanelTest : public sharetest::ShareFixture {
protected:
    SharePanelTest()
    {
        // Network classes are registered so that the panel's short-link request can go out to the
        // loopback server.
        runtime::net::registerNetClasses();
        // The handler runs on the server's thread, so it reads `answer` and writes `fields` only
        // under `mutex`; a test may swap `answer` between requests.
        server.on("POST", "/sd/reg", [this](httplib::Request const& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            // A field absent from the request is stored as httplib's empty string, so each round
            // of a test sees all four keys.
            for (auto const* field : { "appid", "deviceid", "wap", "stream" })
                fields[field] = request.get_param_value(field);
            response.set_content(answer, "application/json");
        });
    }

    // The panel's services come from the run bundle's resource bundle.
    void startWith(Value extend)
    {
        // The fixture gets an empty service list, so the panel's entries come only from the plist
        // written below.
        start(json(R"({})"));
        auto const folder = foundation::NSBundle::mainBundle()->bundlePath() / "TamberloApi.bundle";
        std::filesystem::create_directories(folder);
        // The dereference assumes that serialisation succeeds. The plist holds one path, Share →
        // extend → the caller's map of service type to class name.
        auto const bytes = *foundation::plistFromValue(
            Value::dictionary({ { "Share", Value::dictionary({ { "extend", std::move(extend) } }) } }), foundation::PlistFormat::xml);
        // The write is binary so that the XML bytes reach the file exactly as produced.
        std::ofstream(folder / "feature.plist", std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Returns the button titles in sheet order, including the trailing "Cancel". The loop
    // condition checks for a sheet first, so the result is empty when no sheet is shown.
    std::vector<std::string> entries() const
    {
        auto sheet = QNDrovShareView::Instance()->actionSheet();
        std::vector<std::string> titles;
        for (long index = 0; sheet && index < sheet->numberOfButtons(); ++index)
            titles.push_back(sheet->buttonTitleAtIndex(index));
        return titles;
    }

    // Taps every button whose title matches; an unknown title taps nothing and does not fail. The
    // sheet is used without a null check, so a sheet must already be shown.
    void tap(std::string const& title)
    {
        auto sheet = QNDrovShareView::Instance()->actionSheet();
        for (long index = 0; index < sheet->numberOfButtons(); ++index)
            if (sheet->buttonTitleAtIndex(index) == title)
                ASSERT_TRUE(sheet->tapButtonAtIndex(index));
    }

    testsupport::LoopbackHttpServer server;
    // Guards `fields` and `answer`, which the server thread and the test thread share.
    std::mutex mutex;
    // Form fields of the most recent short-link request, keyed by name.
    std::map<std::string, std::string> fields;
    // Default reply, giving the panel a short link under "surl".
    std::string answer { R"({"surl": "https://s.example/abc"})" };
};

// Four service types share the sample class; "gone" names a class that does not exist and so
// yields no service.
Value const kAllServices = json(R"({"qq": "TGShareSample", "weixin": "TGShareSample", "sinaweibo": "TGShareSample",
    "other": "TGShareSample", "gone": "NoSuchShareClass"})");

// Marks each type as authorised and as having its own client app. It must run before start so that
// the services report these flags.
void nativeClients(std::initializer_list<char const*> types)
{
    for (auto const* type : types)
        TGShareSample::setBehaviour(type, { .authorized = true, .nativeClient = true });
}

TEST_F(SharePanelTest, ShowsAnEntryPerServiceAndModeThenMoreSharing)
{
    // "sinaweibo" is left without a native client and still gets its entry; "other" gets no entry
    // of its own.
    nativeClients({ "qq", "weixin", "other" });
    startWith(kAllServices);
    auto panel = QNDrovShareView::Instance();
    panel->showSharePanelTitle(nullptr, "t", "page text", "https://example.com/p");
    ASSERT_TRUE(panel->actionSheet());
    // The sheet's title is fixed and does not come from the title passed in.
    EXPECT_EQ(panel->actionSheet()->title(), "Share");
    auto titles = entries();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Cancel");
    // "Cancel" is removed so that only the share entries are compared.
    titles.pop_back();
    std::vector<std::string> const page { "QQ friends", "WeChat friends", "WeChat Moments", "Sina Weibo", "More sharing" };
    EXPECT_EQ(titles, page) << "a service not using its own app and not \"sinaweibo\" is left out";

    // An app share drops the qq and sinaweibo entries even though those services exist, leaving
    // the two weixin entries and "More sharing".
    panel->showSharePanelApp(nullptr, "Demo", "app1", "/icon.png");
    titles = entries();
    titles.pop_back();
    EXPECT_EQ(titles, (std::vector<std::string> { "WeChat friends", "WeChat Moments", "More sharing" }));
}

// The runtime reaches the panel by name: the class method and the entry points, with nil for a
// text it does not give.
TEST_F(SharePanelTest, ThePanelIsShownByName)
{
    nativeClients({ "weixin" });
    startWith(json(R"({"weixin": "TGShareSample"})"));
    // The selector reaches the same singleton as the C++ accessor.
    auto const panel = objc::send<Ref<NSObject>>(objc::classNamed("QNDrovShareView"), "Instance");
    ASSERT_EQ(panel, Ref<NSObject>(QNDrovShareView::Instance()));
    // Wraps a C string as an NSString object, the form that message arguments take when sent by
    // name.
    auto const text = [](char const* value) { return Ref<NSObject>(foundation::NSString::create(value)); };
    using Choice = QNDrovShareView::Choice;

    // A nil title leaves the More message with only "content" and "href"; no "title" key is added.
    objc::send<void>(panel, "showSharePanel:Title:Content:Href:", Ref<uikit::UIView>(), Ref<NSObject>(), text("Page"), text("https://p.example/"));
    EXPECT_EQ(entries(), (std::vector<std::string> { "WeChat friends", "WeChat Moments", "More sharing", "Cancel" }));
    EXPECT_EQ(QNDrovShareView::Instance()->messageFor(Choice::More), Value::dictionary({ { "content", "Page" }, { "href", "https://p.example/" } }));

    // A nil icon path is accepted, and the app name becomes the title.
    objc::send<void>(panel, "showSharePanel:AppName:AppID:IconPath:", Ref<uikit::UIView>(), text("Demo"), text("app1"), Ref<NSObject>());
    EXPECT_EQ(QNDrovShareView::Instance()->messageFor(Choice::Friends)["title"], Value("Demo"));

    // With no app id or icon, the Moments title is the quoted content, a space, then the href.
    objc::send<void>(panel, "showSharePanel:AppName:AppID:IconPath:Href:content:", Ref<uikit::UIView>(), text("Demo"), Ref<NSObject>(),
        Ref<NSObject>(), text("https://d.example/x"), text("Try it"));
    EXPECT_EQ(QNDrovShareView::Instance()->messageFor(Choice::Moments)["title"], Value("\"Try it\" https://d.example/x"));

    // No system sheet has been presented yet, so anything found later comes from the call below.
    EXPECT_TRUE(uikit::UIActivityViewController::shownSheets().empty());
    // Every argument is nil, and the More message still carries the href from the previous call.
    objc::send<void>(panel, "showSystemShare:AppName:AppID:IconPath:Href:content:", Ref<uikit::UIView>(), Ref<NSObject>(), Ref<NSObject>(),
        Ref<NSObject>(), Ref<NSObject>(), Ref<NSObject>());
    EXPECT_EQ(QNDrovShareView::Instance()->messageFor(Choice::More)["href"], Value("https://d.example/x"));
}

// An application share's icon is the app's own file, wherever it lies: the system sheet shares
// it, though a script naming the same file would have it left out.
TEST_F(SharePanelTest, MoreSharingSharesTheAppsIconThroughTheSystemSheet)
{
    startWith(json(R"({})"));
    // A key window whose root is registered as the presenting controller gives the system sheet
    // somewhere to appear.
    auto window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    auto root = objc::make<uikit::UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    TMBCore::Instance()->setPersentViewController(root);
    auto const icon = foundation::NSBundle::mainBundle()->bundlePath() / "AppIcon.png";
    auto const picture = testpictures::pngOf(testpictures::quadrants(4, 4));
    // The icon is a real 4×4 PNG in the bundle folder, so the sheet can load it as an image.
    std::ofstream(icon, std::ios::binary) << picture;

    auto panel = QNDrovShareView::Instance();
    panel->showSharePanelApp(nullptr, "Demo", "app1", icon.string());
    tap("More sharing");
    // The sheet is presented asynchronously after the tap, so the test runs the loop until it
    // appears.
    runUntil([] { return !uikit::UIActivityViewController::shownSheets().empty(); });
    auto const shown = uikit::UIActivityViewController::shownSheets();
    ASSERT_EQ(shown.size(), 1u);
    auto const& items = shown[0]->activityItems();
    ASSERT_EQ(items.size(), 3u) << "the content, the icon, the link";
    // The middle item is the icon loaded as an image, not its path.
    EXPECT_TRUE(dynamic_cast<uikit::UIImage const*>(items[1].get()));
    shown[0]->cancel();
    loop.runUntilIdle();
    // The presenting controller is cleared so that the singleton core does not keep this test's
    // root.
    TMBCore::Instance()->setPersentViewController(nullptr);
}

TEST_F(SharePanelTest, APageShareWithoutAQQServiceShowsNoQQEntry)
{
    nativeClients({ "weixin" });
    startWith(json(R"({"weixin": "TGShareSample"})"));
    // A page share with no title still shows no QQ entry, because no qq service is configured.
    QNDrovShareView::Instance()->showSharePanelTitle(nullptr, std::nullopt, "c", "l");
    EXPECT_EQ(entries(), (std::vector<std::string> { "WeChat friends", "WeChat Moments", "More sharing", "Cancel" }));
}

TEST_F(SharePanelTest, MakesEachChoicesMessageWithTheDefaultTexts)
{
    // No service is configured, yet messageFor still builds every choice's message.
    startWith(json(R"({})"));
    auto panel = QNDrovShareView::Instance();
    panel->showSharePanelApp(nullptr, "Demo", "app1", "/icon.png");
    std::string const content = std::string("\"Demo\"") + kPraise;
    // Without an href, an app share links to a default address built from the app id, here "app1".
    std::string const link = "https://s.vexa.example/s/app1?__f=d3&__drovel";
    // The icon path becomes a one-element array holding its file URL.
    auto const icon = Value::array({ "file:///icon.png" });
    using Choice = QNDrovShareView::Choice;
    EXPECT_EQ(panel->messageFor(Choice::Friends), Value::dictionary({ { "title", "Demo" }, { "content", content }, { "href", link },
        { "extra", json(R"({"scene": "WXSceneSession"})") } }));
    // The Moments message holds only a title: the content and the link joined by one space.
    EXPECT_EQ(panel->messageFor(Choice::Moments), Value::dictionary({ { "title", content + " " + link },
        { "extra", json(R"({"scene": "WXSceneTimeline"})") } }));
    EXPECT_EQ(panel->messageFor(Choice::Weibo), Value::dictionary({ { "title", "Demo" }, { "content", content + " " + link }, { "pictures", icon } }));
    EXPECT_EQ(panel->messageFor(Choice::QQ), Value::dictionary({ { "content", content }, { "href", link }, { "pictures", icon } }));
    // For an app share, More sharing sends the same message as QQ.
    EXPECT_EQ(panel->messageFor(Choice::More), panel->messageFor(Choice::QQ));

    // When content is given, it is quoted with no praise text appended, and the given href
    // replaces the default link.
    panel->showSharePanelAppHref(nullptr, "Demo", std::nullopt, std::nullopt, "https://d.example/x", "Try it");
    EXPECT_EQ(panel->messageFor(Choice::Moments)["title"], Value("\"Try it\" https://d.example/x"));
    EXPECT_EQ(panel->messageFor(Choice::Friends)["href"], Value("https://d.example/x"));

    // A page share without a title uses the content, "Page", as the title.
    panel->showSharePanelTitle(nullptr, std::nullopt, "Page", "https://p.example/");
    EXPECT_EQ(panel->messageFor(Choice::Moments), Value::dictionary({ { "title", "\"Page\" https://p.example/" },
        { "extra", json(R"({"scene": "WXSceneTimeline"})") } }));
    EXPECT_EQ(panel->messageFor(Choice::Friends), Value::dictionary({ { "title", "Page" }, { "content", "Page" },
        { "href", "https://p.example/" }, { "extra", json(R"({"scene": "WXSceneSession"})") } }));
    // A page share's Weibo message has no pictures, and its content is the quoted text followed by
    // the link.
    EXPECT_EQ(panel->messageFor(Choice::Weibo), Value::dictionary({ { "title", "Page" }, { "content", "\"Page\" https://p.example/" } }));
    EXPECT_EQ(panel->messageFor(Choice::QQ), Value::dictionary({ { "content", "Page" }, { "href", "https://p.example/" }, { "pictures", icon } }));
    EXPECT_EQ(panel->messageFor(Choice::More), Value::dictionary({ { "content", "Page" }, { "href", "https://p.example/" } }));
}

TEST_F(SharePanelTest, AChoiceAuthorizesItsServiceFirstThenSends)
{
    // The weixin service starts unauthorised and answers each operation after 0.1 s, so the tap
    // must authorise before it can send.
    TGShareSample::setBehaviour("weixin", { .nativeClient = true, .after = 0.1 });
    startWith(json(R"({"weixin": "TGShareSample"})"));
    auto panel = QNDrovShareView::Instance();
    panel->showSharePanelApp(m_app->mainFrame(), "Demo", "app1", "/icon.png");
    tap("WeChat friends");
    // One second covers the 0.1 s authorisation and the send that follows it.
    loop.advance(1);
    auto const& records = TGShareSample::records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].operation, "authorize");
    EXPECT_EQ(records[1].operation, "send");
    EXPECT_EQ(records[1].payload["title"], Value("Demo"));
    // The friends entry sends with scene 1 in the payload.
    EXPECT_EQ(records[1].payload["scene"], Value(1));
    panel->showSharePanelApp(m_app->mainFrame(), "Demo", "app1", "/icon.png");
    // Cancel sends nothing, so the record count stays at two.
    tap("Cancel");
    loop.advance(1);
    EXPECT_EQ(TGShareSample::records().size(), 2u);
}

TEST_F(SharePanelTest, AnAppShareAsksForAShortLinkAndSharesItFromThenOn)
{
    startWith(json(R"({})"));
    // The old app is destroyed before its replacement is built, so only one app exists at a time.
    m_app.reset();
    m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
        .settings = Value::dictionary({ { "shortLinkService", server.url("") } }),
    });
    auto panel = QNDrovShareView::Instance();
    // The href contains a space and a query, so the test can check which fields carry it raw and
    // which carry it encoded.
    panel->showSharePanelAppHref(nullptr, "Demo", "app 1", std::nullopt, "https://d.example/a b?x=1&y=2", "c");
    // The reply arrives asynchronously; the test waits until the panel has adopted the short link.
    runUntil([&] { return panel->shareHref() == "https://s.example/abc"; });
    std::lock_guard lock(mutex);
    EXPECT_EQ(fields["appid"], "app 1");
    EXPECT_EQ(fields["wap"], "https://d.example/a b?x=1&y=2");
    // "stream" is "url=" followed by the percent-encoded href: ':' becomes %3A, '/' %2F, ' ' %20,
    // '?' %3F, '=' %3D and '&' %26.
    EXPECT_EQ(fields["stream"], "url=https%3A%2F%2Fd.example%2Fa%20b%3Fx%3D1%26y%3D2");
    // Only the device id's length, 36 characters, is checked.
    EXPECT_EQ(fields["deviceid"].size(), 36u);
    // After the reply arrives, the Friends message links to the short link instead of the original
    // href.
    EXPECT_EQ(panel->messageFor(QNDrovShareView::Friends)["href"], Value("https://s.example/abc"));
}

TEST_F(SharePanelTest, AShortLinkThatIsNotAWebAddressInTextIsIgnored)
{
    // Each reply fails in a different way: a number, a non-web scheme, an array, a top-level
    // array, and text that is not JSON.
    for (auto const* reply : { R"({"surl": 5})", R"x({"surl": "javascript:alert(1)"})x", R"({"surl": ["https://a"]})", R"([1])", "not json" }) {
        {
            std::lock_guard lock(mutex);
            // A new reply is set under the lock, since the server thread reads `answer`.
            answer = reply;
            fields.clear();
        }
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .settings = Value::dictionary({ { "shortLinkService", server.url("") } }),
        });
        auto panel = QNDrovShareView::Instance();
        // The count of ended requests is taken before the panel is shown. Waiting for it to grow
        // by one catches a request that ended without a usable link.
        int const ended = panel->shortLinkRequestsEnded();
        panel->showSharePanelAppHref(nullptr, "Demo", "app1", std::nullopt, "https://d.example/", "c");
        runUntil([&] { return panel->shortLinkRequestsEnded() == ended + 1; });
        // In every case the panel keeps the original href.
        EXPECT_EQ(panel->shareHref(), "https://d.example/") << reply;
        // Each round ends with the app destroyed so that the next round builds a fresh one; the
        // panel singleton persists across rounds.
        m_app.reset();
    }
}

}
