// The camera's option record: its defaults and the script's keys, edge cases as one table;
// and processImage: on real pictures.

#include "media/capture/camera/register_camera_classes.h"
#include "media/capture/camera/tg_camera.h"
#include "media/capture/camera/tg_camera_option.h"
#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/image/image_decoder.h"
#include "platform/progressview/progress_hud.h"
#include "platform/progressview/progress_indicator_view.h"
#include "platform/uikit/ui_window.h"
#include "platform/uikit/register_uikit_classes.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using foundation::Value;
using uikit::UIImage;

class CameraOptions : public testsupport::FreshProcessFixture {
protected:
    CameraOptions()
    {
        // Registers the UIKit, gallery and camera classes before any test body builds one of their
        // objects; each test runs in the fresh process that FreshProcessFixture gives it.
        uikit::registerUIKitClasses();
        media::registerGalleryClasses();
        media::registerCameraClasses();
    }
};

TEST_F(CameraOptions, DefaultsAndTheScriptsKeys)
{
    // A non-dictionary argument gives the defaults: 1280*720, device 0, encoding 1 (the JPEG type,
    // as the "format jpg" case shows), quality 80, resize and video compression on, album off,
    // original-only size mode, no save path, no valid popover rect, animation on and no crop.
    auto defaults = TGCameraOption::optionWithJSON(Value("not a dictionary"));
    EXPECT_EQ(defaults->resolution(), TGCameraResolution::hd1280x720);
    EXPECT_EQ(defaults->cameraDevice(), 0);
    EXPECT_EQ(defaults->encodingType(), 1);
    EXPECT_EQ(defaults->quality(), 80);
    EXPECT_TRUE(defaults->resize());
    EXPECT_TRUE(defaults->videoCompress());
    EXPECT_FALSE(defaults->saveToAlbum());
    EXPECT_EQ(defaults->compressMode(), TGCompressMode::originalOnly);
    EXPECT_FALSE(defaults->savePath());
    EXPECT_FALSE(defaults->rectValid());
    EXPECT_TRUE(defaults->animation());
    EXPECT_FALSE(defaults->isCropMode());

    // Each case pairs a script dictionary with the checks on the record parsed from it, and its
    // label names the case when a check fails.
    struct Case {
        std::string label;
        Value options;
        std::function<void(TGCameraOption const&)> check;
    };
    // Wraps the given sides under the "crop" key, so a case writes only the crop's own fields.
    auto crop = [](Value::Dictionary crop) { return Value::dictionary({ { "crop", Value(std::move(crop)) } }); };
    // Worked examples: index "2" or 2.0 maps to device 1 and index 1 to device 0; a crop of width
    // 0 is no crop; quality 55.9 truncates to 55, while an absent quality or 0 keeps 80; a popover
    // without a width keeps its other sides but is not valid; an unknown format or resolution
    // leaves the default.
    std::vector<Case> const cases {
        { "index \"2\" is the front camera", Value::dictionary({ { "index", "2" } }), [](auto const& o) { EXPECT_EQ(o.cameraDevice(), 1); } },
        { "index 2 too", Value::dictionary({ { "index", 2.0 } }), [](auto const& o) { EXPECT_EQ(o.cameraDevice(), 1); } },
        { "index 1 is the rear one", Value::dictionary({ { "index", 1.0 } }), [](auto const& o) { EXPECT_EQ(o.cameraDevice(), 0); } },
        { "crop width 0 is no crop", crop({ { "width", 0.0 }, { "height", 200.0 } }), [](auto const& o) { EXPECT_FALSE(o.isCropMode()); } },
        { "crop sides as texts", crop({ { "width", "300" }, { "height", "200" } }),
            [](auto const& o) {
                EXPECT_TRUE(o.isCropMode());
                EXPECT_EQ(o.cropWidth(), 300);
                EXPECT_EQ(o.cropHeight(), 200);
            } },
        { "quality absent gives 0.8", crop({ { "width", 3.0 }, { "height", 2.0 } }), [](auto const& o) { EXPECT_EQ(o.quality(), 80); } },
        { "quality 0 gives 0.8", crop({ { "width", 3.0 }, { "height", 2.0 }, { "quality", 0.0 } }),
            [](auto const& o) { EXPECT_EQ(o.quality(), 80); } },
        { "quality 55.9 gives 0.55", crop({ { "width", 3.0 }, { "height", 2.0 }, { "quality", 55.9 } }),
            [](auto const& o) { EXPECT_EQ(o.quality(), 55); } },
        { "resize and saveToAlbum when present", crop({ { "width", 3.0 }, { "height", 2.0 }, { "resize", false }, { "saveToAlbum", true } }),
            [](auto const& o) {
                EXPECT_FALSE(o.resize());
                EXPECT_TRUE(o.saveToAlbum());
            } },
        { "both size types keep mode 1", Value::dictionary({ { "sizeType", Value::array({ "original", "compressed" }) } }),
            [](auto const& o) { EXPECT_EQ(o.compressMode(), TGCompressMode::originalOnly); } },
        { "compressed alone gives 0", Value::dictionary({ { "sizeType", Value::array({ "compressed" }) } }),
            [](auto const& o) { EXPECT_EQ(o.compressMode(), TGCompressMode::compressedOnly); } },
        { "a popover without width", Value::dictionary({ { "popover", Value::dictionary({ { "left", 10.0 }, { "top", 20.0 }, { "height", 5.0 } }) } }),
            [](auto const& o) {
                EXPECT_FALSE(o.rectValid());
                EXPECT_EQ(o.rect(), (CGRect { { 10, 20 }, { 0, 5 } }));
            } },
        { "a whole popover", Value::dictionary({ { "popover", Value::dictionary({ { "left", 10.0 }, { "top", 20.0 }, { "width", 30.0 }, { "height", 5.0 } }) } }),
            [](auto const& o) {
                EXPECT_TRUE(o.rectValid());
                EXPECT_EQ(o.rect(), (CGRect { { 10, 20 }, { 30, 5 } }));
            } },
        { "format png", Value::dictionary({ { "format", "png" } }), [](auto const& o) { EXPECT_EQ(o.encodingType(), 0); } },
        { "format jpg", Value::dictionary({ { "format", "jpg" } }), [](auto const& o) { EXPECT_EQ(o.encodingType(), 1); } },
        { "format gif keeps JPEG", Value::dictionary({ { "format", "gif" } }), [](auto const& o) { EXPECT_EQ(o.encodingType(), 1); } },
        { "resolution high", Value::dictionary({ { "resolution", "high" } }), [](auto const& o) { EXPECT_EQ(o.resolution(), TGCameraResolution::high); } },
        { "resolution 640*480", Value::dictionary({ { "resolution", "640*480" } }),
            [](auto const& o) { EXPECT_EQ(o.resolution(), TGCameraResolution::vga640x480); } },
        { "resolution 960*540", Value::dictionary({ { "resolution", "960*540" } }),
            [](auto const& o) { EXPECT_EQ(o.resolution(), TGCameraResolution::qhd960x540); } },
        { "an unknown resolution keeps 1280*720", Value::dictionary({ { "resolution", "4k" } }),
            [](auto const& o) { EXPECT_EQ(o.resolution(), TGCameraResolution::hd1280x720); } },
        { "filename and duration", Value::dictionary({ { "filename", "_doc/shots/" }, { "videoMaximumDuration", 2.5 }, { "videoCompress", false } }),
            [](auto const& o) {
                EXPECT_EQ(o.savePath(), "_doc/shots/");
                EXPECT_EQ(o.videoMaximumDuration(), 2.5);
                EXPECT_FALSE(o.videoCompress());
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case parses a fresh record from its own dictionary, so no case sees another's
        // values, and SCOPED_TRACE tags every failing check with the case's label.
        c.check(*TGCameraOption::optionWithJSON(c.options));
    }
}

// Decodes a JPEG of the quadrants test picture written at quality 90; the orientation argument
// becomes its EXIF orientation, so 6 gives a UIImage oriented Right.
Ref<UIImage> jpegImage(int width, int height, int orientation = 0)
{
    auto bytes = testpictures::jpegOf(testpictures::quadrants(width, height), 90, orientation);
    return UIImage::imageWithData(foundation::NSData::create({ bytes.begin(), bytes.end() }));
}

TEST_F(CameraOptions, ProcessImageScalesByTheResolutionOrTurnsUpright)
{
    // A 4032 x 3024 shot; each fixed resolution scales it so its long side matches the
    // resolution's long side and its 4:3 ratio stays, e.g. for hd 4032 becomes 1280 and 3024 x
    // 1280 / 4032 = 960.
    auto const photo = jpegImage(4032, 3024);
    struct Case {
        TGCameraResolution resolution;
        CGSize size;
    };
    for (auto const& c : { Case { TGCameraResolution::hd1280x720, { 1280, 960 } }, Case { TGCameraResolution::qhd960x540, { 960, 720 } },
             Case { TGCameraResolution::vga640x480, { 640, 480 } } }) {
        auto processed = TGCamera::processImage(photo, c.resolution);
        ASSERT_TRUE(processed);
        EXPECT_EQ(processed->size(), c.size) << int(c.resolution);
        // Scale 1 and a pixel width equal to the point width: the result has one pixel per point,
        // not a scaled-up backing.
        EXPECT_EQ(processed->scale(), 1);
        EXPECT_EQ(processed->pixelWidth(), c.size.width);
    }
    // A small photo is enlarged.
    EXPECT_EQ(TGCamera::processImage(jpegImage(320, 240), TGCameraResolution::hd1280x720)->size(), (CGSize { 1280, 960 }));

    // A phone's portrait shot: stored 400 x 300, EXIF 6 ("right"), shown 300 x 400.
    auto const turned = jpegImage(400, 300, 6);
    // Precondition of the rest: the decoder read EXIF 6 as Right, so the size it shows is the
    // stored 400 x 300 turned.
    ASSERT_EQ(turned->imageOrientation(), uikit::UIImageOrientationRight);
    // High, medium and low don't rescale here: the output only turns upright and keeps the shown
    // 300 x 400.
    for (auto resolution : { TGCameraResolution::high, TGCameraResolution::medium, TGCameraResolution::low }) {
        auto upright = TGCamera::processImage(turned, resolution);
        EXPECT_EQ(upright->imageOrientation(), uikit::UIImageOrientationUp);
        EXPECT_EQ(upright->size(), (CGSize { 300, 400 }));
        // The top-left quadrant of what is shown is what the shown picture had there.
        EXPECT_EQ(upright->pixelAt(10, 10), turned->pixelAt(10, 10));
    }
    // Upright already: the same image.
    auto const upright = jpegImage(40, 30);
    // Pointer equality: an upright image at high comes back as the very same object.
    EXPECT_EQ(TGCamera::processImage(upright, TGCameraResolution::high).get(), upright.get());
}

TEST_F(CameraOptions, AStillIsEncodedByItsFormatAndRecompressedOnlyOutsideMode1)
{
    // A 2400 x 1800 photo at 640*480; only the encoding type changes between the two calls, and
    // each output's format is sniffed from its bytes, not taken from the option.
    auto const photo = jpegImage(2400, 1800);
    auto option = TGCameraOption::optionWithJSON(Value::dictionary({ { "format", "png" }, { "resolution", "640*480" } }));
    auto png = TGCamera::encodedStill(photo, *option);
    ASSERT_TRUE(png);
    EXPECT_EQ(image::formatOf(png->bytes()), image::Format::png);
    // Encoding type 1 is JPEG, the value "format jpg" parses to.
    option->setEncodingType(1);
    auto jpeg = TGCamera::encodedStill(photo, *option);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(image::formatOf(jpeg->bytes()), image::Format::jpeg);

    // Mode 0 runs the 0.5 step: a detailed picture comes back further from what was shot.
    testpictures::Picture detail { 320, 240, std::vector<std::uint8_t>(320 * 240 * 4) };
    // Fills a 320 x 240 RGBA picture with fine sine and cosine patterns so lossy steps show; each
    // colour channel stays within 128 plus or minus 100, 28 to 228, so the casts never wrap.
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            auto* pixel = &detail.pixels[(std::size_t(y) * 320 + x) * 4];
            pixel[0] = std::uint8_t(128 + 100 * std::sin(x / 3.0) * std::cos(y / 5.0));
            pixel[1] = std::uint8_t(128 + 100 * std::cos(x / 4.0));
            pixel[2] = std::uint8_t(128 + 100 * std::sin(y / 2.0));
            pixel[3] = 255;
        }
    }
    auto const shot = UIImage::imageWithRGBA(detail.width, detail.height, std::span<std::uint8_t const>(detail.pixels));
    // Decodes the encoded data and sums the absolute difference of the top byte of each packed
    // pixel against the shot over a 7-pixel grid: 46 columns (0 to 315) by 35 rows (0 to 238),
    // 1610 samples.
    auto const errorOf = [&](Ref<foundation::NSData> const& data) {
        auto decoded = UIImage::imageWithData(data);
        EXPECT_EQ(decoded->size(), (CGSize { 320, 240 }));
        double total = 0;
        for (int y = 0; y < 240; y += 7) {
            for (int x = 0; x < 320; x += 7)
                total += std::abs(int(decoded->pixelAt(x, y) >> 24) - int(shot->pixelAt(x, y) >> 24));
        }
        return total;
    };
    // The kept option has the default sizeType and so mode 1; the recompressing one asks for
    // "compressed" alone and so mode 0.
    auto kept = TGCameraOption::optionWithJSON(Value::dictionary({ { "resolution", "high" } }));
    auto recompressing = TGCameraOption::optionWithJSON(Value::dictionary({ { "resolution", "high" }, { "sizeType", Value::array({ "compressed" }) } }));
    // Mode 0's error must exceed mode 1's by more than 20%, which is how the extra compression
    // step is seen from outside.
    EXPECT_GT(errorOf(TGCamera::encodedStill(shot, *recompressing)), 1.2 * errorOf(TGCamera::encodedStill(shot, *kept)));
}

