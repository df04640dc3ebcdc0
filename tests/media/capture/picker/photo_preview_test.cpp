// The preview pages and their zoomable picture: how a picture of each shape fits a 375 x 667
// page, the maximum zoom of panoramas and reused pages, the double tap, the download ring, a
// reused page's late deliveries, GIFs and the pager's scroll notice.

#include "media/capture/picker/qnpk_asset_preview_cell.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_video_preview_cell.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/uikit/ui_application.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_gifs.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace photopreviewtest {

using namespace media;
using namespace uikit;

// Opens the file in binary mode so JPEG and GIF bytes pass through unchanged, replacing anything
// already at the path.
void putFile(std::filesystem::path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each test runs in a fresh process. The scratch folder plays the device's photo storage, and the
// shared photo store is seeded from it.
class PhotoPreviewTest : public testsupport::FreshProcessFixture {
protected:
    // The UIKit, drawing and picker classes are registered before any test makes a view or cell
    // with objc::make.
    PhotoPreviewTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
    }

    // The pictures and library.json must exist before the store is seeded from the folder. Extra
    // files, such as the GIF test's, are written before this call for the same reason.
    void seed(std::string const& library)
    {
        using namespace testpictures;
        putFile(device.path() / "red.jpg", jpegOf(quadrantsOf(40, 40, { kRed, kRed, kRed, kRed })));
        putFile(device.path() / "blue.jpg", jpegOf(quadrantsOf(40, 40, { kBlue, kBlue, kBlue, kBlue })));
        // At 120 x 40 this picture is three times as wide as it is tall, the shape the panorama
        // test expects to raise the maximum zoom.
        putFile(device.path() / "wide.jpg", jpegOf(quadrantsOf(120, 40, { kRed, kBlue, kRed, kBlue })));
        putFile(device.path() / "library.json", library);
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    // Matches either the file's name on disk or the record's filename. It returns nullptr when
    // nothing matches, so calls like model("red.jpg")->asset() depend on that file having been
    // seeded.
    Ref<QNPKAssetModel> model(std::string const& file, unsigned long type = QNPKAssetMediaTypePhoto)
    {
        for (auto const& a : photos::PhotoLibraryStore::shared().assets())
            if (a->record().file.filename() == file || a->record().filename == file)
                return QNPKAssetModel::modelWithAssetType(a, type);
        return nullptr;
    }

    // The page is laid out once at the 375 x 667 page size, so its subviews have frames before a
    // test gives it an image.
    static Ref<QNPKPhotoPreviewView> page()
    {
        auto view = objc::make<QNPKPhotoPreviewView>();
        view->setFrame({ { 0, 0 }, { 375, 667 } });
        view->layoutSubviews();
        return view;
    }

    // Each round drains the global queues and then runs the main loop until idle. Four rounds let
    // work that hops between a background queue and the main loop complete several hops.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
};

TEST_F(PhotoPreviewTest, PicturesOfEachShapeFitThePageWidth)
{
    // container is the expected frame of the image container, contentHeight the scroll view's
    // expected content height, and bounces whether vertical bouncing is on.
    struct Case {
        char const* what;
        int width;
        int height;
        CGRect container;
        CGFloat contentHeight;
        bool bounces;
    };
    // The scroll view is 355 wide; a page-shaped picture is 355 x 667.
    Case const cases[] = {
        { "the page's own aspect fills it", 355, 667, { { 0, 0 }, { 355, 667 } }, 667, false },
        { "a tall screenshot is top-aligned and scrolls", 355, 2000, { { 0, 0 }, { 355, 2000 } }, 2000, true },
        { "one point too tall is trimmed", 355, 668, { { 0, 0 }, { 355, 667 } }, 667, false },
        { "a wide picture is centred", 710, 355, { { 0, 245 }, { 355, 177 } }, 667, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = page();
        // The pixels are a flat grey (every byte 90). Only the picture's size matters to the
        // layout.
        view->imageView()->setImage(UIImage::imageWithRGBA(c.width, c.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 4, 90)));
        view->resizeSubviews();
        // Whatever the picture, the scroll view sits 10 points in from the left of the 375-wide
        // page and is 355 wide.
        EXPECT_EQ(view->scrollView()->frame(), (CGRect { { 10, 0 }, { 355, 667 } }));
        auto const frame = view->imageContainerView()->frame();
        EXPECT_EQ(frame.size, c.container.size);
        // The half-point tolerance covers rounding. A 710 x 355 picture scaled to 355 wide is
        // 177.5 tall and is shown 177 tall, and (667 − 177) / 2 gives 245.
        EXPECT_NEAR(frame.origin.y, c.container.origin.y, 0.5);
        EXPECT_EQ(view->scrollView()->contentSize().height, c.contentHeight);
        EXPECT_EQ(view->scrollView()->alwaysBounceVertical(), c.bounces);
        // The image view is expected to take exactly the container's size in every case.
        EXPECT_EQ(view->imageView()->frame().size, c.container.size);
    }
}

TEST_F(PhotoPreviewTest, APanoramaZoomsFurtherAndAReusedPageGoesBack)
{
    seed("{}");
    auto cell = objc::make<QNPKPhotoPreviewCell>();
    // The frame is set before the model so the preview fits the picture to the page.
    cell->setFrame({ { 0, 0 }, { 375, 667 } });
    cell->setModel(model("wide.jpg"));
    EXPECT_DOUBLE_EQ(cell->previewView()->scrollView()->maximumZoomScale(), 5) << "3:1 is 2.5 x 3 / 1.5";
    // A reused page showing a square picture must drop back to the ordinary maximum of 2.5 and not
    // keep the panorama's 5.
    cell->setModel(model("red.jpg"));
    EXPECT_DOUBLE_EQ(cell->previewView()->scrollView()->maximumZoomScale(), 2.5);
}

TEST_F(PhotoPreviewTest, ADoubleTapZoomsToTheMaximumAroundTheTapAndBack)
{
    seed("{}");
    auto view = page();
    // settle lets the asynchronous image request deliver before the taps; the ASSERT below stops
    // the test if no image came.
    view->setAsset(ref_cast<photos::PHAsset>(model("red.jpg")->asset()));
    settle();
    ASSERT_TRUE(view->imageView()->image());
    int singles = 0;
    view->singleTapGestureBlock = [&] { ++singles; };
    auto& loop = dispatch::MainLoop::main();

    // The same two-tap touch goes to both recognizers. The single tap must wait for the double tap
    // to fail, so it never fires here.
    view->singleTap()->tap({ 100, 300 }, 2);
    view->doubleTap()->tap({ 100, 300 }, 2);
    // Moves the main loop's clock one second on, so timed work that is due by then runs.
    loop.advance(1);
    settle();
    EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), 2.5);
    EXPECT_EQ(singles, 0) << "the double tap alone";
    // A zoom centred on (100, 300) rather than on the picture's middle leaves a positive vertical
    // offset.
    EXPECT_GT(view->scrollView()->contentOffset().y, 0) << "around the tapped spot";

    // A double tap while already at the maximum zoom goes back to a scale of 1.
    view->doubleTap()->tap({ 100, 300 }, 2);
    loop.advance(1);
    settle();
    EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), 1);

    // A one-tap touch makes the double tap fail, and only after that does the single tap reach the
    // block.
    view->singleTap()->tap({ 100, 300 }, 1);
    view->doubleTap()->tap({ 100, 300 }, 1);
    loop.advance(1);
    EXPECT_EQ(singles, 1) << "once the double tap failed";
}

