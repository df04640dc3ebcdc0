/*
 * Tests "sendWithSystem", which turns a message into the items of a system activity sheet: the
 * content as text, then the loadable thumbs as images, then the href as a URL. It answers the
 * callback only when the sheet completes or is cancelled, or right away with an error code. The
 * fixture opens a page whose folder holds two 4×4 PNGs, gives it a key window whose root presents
 * the sheet, and serves images of 6 and 8 pixels plus a non-image file from a loopback server. The
 * tests also check that only one sheet shows at a time, that the popover is anchored on a pad,
 * that slow images never block the main loop, and when shared items are released.
 */
#include "tests/services/share/share_fixture.h"

#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/weak.h"
#include "platform/uikit/ui_activity_view_controller.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/net/register_net_classes.h"
#include "runtime/web/bridge_observer.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_pictures.h"

using foundation::Value;
using sharetest::json;
using uikit::UIActivityViewController;

namespace {

// Encodes a side×side test picture as PNG bytes for the loopback server to serve.
std::vector<std::uint8_t> pngBytes(int side)
{
    auto const text = testpictures::pngOf(testpictures::quadrants(side, side));
    return { text.begin(), text.end() };
}

class ShareSheetTest : public sharetest::ShareFixture {
protected:
    // Network classes are registered so that web thumbs can be fetched.
    ShareSheetTest() { runtime::net::registerNetClasses(); }

    // The app, with a window whose root presents the sheet.
    void startPage()
    {
        auto const picture = testpictures::pngOf(testpictures::quadrants(4, 4));
        // The page's own folder gets a.png and b.png, both 4 pixels wide, so a local image can be
        // told apart from the 6-pixel web image.
        start(json(R"({"sample": "TGShareSample"})"), { { "www/a.png", picture }, { "www/b.png", picture } });
        window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
        root = objc::make<uikit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        TMBCore::Instance()->setPersentViewController(root);
    }

    void TearDown() override
    {
        // The app goes first, and the loop then drains its pending sheet and image work before the
        // window and root it presents on are dropped.
        m_app.reset();
        loop.runUntilIdle();
        root = nullptr;
        window = nullptr;
        ShareFixture::TearDown();
    }

    // Returns the most recently shown sheet, or null when none was shown while runUntil waited.
    Ref<UIActivityViewController> waitForSheet()
    {
        runUntil([] { return !UIActivityViewController::shownSheets().empty(); });
        auto shown = UIActivityViewController::shownSheets();
        return shown.empty() ? nullptr : shown.back();
    }