TEST_F(CameraOptions, OrientationTransformsAndThePopoversDefaultRectangle)
{
    // Reads a transform's rotation as atan2(b, a), which lies in (-π, π]; a pure rotation has a =
    // cos and b = sin of its angle.
    auto const rotation = [](CGAffineTransform t) { return std::atan2(t.b, t.a); };
    // Upside down is a half turn, landscape left a quarter turn of π/2, landscape right reads back
    // as -π/2, and portrait is the identity.
    EXPECT_NEAR(rotation(TGCamera::cameraTransformForOrientation(uikit::UIInterfaceOrientationPortraitUpsideDown)), M_PI, 1e-9);
    // 3π/2 reads back as -π/2.
    EXPECT_NEAR(rotation(TGCamera::cameraTransformForOrientation(uikit::UIInterfaceOrientationLandscapeRight)), -M_PI / 2, 1e-9);
    EXPECT_NEAR(rotation(TGCamera::cameraTransformForOrientation(uikit::UIInterfaceOrientationLandscapeLeft)), M_PI / 2, 1e-9);
    EXPECT_EQ(TGCamera::cameraTransformForOrientation(uikit::UIInterfaceOrientationPortrait), CGAffineTransform {});

    // A 768 x 1024 page: the default anchor is a 1 x 1 rect at the horizontal centre, 240 points
    // above the vertical centre in portrait (512 - 240 = 272) and 160 above in landscape (512 -
    // 160 = 352).
    CGRect const page { { 0, 0 }, { 768, 1024 } };
    EXPECT_EQ(TGCamera::defaultPopoverRect(page, false), (CGRect { { 384, 512 - 240 }, { 1, 1 } }));
    EXPECT_EQ(TGCamera::defaultPopoverRect(page, true), (CGRect { { 384, 512 - 160 }, { 1, 1 } }));
}

}