TEST_F(PhotoPreviewTest, TheRingShowsAtLeastASliverAndGoesAtTheEnd)
{
    seed(R"({"assets": {"red.jpg": {"cloud": {"progress": [0.001, 0.5, 1], "every": 0.5}}}})");
    auto view = page();
    std::vector<double> reported;
    view->imageProgressUpdateBlock = [&](double p) { reported.push_back(p); };
    view->setAsset(ref_cast<photos::PHAsset>(model("red.jpg")->asset()));
    // The picture is downloading, so a request ID is held until the download ends. A value of 0
    // means no request.
    EXPECT_NE(view->imageRequestID(), 0);
    auto& loop = dispatch::MainLoop::main();
    // The request is started on the global queues first, so the clock's advance runs the
    // download's first step.
    dispatch::drainGlobalQueues();
    loop.advance(0.5);
    settle();
    ASSERT_FALSE(view->progressView()->isHidden());
    // The first reported progress, 0.001, is raised to 0.02, so the ring never shows less than a
    // sliver. The block receives the same raised value.
    EXPECT_DOUBLE_EQ(view->progressView()->progress(), 0.02);
    // Two more seconds carry the clock past the download's last step.
    loop.advance(2);
    settle();
    EXPECT_TRUE(view->progressView()->isHidden());
    EXPECT_EQ(view->imageRequestID(), 0);
    ASSERT_FALSE(reported.empty());
    EXPECT_DOUBLE_EQ(reported.front(), 0.02);
    EXPECT_DOUBLE_EQ(reported.back(), 1);
}