    // "/junk.png" serves three bytes that are not an image, so loading it must fail.
    testsupport::LoopbackHttpServer server { { { "/c.png", pngBytes(6) }, { "/slow.png", pngBytes(8) }, { "/junk.png", { 1, 2, 3 } } } };
    Ref<uikit::UIWindow> window;
    Ref<uikit::UIViewController> root;
};

TEST_F(ShareSheetTest, SharesTheContentThumbsAndLinkInOrderLeavingOutWhatCannotBeShared)
{
    startPage();
    auto const message = Value::dictionary({
        { "content", "Look" },
        { "thumbs", Value::array({ "a.png", server.url("/c.png"), server.url("/never"), server.url("/junk.png"),
                        "_doc/none.png", "file:///etc/hosts", "../../../../../etc/hosts", 7 }) },
        { "pictures", Value::array({ "b.png", "b.png" }) },
        { "href", "https://example.com/page" },
    });
    call("sendWithSystem", Value::array({ "cb", message }));
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    auto const& items = sheet->activityItems();
    // The four items are the content, the two usable thumbs in their given order, and the link.
    ASSERT_EQ(items.size(), 4u);
    auto const* text = dynamic_cast<foundation::NSString const*>(items[0].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Look");
    auto const* first = dynamic_cast<uikit::UIImage const*>(items[1].get());
    auto const* second = dynamic_cast<uikit::UIImage const*>(items[2].get());
    ASSERT_TRUE(first && second) << "the thumbs are shared, not the pictures";
    EXPECT_EQ(first->size().width, 4) << "a file of the page's own folder";
    EXPECT_EQ(second->size().width, 6) << "a web image, in its place";
    auto const* link = dynamic_cast<foundation::NSURL const*>(items[3].get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->absoluteString(), "https://example.com/page");
    // No answer is sent while the sheet is still open.
    EXPECT_TRUE(answers("cb").empty()) << "the sheet answers when the person is done";

    sheet->share();
    loop.runUntilIdle();
    // A completed share answers 0 and removes the sheet.
    EXPECT_EQ(messages("cb"), std::vector<Value> { Value(0) });
    EXPECT_TRUE(UIActivityViewController::shownSheets().empty());
}

TEST_F(ShareSheetTest, AnswersCancelBadMessagesAndNothingToShare)
{
    startPage();
    call("sendWithSystem", Value::array({ "cancelled", json(R"({"content": "a"})") }));
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    sheet->cancel();
    loop.runUntilIdle();
    // The remaining calls come after the first sheet is gone, so none of them is refused because a
    // sheet is already showing.
    call("sendWithSystem", Value::array({ "bad", "text" }));
    // Every thumb here is unusable, leaving nothing to share; image loading is asynchronous, so
    // the test waits for this answer.
    call("sendWithSystem", Value::array({ "nothing", json(R"({"thumbs": ["file:///etc/hosts"]})") }));
    // With no message argument at all, nothing is answered.
    call("sendWithSystem", Value::array({ "none" }));
    runUntil([&] { return !answers("nothing").empty(); });
    EXPECT_EQ(messages("cancelled"), std::vector<Value> { json(R"({"code": -2, "message": "user cancelled"})") });
    EXPECT_EQ(messages("bad"), std::vector<Value> { json(R"({"code": -1, "message": "Parameter error"})") });
    EXPECT_EQ(messages("nothing"), std::vector<Value> { json(R"({"code": -3, "message": "share error"})") });
    EXPECT_TRUE(answers("none").empty());
}

// Nothing shows over a shown sheet: a second one is answered -3 at once, and the first still
// answers when the person is done with it.
TEST_F(ShareSheetTest, ASecondSheetWhileOneIsShownIsAnswered)
{
    startPage();
    call("sendWithSystem", Value::array({ "first", json(R"({"content": "a"})") }));
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    call("sendWithSystem", Value::array({ "second", json(R"({"content": "b"})") }));
    // The refusal can arrive later, so the test waits for it instead of checking at once.
    runUntil([&] { return !answers("second").empty(); });
    EXPECT_EQ(messages("second"), std::vector<Value> { json(R"({"code": -3, "message": "share error"})") });
    EXPECT_EQ(UIActivityViewController::shownSheets().size(), 1u);
    sheet->cancel();
    loop.runUntilIdle();
    EXPECT_EQ(messages("first"), std::vector<Value> { json(R"({"code": -2, "message": "user cancelled"})") });
    // With the first gone, a sheet shows again.
    call("sendWithSystem", Value::array({ "third", json(R"({"content": "c"})") }));
    ASSERT_TRUE(waitForSheet());
    EXPECT_TRUE(answers("third").empty());
}

TEST_F(ShareSheetTest, OnAPadTheSheetPointsAtTheBottomMiddleOfThePage)
{
    // The idiom is set before the page starts so that the sheet is presented as a popover.
    uikit::UIDevice::setUserInterfaceIdiom(uikit::UIUserInterfaceIdiomPad);
    startPage();
    call("sendWithSystem", Value::array({ "cb", json(R"({"content": "a"})") }));
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    auto popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    CGRect const page = m_app->mainFrame()->bounds();
    EXPECT_EQ(popover->sourceView().get(), m_app->mainFrame().get());
    // The popover points at the page's bottom edge, halfway across, from a rectangle 1 point wide.
    EXPECT_EQ(popover->sourceRect().origin.x, page.size.width / 2);
    EXPECT_EQ(popover->sourceRect().origin.y, page.size.height);
    EXPECT_EQ(popover->sourceRect().size.width, 1);
    // 15 is UIKit's union of the up, down, left and right arrow directions.
    EXPECT_EQ(popover->permittedArrowDirections(), 15u);
}

TEST_F(ShareSheetTest, ASlowImageNeverHoldsUpThePagesMainLoop)
{
    // The server stalls "/slow.png" until release() is called, so the image load cannot finish on
    // its own.
    server.holdAfter("/slow.png", 16);
    startPage();
    call("sendWithSystem", Value::array({ "cb", Value::dictionary({ { "thumbs", Value::array({ server.url("/slow.png") }) } }) }));
    bool ran = false;
    // A task posted to the main loop still runs while the image is held, which shows that the load
    // does not block the loop.
    dispatch::MainLoop::main().post([&] { ran = true; });
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(UIActivityViewController::shownSheets().empty()) << "the sheet waits for its images";
    server.release();
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    // After release the sheet shows with the one slow image as its only item.
    EXPECT_EQ(sheet->activityItems().size(), 1u);
}


// Looks, on the turn after each answer is sent (when the page receives it), whether an object
// is still alive.
class AliveWhenAnswered : public runtime::BridgeObserver {
public:
    // The observer registers itself on construction and unregisters on destruction. The weak
    // reference it holds must outlive it.
    explicit AliveWhenAnswered(Weak<NSObject>& watched) : m_watched(watched) { runtime::addBridgeObserver(this); }
    ~AliveWhenAnswered() override { runtime::removeBridgeObserver(this); }

    void resultSent(std::string const&, std::string const&, runtime::PageResult const&) override
    {
        // The check runs on the next turn, when the page has received the answer, and records
        // whether the watched object was still alive then.
        dispatch::MainLoop::main().post([this] { seen.push_back(static_cast<bool>(m_watched.lock())); });
    }

    std::vector<bool> seen;

private:
    Weak<NSObject>& m_watched;
};

TEST_F(ShareSheetTest, APictureIsLetGoOnlyAfterThePageHasItsAnswer)
{
    startPage();
    for (bool completed : { true, false }) {
        SCOPED_TRACE(completed ? "shared" : "cancelled");
        std::string const callbackId = completed ? "shared" : "cancelled";
        // With no thumbs, the picture is shared from "pictures", so the sheet's single item is
        // a.png's image.
        call("sendWithSystem", Value::array({ callbackId, Value::dictionary({ { "pictures", Value::array({ "a.png" }) } }) }));
        Weak<NSObject> picture;
        AliveWhenAnswered watch(picture);
        {
            auto sheet = waitForSheet();
            ASSERT_TRUE(sheet);
            ASSERT_EQ(sheet->activityItems().size(), 1u);
            picture = Weak<NSObject>(sheet->activityItems()[0]);
            if (completed)
                sheet->share();
            else
                sheet->cancel();
        }
        loop.runUntilIdle();
        ASSERT_EQ(answers(callbackId).size(), 1u);
        // The picture was still alive on the turn after the answer, so releasing the items did not
        // run before the answer reached the page.
        EXPECT_EQ(watch.seen, std::vector<bool> { true }) << "freeing the pictures does not hold up the answer";
        // By the end of the drained loop the picture has been released.
        EXPECT_FALSE(picture.lock()) << "they go a turn later";
        EXPECT_TRUE(UIActivityViewController::shownSheets().empty());
    }
}

}