namespace {

// Fixture for the HUD tests; it registers only the UIKit and camera classes.
class ProgressHUDTest : public testsupport::FreshProcessFixture {
protected:
    ProgressHUDTest()
    {
        uikit::registerUIKitClasses();
        media::registerCameraClasses();
    }
};

TEST_F(ProgressHUDTest, ShownWithAFadeHiddenWithOrWithoutOneAndRemoved)
{
    auto window = objc::make<uikit::UIWindow>(CGRect { {}, { 390, 844 } });
    // Shown with a fade onto a 390 x 844 window, the HUD goes straight into the window, shown, and
    // becomes the shared indicator view's superview.
    auto hud = progressview::ProgressHUD::showHUDAddedTo(window, true);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview().get(), window.get());
    EXPECT_TRUE(hud->isShown());
    EXPECT_EQ(progressview::ProgressIndicatorView::sharedView()->superview().get(), hud.get());
    hud->layoutIfNeeded();
    // After layout it is a 100 x 100 square centred in the window: (390 - 100) / 2 = 145 and (844
    // - 100) / 2 = 372.
    EXPECT_EQ(hud->frame(), (CGRect { { 145, 372 }, { 100, 100 } }));

    // Hidden with a fade, it goes once the fade ends.
    hud->hideAnimated(true);
    // Right after an animated hide it is still in the window; only when kFadeSeconds plus a 0.1 s
    // margin have passed are the HUD and the shared indicator both out.
    EXPECT_EQ(hud->superview().get(), window.get());
    loop.advance(progressview::ProgressHUD::kFadeSeconds + 0.1);
    EXPECT_FALSE(hud->superview());
    EXPECT_FALSE(progressview::ProgressIndicatorView::sharedView()->superview());

    // Without one, at once; kept when asked to be.
    auto kept = progressview::ProgressHUD::showHUDAddedTo(window, false);
    // With removal on hide turned off, a hide without a fade only marks it hidden and leaves it in
    // the window.
    kept->setRemoveFromSuperViewOnHide(false);
    kept->hideAnimated(false);
    EXPECT_TRUE(kept->isHidden());
    EXPECT_EQ(kept->superview().get(), window.get());
    // A fade that ends after a new show leaves the HUD shown.
    kept->showAnimated(false);
    kept->hideAnimated(true);
    kept->showAnimated(false);
    loop.advance(1);
    EXPECT_TRUE(kept->isShown());
    EXPECT_FALSE(kept->isHidden());
    // With no view to add to, no HUD is made.
    EXPECT_FALSE(progressview::ProgressHUD::showHUDAddedTo(nullptr, true));
}

}