TEST_F(PhotoPreviewTest, AReusedPageDropsTheOldAssetsDeliveries)
{
    seed(R"({"assets": {"red.jpg": {"cloud": {"progress": [0.5, 1], "every": 0.5}}}})");
    auto view = page();
    std::vector<double> reported;
    view->imageProgressUpdateBlock = [&](double p) { reported.push_back(p); };
    view->setAsset(ref_cast<photos::PHAsset>(model("red.jpg")->asset()));
    // The red request's ID is kept to show a request was running when the page moved on to the
    // blue photo.
    auto const redRequest = view->imageRequestID();
    ASSERT_NE(redRequest, 0);
    view->setAsset(ref_cast<photos::PHAsset>(model("blue.jpg")->asset()));
    auto& loop = dispatch::MainLoop::main();
    // Three seconds is long enough for both the red and the blue deliveries to arrive.
    loop.advance(3);
    settle();
    auto image = view->imageView()->image();
    ASSERT_TRUE(image);
    // pixelAt packs red, green, blue and alpha from the high byte down. So colour >> 8 & 0xFF is
    // blue and colour >> 24 is red.
    auto const colour = image->pixelAt(static_cast<int>(image->size().width / 2), static_cast<int>(image->size().height / 2));
    EXPECT_GT(colour >> 8 & 0xFF, 0xC0u) << "the blue photo";
    EXPECT_LT(colour >> 24, 0x40u);
    // Only values of 1 are allowed, and the red download's 0.5 must never reach the block. An
    // empty list also passes this loop.
    for (double p : reported)
        EXPECT_DOUBLE_EQ(p, 1) << "no progress of the red download";
    EXPECT_TRUE(view->progressView()->isHidden());
}

TEST_F(PhotoPreviewTest, AGifShowsItsStillThenAnimates)
{
    // The GIF is written before seed so the store lists it among the assets.
    putFile(device.path() / "moving.gif", testpictures::gifOf(testpictures::filledFrames(2, 8, 8, 10)));
    seed("{}");
    auto cell = objc::make<QNPKGifPreviewCell>();
    cell->setFrame({ { 0, 0 }, { 375, 667 } });
    int taps = 0;
    cell->singleTapGestureBlock = [&] { ++taps; };
    // The GIF media type is what makes the cell load the picture's data and animate it.
    cell->setModel(model("moving.gif", QNPKAssetMediaTypeGif));
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::main().runUntilIdle();
    settle();
    auto shown = cell->previewView()->imageView()->image();
    ASSERT_TRUE(shown);
    // A still image has no frame list; a non-null images() shows the animated image replaced it.
    EXPECT_TRUE(shown->images()) << "animated once the data came";
    EXPECT_DOUBLE_EQ(cell->previewView()->scrollView()->maximumZoomScale(), 2.5);
    // A single tap on a GIF page is passed on to the cell's own block after the one-second wait
    // below.
    cell->previewView()->singleTap()->tap({}, 1);
    dispatch::MainLoop::main().advance(1);
    EXPECT_EQ(taps, 1);
}

