// The grid's asset cell and its download ring: what each kind of item shows, the layout of an
// 87.5-point cell, the video lengths (a slow-motion one slowed), thumbnails of reused cells,
// the full image's download and its ring.

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/qnpk_asset_cell.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/render.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_gifs.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace {

using namespace media;
using namespace uikit;

// Binary mode writes the JPEG bytes unchanged, and the stream replaces any existing file.
void put(std::filesystem::path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Results of the library held until the test lets them through on the main thread.
class HeldResults final : public dispatch::Queue {
public:
    // Only queues the task. Nothing it carries runs until the test calls run(), so the test
    // decides when library deliveries land.
    void async(dispatch::Task task) override
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Swaps the pending list out under the lock and runs it outside the lock. A task that queues
    // more work therefore adds to the next run instead of blocking on the mutex.
    void run()
    {
        std::vector<dispatch::Task> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::vector<dispatch::Task> m_tasks;
};

class AssetCellTest : public testsupport::FreshProcessFixture {
protected:
    AssetCellTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
    }

    // Writes two solid 40x40 JPEGs and a library.json of per-asset options into the scratch
    // folder, then seeds the shared library from it. Call it before asset() or model(), which
    // search that store.
    void seed(std::string const& library)
    {
        using namespace testpictures;
        put(device.path() / "red.jpg", jpegOf(quadrantsOf(40, 40, { kRed, kRed, kRed, kRed })));
        put(device.path() / "blue.jpg", jpegOf(quadrantsOf(40, 40, { kBlue, kBlue, kBlue, kBlue })));
        put(device.path() / "library.json", library);
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    // Matches either the file on disk or the record's filename, so a file renamed in the json
    // (fast.mp4 as SLOW.MOV) is found by its file name; nullptr when nothing matches.
    Ref<photos::PHAsset> asset(std::string const& file)
    {
        for (auto const& a : photos::PhotoLibraryStore::shared().assets())
            if (a->record().file.filename() == file || a->record().filename == file)
                return a;
        return nullptr;
    }

    Ref<QNPKAssetModel> model(std::string const& file, unsigned long type = QNPKAssetMediaTypePhoto, std::string const& length = "0:00")
    {
        return QNPKAssetModel::modelWithAssetTypeTimeLength(asset(file), type, length);
    }

    // The 48-point selected mark and the 24-point default mark differ in size, and the layout test
    // uses that to choose the mark's content mode.
    Ref<QNPKAssetCell> cell()
    {
        auto made = objc::make<QNPKAssetCell>();
        made->setFrame({ { 0, 0 }, { 87.5, 87.5 } });
        made->setPhotoSelImage(uikit::UIImage::imageWithRGBA(48, 48, std::vector<std::uint8_t>(48 * 48 * 4, 255)));
        made->setPhotoDefImage(uikit::UIImage::imageWithRGBA(24, 24, std::vector<std::uint8_t>(24 * 24 * 4, 128)));
        return made;
    }

    // Alternates draining the global queues and the main loop four times. Results that hop from
    // background work to the main thread and back land before the test checks.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    foundation::TemporarySandbox sandbox;
    // The folder holding the seeded pictures, clips and library.json.
    testsupport::ScratchFolder device;
};

// A nil image gives 0, so a missing thumbnail fails the colour checks instead of dereferencing
// nil.
std::uint32_t centreOf(Ref<UIImage> const& image)
{
    return image ? image->pixelAt(static_cast<int>(image->size().width / 2), static_cast<int>(image->size().height / 2)) : 0;
}

// Marks show for every type except audio without multiple video. A GIF gets its bar only when GIFs
// may be picked. A video shows the length beside an icon: the text starts at 25 and is
// right-aligned, and without an icon it starts at 5, left-aligned.
TEST_F(AssetCellTest, WhatEachKindOfItemShows)
{
    seed("{}");
    struct Case {
        unsigned long type;
        bool gif, multipleVideo;
        bool marks, bar;
        char const* text;
        bool icon;
    } const cases[] = {
        { QNPKAssetMediaTypePhoto, true, true, true, false, "", false },
        { QNPKAssetMediaTypeLivePhoto, false, false, true, false, "", false },
        { QNPKAssetMediaTypeGif, false, false, true, false, "", false },
        { QNPKAssetMediaTypeGif, true, false, true, true, "GIF", false },
        { QNPKAssetMediaTypeVideo, false, false, true, true, "0:07", true },
        { QNPKAssetMediaTypeAudio, false, true, true, false, "", false },
        { QNPKAssetMediaTypeAudio, false, false, false, false, "", false },
    };
    for (auto const& c : cases) {
        auto shown = cell();
        shown->setAllowPickingGif(c.gif);
        shown->setAllowPickingMultipleVideo(c.multipleVideo);
        shown->setShowSelectBtn(true);
        shown->setModel(model("red.jpg", c.type, "0:07"));
        shown->layoutIfNeeded();
        // Names the case in failure messages, since this loop has no SCOPED_TRACE.
        std::string const what = "type " + std::to_string(c.type) + (c.gif ? " gif" : "") + (c.multipleVideo ? " multiple" : "");
        EXPECT_EQ(!shown->selectPhotoButton()->isHidden(), c.marks) << what;
        EXPECT_EQ(!shown->selectImageView()->isHidden(), c.marks) << what;
        EXPECT_EQ(!shown->bottomView()->isHidden(), c.bar) << what;
        if (c.bar) {
            EXPECT_EQ(shown->timeLength()->text(), c.text) << what;
            EXPECT_EQ(!shown->videoImgView()->isHidden(), c.icon) << what;
            EXPECT_EQ(shown->timeLength()->frame().origin.x, c.icon ? 25 : 5) << what;
            EXPECT_EQ(shown->timeLength()->textAlignment(), c.icon ? NSTextAlignmentRight : NSTextAlignmentLeft) << what;
        }
    }
}

TEST_F(AssetCellTest, LayoutOfAnEightySevenAndAHalfPointCell)
{
    seed("{}");
    auto shown = cell();
    // With preview allowed, only the 44-point top-right corner selects: 87.5 - 44 = 43.5.
    shown->setAllowPreview(true);
    shown->setModel(model("red.jpg", QNPKAssetMediaTypeVideo));
    shown->layoutIfNeeded();
    // Worked positions: mark x = 87.5 - 24 - 3 = 60.5; ring origin = (87.5 - 20) / 2 = 33.75; bar
    // y = 87.5 - 17 = 70.5; length x = 8 + 17 = 25, width 87.5 - 25 - 5 = 57.5.
    struct Case {
        char const* what;
        Ref<UIView> view;
        CGRect frame;
    } const cases[] = {
        { "cover", shown->cannotSelectLayerButton(), { { 0, 0 }, { 87.5, 87.5 } } },
        { "select button", shown->selectPhotoButton(), { { 43.5, 0 }, { 44, 44 } } },
        { "mark", shown->selectImageView(), { { 60.5, 3 }, { 24, 24 } } },
        { "index", shown->indexLabel(), { { 60.5, 3 }, { 24, 24 } } },
        { "thumbnail", shown->imageView(), { { 0, 0 }, { 87.5, 87.5 } } },
        { "ring", shown->progressView(), { { 33.75, 33.75 }, { 20, 20 } } },
        { "bar", shown->bottomView(), { { 0, 70.5 }, { 87.5, 17 } } },
        { "icon", shown->videoImgView(), { { 8, 0 }, { 17, 17 } } },
        { "length", shown->timeLength(), { { 25, 0 }, { 57.5, 17 } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.view->frame(), c.frame) << c.what;
    // Later subviews draw above earlier ones, so the index label covers the mark.
    auto const& order = shown->contentView()->subviews();
    EXPECT_EQ(order.back(), shown->indexLabel()) << "the index on top";
    EXPECT_EQ(order[order.size() - 2], shown->selectImageView());

    shown->setAllowPreview(false);
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->selectPhotoButton()->frame(), (CGRect { { 0, 0 }, { 87.5, 87.5 } })) << "without preview the whole cell selects";

    // A 48-point mark (the numbered circle) fits the 24-point box; a 24-point one is centred.
    shown->selectImageView()->setImage(shown->photoSelImage());
    // The content mode is chosen during layout, so each image change is followed by a forced
    // layout before the check.
    shown->setNeedsLayout();
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->selectImageView()->contentMode(), UIViewContentModeScaleAspectFit);
    shown->selectImageView()->setImage(shown->photoDefImage());
    shown->setNeedsLayout();
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->selectImageView()->contentMode(), UIViewContentModeCenter);
}

TEST_F(AssetCellTest, VideoLengthsAndASlowMotionVideoSlowed)
{
    // 366 frames recorded at 120 fps last 3.05 s. The library marks the clip high frame rate, and
    // played at 30 fps it lasts 366 / 30 = 12.2 s.
    testsupport::writeClip(device.path() / "fast.mp4", { .width = 32, .height = 16, .frameRate = 120, .frames = 366 });
    seed(R"({"assets": {"fast.mp4": {"filename": "SLOW.MOV", "subtypes": ["highFrameRate"]}}})");
    struct Case {
        long seconds;
        char const* text;
    } const lengths[] = { { 5, "0:05" }, { 59, "0:59" }, { 61, "1:01" }, { 600, "10:00" } };
    for (auto const& c : lengths) {
        auto shown = cell();
        // Formats minutes and zero-padded seconds: 61 gives 1:01, 600 gives 10:00.
        shown->setModel(model("red.jpg", QNPKAssetMediaTypeVideo, QNPKAssetCell::getNewTimeFromDurationSecond(c.seconds)));
        EXPECT_EQ(shown->timeLength()->text(), c.text) << c.seconds;
    }

    auto slow = QNPKImageManager::manager()->assetModelWithAsset(asset("fast.mp4"), true, true);
    ASSERT_TRUE(slow);
    ASSERT_TRUE(slow->isSlowMotionVideo());
    auto shown = cell();
    shown->setModel(slow);
    // The slowed length arrives asynchronously, so the text is checked only after settling.
    settle();
    EXPECT_EQ(shown->timeLength()->text(), "0:13") << "12.2 s played, rounded up";
    EXPECT_EQ(slow->timeLength(), "0:13") << "the model keeps it";
    shown->setNeedsLayout();
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->timeLength()->text(), "0:13") << "a later layout keeps it";
}

TEST_F(AssetCellTest, ThumbnailsOfEditedAndReusedCells)
{
    seed("{}");
    auto edited = model("red.jpg");
    auto green = uikit::UIImage::imageWithRGBA(2, 2, std::vector<std::uint8_t>(16, 200));
    // An edited image is shown directly and starts no library request, so the request ID stays 0.
    edited->setEditedImage(green);
    auto shown = cell();
    shown->setModel(edited);
    EXPECT_EQ(shown->imageView()->image(), green);
    EXPECT_EQ(shown->imageRequestID(), 0) << "no request for an edited image";

    // The red photo's deliveries are held until the cell shows the blue one.
    HeldResults held;
    // Library deliveries now wait in held, so red's result cannot land before the cell switches to
    // blue.
    photos::PHImageManager::setResultQueue(&held);
    auto reused = cell();
    auto red = model("red.jpg");
    auto blue = model("blue.jpg");
    reused->setModel(red);
    dispatch::drainGlobalQueues();
    reused->setModel(blue);
    // Deliveries can take several hops between the global queues and the result queue, hence three
    // rounds.
    held.run();
    dispatch::drainGlobalQueues();
    held.run();
    dispatch::drainGlobalQueues();
    held.run();
    auto const colour = centreOf(reused->imageView()->image());
    // In pixelAt's layout kBlue is 0x0000FFFF: bits 8 to 15 are blue and the top byte is red.
    EXPECT_GT(colour >> 8 & 0xFF, 0xC0u) << "the blue photo, not blank and not red";
    EXPECT_LT(colour >> 24, 0x40u);
    EXPECT_EQ(blue->cachedImage(), reused->imageView()->image());
    EXPECT_FALSE(red->cachedImage()) << "the red photo's late delivery is not shown";
    EXPECT_EQ(reused->imageRequestID(), 0) << "the blue request finished";
}

TEST_F(AssetCellTest, TheFullImageDownloadAndItsRing)
{
    // The cloud download reports 0.001, 0.5 and 1, one step every 0.5 s of loop time.
    seed(R"({"assets": {"red.jpg": {"cloud": {"progress": [0.001, 0.5, 1], "every": 0.5}}}})");
    auto picked = model("red.jpg");
    picked->setIsSelected(true);
    auto shown = cell();
    shown->setModel(picked);
    EXPECT_NE(shown->bigImageRequestID(), 0) << "a selected item's full image is fetched";
    auto& loop = dispatch::MainLoop::main();
    dispatch::drainGlobalQueues();
    // Half a second brings the first step, 0.001. The ring shows at least 0.02, and the thumbnail
    // dims to 0.4 while downloading.
    loop.advance(0.5);
    settle();
    ASSERT_FALSE(shown->progressView()->isHidden());
    EXPECT_DOUBLE_EQ(shown->progressView()->progress(), 0.02) << "a sliver at least";
    EXPECT_DOUBLE_EQ(shown->imageView()->alpha(), 0.4);

    // The grid deselects it while it downloads.
    shown->didSelectPhotoBlock = [&](bool wasSelected) {
        EXPECT_TRUE(wasSelected);
        picked->setIsSelected(false);
        shown->selectPhotoButton()->setSelected(false);
    };
    // Deselecting mid-download cancels the full-image request, hides the ring, restores full alpha
    // and the default mark.
    shown->selectPhotoButtonClick(nullptr);
    EXPECT_EQ(shown->bigImageRequestID(), 0);
    EXPECT_TRUE(shown->progressView()->isHidden());
    EXPECT_DOUBLE_EQ(shown->imageView()->alpha(), 1);
    EXPECT_EQ(shown->selectImageView()->image(), shown->photoDefImage());
    // Two seconds covers every remaining step, so any progress still delivered would show the ring
    // again.
    loop.advance(2);
    settle();
    EXPECT_TRUE(shown->progressView()->isHidden()) << "nothing more comes of the cancelled download";
}

TEST_F(AssetCellTest, AnUnselectableItemKeepsItsControlsHidden)
{
    seed("{}");
    // A 1000-point minimum exceeds the 40-pixel photo, which makes it unselectable.
    QNPKImageManager::manager()->setMinPhotoWidthSelectable(1000);
    auto shown = cell();
    shown->setModel(model("red.jpg"));
    EXPECT_TRUE(shown->selectPhotoButton()->isHidden());
    shown->setShowSelectBtn(true);
    EXPECT_TRUE(shown->selectPhotoButton()->isHidden());
    EXPECT_TRUE(shown->selectImageView()->isHidden());
}

TEST_F(AssetCellTest, TheRingAtHalfDrawsItsArc)
{
    // A black 40x40 root with the 20-point ring centred on (20, 20), so each probe sits 9 to 10
    // points from the centre on the ring.
    auto root = objc::make<UIView>(CGRect { { 0, 0 }, { 40, 40 } });
    root->setBackgroundColor(UIColor::blackColor());
    auto ring = objc::make<QNPKProgressView>();
    ring->setFrame({ { 10, 10 }, { 20, 20 } });
    ring->setProgress(0.5);
    root->addSubview(ring);
    auto image = renderViewToImage(root.get());
    ASSERT_TRUE(image);
    // The top byte is red, so a probe is bright only where the light arc was drawn over black.
    auto light = [&](int x, int y) { return image->pixelAt(x, y) >> 24; };
    EXPECT_GT(light(20, 10), 0xC0u) << "12 o'clock, where it starts";
    EXPECT_GT(light(29, 20), 0xC0u) << "3 o'clock";
    EXPECT_GT(light(20, 29), 0xC0u) << "6 o'clock, where half ends";
    EXPECT_LT(light(11, 20), 0x30u) << "9 o'clock, not reached";
    EXPECT_LT(light(20, 20), 0x30u) << "the middle stays clear";
}

}