TEST_F(PhotoPreviewTest, PagesHearThePagersScrollUntilTheyGo)
{
    // The subclass overrides the scroll handler to count how many times the notice reaches the
    // cell.
    struct Counting : QNPKPhotoPreviewCell {
        int* heard;
        explicit Counting(int* h) : heard(h) { }
        void photoPreviewCollectionViewDidScroll() override { ++*heard; }
    };
    int heard = 0;
    {
        auto cell = objc::make<Counting>(&heard);
        // The cell's preview view is built here, before the notice is posted.
        cell->previewView();
        foundation::NSNotificationCenter::defaultCenter().post(kPhotoPreviewCollectionViewDidScroll);
        EXPECT_EQ(heard, 1);
    }
    // The cell was released when the inner block ended. Posting again must not reach it, so the
    // count stays at 1.
    foundation::NSNotificationCenter::defaultCenter().post(kPhotoPreviewCollectionViewDidScroll);
    EXPECT_EQ(heard, 1);
}

class VideoPageTest : public PhotoPreviewTest {
protected:
    VideoPageTest()
    {
        avfoundation::AudioOutputDevice::shared().reset();
        testsupport::writeClip(device.path() / "one.mp4", { .width = 32, .height = 16, .frameRate = 25, .frames = 25 });
        // At 25 frames per second, one.mp4 lasts one second and two.mp4 two seconds. The
        // item-duration check relies on the second clip's two seconds.
        testsupport::writeClip(device.path() / "two.mp4", { .width = 32, .height = 16, .frameRate = 25, .frames = 50 });
        seed("{}");
        page->setFrame({ { 0, 0 }, { 375, 667 } });
        // Each call of the single-tap block counts one flip of the bars, and the tests compare
        // flips against that count.
        page->singleTapGestureBlock = [this] { ++flips; };
    }

    // Turns the main loop, draining the global queues each turn, until the player exists and its
    // current item is fully loaded. The ASSERT stops only this helper, not the calling test.
    void loadPlayer()
    {
        ASSERT_TRUE(dispatch::MainLoop::main().runUntil([&] {
            dispatch::drainGlobalQueues();
            return page->player() && page->player()->currentItem()->isFullyLoaded();
        }));
    }

    // As a member initializer this runs before the constructor body, so the constructor can
    // already set the frame and the block.
    Ref<QNPKVideoPreviewCell> page = objc::make<QNPKVideoPreviewCell>();
    int flips = 0;
};

TEST_F(VideoPageTest, PlayAtTheEndStartsFromZeroAndEveryPauseFlipsTheBars)
{
    page->setModel(model("one.mp4", QNPKAssetMediaTypeVideo));
    loadPlayer();
    page->layoutSubviews();
    // The play button leaves 64 points at the top and 44 at the bottom: 667 − 64 − 44 gives 559
    // points of height.
    EXPECT_EQ(page->playButton()->frame(), (CGRect { { 0, 64 }, { 375, 667 - 64 - 44 } }));
    EXPECT_EQ(page->playerLayer()->frame(), page->bounds());
    auto& loop = dispatch::MainLoop::main();

    page->playButtonClick();
    EXPECT_NE(page->player()->rate(), 0);
    EXPECT_FALSE(page->playButton()->imageForState(UIControlStateNormal)) << "a clear tap area while playing";
    EXPECT_TRUE(UIApplication::sharedApplication()->isStatusBarHidden());
    EXPECT_EQ(flips, 1);
    // Two seconds carries the one-second clip past its end, so the player pauses and the bars flip
    // back.
    loop.advance(2);
    settle();
    EXPECT_EQ(page->player()->rate(), 0) << "paused at the end";
    EXPECT_TRUE(page->playButton()->imageForState(UIControlStateNormal));
    EXPECT_EQ(flips, 2);

    // Pressing play when stopped at the end seeks back to zero before playing.
    page->playButtonClick();
    loop.runUntilIdle();
    EXPECT_LT(avfoundation::CMTimeGetSeconds(page->player()->currentTime()), 0.1) << "from the start again";
    EXPECT_NE(page->player()->rate(), 0);

    struct Pause {
        char const* what;
        std::function<void()> cause;
    };
    Pause const pauses[] = {
        { "a swipe of the pager", [] { foundation::NSNotificationCenter::defaultCenter().post(kPhotoPreviewCollectionViewDidScroll); } },
        { "resigning active", [] { UIApplication::sharedApplication()->simulateResignActive(); } },
        { "a tap on the playing video", [this] { page->playButtonClick(); } },
    };
    for (auto const& pause : pauses) {
        SCOPED_TRACE(pause.what);
        // Each case starts from an active application, which undoes the previous case's resign.
        // Playback is restarted if the previous case left it paused.
        UIApplication::sharedApplication()->simulateBecomeActive();
        if (page->player()->rate() == 0)
            page->playButtonClick();
        int const before = flips;
        pause.cause();
        EXPECT_EQ(page->player()->rate(), 0);
        EXPECT_EQ(flips, before + 1) << "the bars come back";
    }
    int const before = flips;
    // The pager's scroll notice pauses only a playing video, so while paused nothing flips.
    foundation::NSNotificationCenter::defaultCenter().post(kPhotoPreviewCollectionViewDidScroll);
    EXPECT_EQ(flips, before) << "a paused video flips nothing";
}

TEST_F(VideoPageTest, AReusedPageDropsALateItemAndTheOldItemsEnd)
{
    // The first model's item comes after the page moved on: it starts no player here.
    page->setModel(model("one.mp4", QNPKAssetMediaTypeVideo));
    // The second model is kept so the same model object can be set again at the end of the test.
    auto two = model("two.mp4", QNPKAssetMediaTypeVideo);
    page->setModel(two);
    loadPlayer();
    settle();
    EXPECT_NEAR(avfoundation::CMTimeGetSeconds(page->player()->currentItem()->duration()), 2, 0.1) << "the second video's item";

    // A page moved on to an item that has no video: the first video's late item starts nothing.
    page->setModel(model("one.mp4", QNPKAssetMediaTypeVideo));
    // A photo asset given the video type has no video item, so the page must end up with no
    // player.
    page->setModel(model("red.jpg", QNPKAssetMediaTypeVideo));
    // Twenty rounds of settling give the first video's late item ample time to arrive and be
    // ignored.
    for (int i = 0; i < 20; ++i)
        settle();
    EXPECT_FALSE(page->player()) << "no player for the page's old model";

    // Back to the first video, then on to the second: the first item's end must not pause it.
    page->setModel(model("one.mp4", QNPKAssetMediaTypeVideo));
    loadPlayer();
    // The first video's item is kept so its end notice can be posted after the page has moved on.
    auto const oldItem = page->player()->currentItem();
    page->setModel(two);
    loadPlayer();
    page->playButtonClick();
    // The end notice names the old item as its object. The second video is playing and must not
    // pause.
    foundation::NSNotificationCenter::defaultCenter().post(avfoundation::AVPlayerItemDidPlayToEndTimeNotification, oldItem);
    EXPECT_NE(page->player()->rate(), 0);
}

}
