// The camera picker over the device's camera folder (stills in name order with their
// orientation, movies copied into tmp with their sibling, the maximum duration and the cut at
// it, the controls),
// what the sources offer, and the pad's popover controller.

#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/device/device_media.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_popover_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace uikit;

namespace uikittest {

// What the picker and the popover told.
class PickerDelegate : public NSObject {
    OBJC_CLASS(PickerDelegate, NSObject)
public:
    // Maps the selector names that the picker and the popover send to the member functions below.
    static void defineMethods(objc::ClassBuilder<PickerDelegate>& b)
    {
        b.method("imagePickerController:didFinishPickingMediaWithInfo:", &PickerDelegate::finished);
        b.method("imagePickerControllerDidCancel:", &PickerDelegate::cancelled);
        b.method("popoverControllerDidDismissPopover:", &PickerDelegate::dismissed);
    }
    // Keeps every info dictionary in the order it arrived; lastMovie and lastImage read the newest
    // one.
    void finished(Ref<NSObject>, Ref<foundation::NSDictionary> info) { infos.push_back(info); }
    void cancelled(Ref<NSObject>) { ++cancels; }
    void dismissed(Ref<NSObject>) { ++dismissals; }

    std::vector<Ref<foundation::NSDictionary>> infos;
    int cancels { 0 };
    int dismissals { 0 };
};

}

OBJC_DEFINE_CLASS(uikittest::PickerDelegate)

namespace {

using uikittest::PickerDelegate;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

class ImagePickerTest : public uikittest::UIKitFixture {
protected:
    ImagePickerTest()
    {
        // The movie cut, which the picker reaches by name.
        avfoundation::registerAVFoundationClasses();
        // Each test gets a fresh, empty camera folder under the temporary sandbox's home,
        // installed as the device's media.
        folder = sandbox.sandbox().home() / "Camera";
        std::filesystem::create_directories(folder);
        foundation::DeviceMedia media;
        media.cameraFolder = folder;
        foundation::DeviceMedia::set(media);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next line runs.
    void put(std::string const& name, std::string const& bytes) const { std::ofstream(folder / name, std::ios::binary) << bytes; }

    // A picker set to the camera source with the given media types, answering to the shared
    // delegate.
    Ref<UIImagePickerController> camera(std::vector<std::string> mediaTypes = { kUTTypeImage })
    {
        auto picker = objc::make<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
        picker->setMediaTypes(std::move(mediaTypes));
        picker->setDelegate(delegate);
        return picker;
    }

    // Gives an empty path when no answer has come or the newest one has no media URL.
    std::filesystem::path lastMovie() const
    {
        auto url = delegate->infos.empty() ? nullptr : ref_cast<foundation::NSURL>(delegate->infos.back()->objectForKey(UIImagePickerControllerMediaURL));
        return url ? std::filesystem::path(url->path()) : std::filesystem::path();
    }

    Ref<UIImage> lastImage() const
    {
        return delegate->infos.empty() ? nullptr : ref_cast<UIImage>(delegate->infos.back()->objectForKey(UIImagePickerControllerOriginalImage));
    }

    // Declared before folder and delegate, so it is destroyed after them.
    foundation::TemporarySandbox sandbox;
    std::filesystem::path folder;
    Ref<PickerDelegate> delegate = objc::make<PickerDelegate>();
};

TEST_F(ImagePickerTest, StillsAreTheFoldersPicturesInNameOrderWithTheirOrientation)
{
    // A 400 x 300 JPEG tagged 6, so it shows as 300 x 400.
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(400, 300), 90, 6));
    put("b.png", testpictures::pngOf(testpictures::quadrants(60, 40)));
    // Not a picture, so it is never one of the stills.
    put("c.mp4", "not a picture");
    auto picker = camera();
    EXPECT_EQ(picker->cameraCaptureMode(), UIImagePickerControllerCameraCaptureModePhoto);
    EXPECT_EQ(picker->shutterButton()->accessibilityLabel(), "Take Picture");
    // The sight shows the next picture.
    EXPECT_EQ(picker->previewView()->image()->size(), (CGSize { 300, 400 }));

    picker->shutterButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(delegate->infos.size(), 1u);
    EXPECT_EQ(delegate->infos[0]->objectForKey(UIImagePickerControllerMediaType)->description(), kUTTypeImage);
    // A phone's portrait shot: stored on its side, "right".
    EXPECT_EQ(lastImage()->imageOrientation(), UIImageOrientationRight);
    EXPECT_EQ(lastImage()->size(), (CGSize { 300, 400 }));
    // Takes the next still in name order, b.png at 60 x 40.
    picker->takePicture();
    EXPECT_EQ(lastImage()->size(), (CGSize { 60, 40 }));
    // Round again.
    picker->takePicture();
    EXPECT_EQ(lastImage()->size(), (CGSize { 300, 400 }));
    EXPECT_EQ(delegate->infos.size(), 3u);
}

TEST_F(ImagePickerTest, AnEmptyFolderGivesAGreyPictureAndNothingToRecord)
{
    auto picker = camera();
    picker->takePicture();
    ASSERT_TRUE(lastImage());
    EXPECT_EQ(lastImage()->size(), (CGSize { 640, 480 }));
    // With nothing in the folder the still is 640 x 480 and mid grey at its centre.
    EXPECT_EQ(lastImage()->pixelAt(320, 240), 0x808080ffu);
    auto video = camera({ kUTTypeMovie });
    // No video in the folder, so recording cannot start.
    EXPECT_FALSE(video->startVideoCapture());
    EXPECT_EQ(video->shutterButton()->accessibilityLabel(), "Record");
}

TEST_F(ImagePickerTest, AMovieIsTheFoldersVideoCopiedIntoTmpWithItsSibling)
{
    put("clip.mp4", "the movie's bytes");
    put("still.jpg", testpictures::jpegOf(testpictures::quadrants(40, 30), 90));
    auto picker = camera({ kUTTypeMovie });
    EXPECT_EQ(picker->cameraCaptureMode(), UIImagePickerControllerCameraCaptureModeVideo);
    EXPECT_EQ(picker->shutterButton()->accessibilityLabel(), "Record");
    // With movies as the media type, the first tap starts recording, the second stops it and
    // answers.
    picker->shutterButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(picker->isRecording());
    EXPECT_EQ(picker->shutterButton()->accessibilityLabel(), "Stop");
    EXPECT_TRUE(picker->cancelButton()->isHidden());
    // A still is not taken while recording.
    picker->takePicture();
    EXPECT_TRUE(delegate->infos.empty());
    picker->shutterButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(delegate->infos.size(), 1u);
    EXPECT_EQ(delegate->infos[0]->objectForKey(UIImagePickerControllerMediaType)->description(), kUTTypeMovie);
    auto url = ref_cast<foundation::NSURL>(delegate->infos[0]->objectForKey(UIImagePickerControllerMediaURL));
    ASSERT_TRUE(url);
    std::filesystem::path const movie = url->path();
    // The movie comes back as a copy in tmp with the same bytes, beside a sibling with the
    // largeThumbnail extension.
    EXPECT_EQ(movie.parent_path(), sandbox.sandbox().tmp());
    EXPECT_EQ(readFile(movie), "the movie's bytes");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(movie).replace_extension("largeThumbnail")));
    EXPECT_EQ(picker->shutterButton()->accessibilityLabel(), "Record");
}

TEST_F(ImagePickerTest, ARecordingEndsAtTheMaximumDurationAndItsMovieIsCutThere)
{
    // Four seconds of a phone's portrait video.
    testsupport::writeClip(folder / "clip.mov", { .width = 64, .height = 48, .frameRate = 10, .frames = 40, .rotation = -90 });
    auto picker = camera({ kUTTypeMovie });
    picker->setVideoMaximumDuration(3);
    ASSERT_TRUE(picker->startVideoCapture());
    // A second start while recording is refused.
    EXPECT_FALSE(picker->startVideoCapture());
    loop.advance(2.9);
    EXPECT_TRUE(delegate->infos.empty());
    // 2.9 seconds gave nothing; at 3.1 the limit has passed and the cut movie is handed back.
    loop.advance(0.2);
    ASSERT_EQ(delegate->infos.size(), 1u);
    EXPECT_FALSE(picker->isRecording());
    auto const cut = lastMovie();
    EXPECT_EQ(cut.extension(), ".mov");
    auto const facts = testsupport::probeClip(cut);
    // A tolerance of 0.11 is about one frame at 10 frames per second.
    EXPECT_NEAR(facts.seconds, 3, 0.11);
    EXPECT_NEAR(facts.audioSeconds, 3, 0.11);
    EXPECT_NE(facts.rotation, 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(cut).replace_extension("largeThumbnail")));

    // A recording stopped early is not stopped again by the first one's limit.
    ASSERT_TRUE(picker->startVideoCapture());
    picker->stopVideoCapture();
    ASSERT_TRUE(picker->startVideoCapture());
    loop.advance(2.9);
    EXPECT_TRUE(picker->isRecording());
    loop.advance(0.2);
    EXPECT_EQ(delegate->infos.size(), 3u);
}

TEST_F(ImagePickerTest, AMovieWithinTheLimitIsACopyAndOneThatCannotBeCutIsNoAnswer)
{
    // 20 frames at 10 per second, two seconds, within the two-second limit, so it comes back byte
    // for byte as stored.
    testsupport::writeClip(folder / "a.mp4", { .width = 64, .height = 48, .frameRate = 10, .frames = 20 });
    put("b.mp4", "not a movie");
    auto picker = camera({ kUTTypeMovie });
    picker->setVideoMaximumDuration(2);
    ASSERT_TRUE(picker->startVideoCapture());
    picker->stopVideoCapture();
    ASSERT_EQ(delegate->infos.size(), 1u);
    EXPECT_EQ(readFile(lastMovie()), readFile(folder / "a.mp4"));

    // As a recording that fails: over, with nothing handed back and nothing left in tmp.
    ASSERT_TRUE(picker->startVideoCapture());
    picker->stopVideoCapture();
    EXPECT_FALSE(picker->isRecording());
    EXPECT_EQ(delegate->infos.size(), 1u);
    // Counts the .mp4 files left in tmp; only the first copy may remain.
    std::size_t movies = 0;
    for (auto const& entry : std::filesystem::directory_iterator(sandbox.sandbox().tmp()))
        movies += entry.path().extension() == ".mp4";
    EXPECT_EQ(movies, 1u);
}

TEST_F(ImagePickerTest, CancelTellsTheDelegateAndTheViewTurnsWithTheTransform)
{
    auto picker = camera();
    picker->cancelButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(picker->cancelButton()->accessibilityLabel(), "Cancel");
    // A quarter turn; the picker must pass it on unchanged to its preview view.
    auto const turn = CGAffineTransform { 0, 1, -1, 0, 0, 0 };
    picker->setCameraViewTransform(turn);
    EXPECT_EQ(picker->cameraViewTransform(), turn);
    EXPECT_EQ(picker->previewView()->transform(), turn);
    EXPECT_EQ(UIImagePickerController::lastMade().get(), picker.get());
}

TEST_F(ImagePickerTest, WhatTheSourcesAndCamerasOffer)
{
    struct Case {
        bool rear, front;
        // A video in the camera folder: something to record.
        bool clip;
        bool cameraSource;
        std::size_t frontModes;
        std::size_t cameraTypes;
    };
    // The camera source is there while any camera is; the front camera offers two modes with a
    // clip to record, one without, and none when it is absent; the camera's media types are 2, 1
    // or 0 the same way.
    for (auto const& c : { Case { true, true, true, true, 2, 2 }, Case { true, true, false, true, 1, 1 }, Case { true, false, true, true, 0, 2 },
             Case { false, false, true, false, 0, 0 } }) {
        // Removed before each case so that no case inherits the previous one's clip; removing a
        // file that does not exist is no error.
        std::filesystem::remove(folder / "clip.mp4");
        if (c.clip)
            put("clip.mp4", "a movie");
        UIImagePickerController::setCameraDeviceAvailable(UIImagePickerControllerCameraDeviceRear, c.rear);
        UIImagePickerController::setCameraDeviceAvailable(UIImagePickerControllerCameraDeviceFront, c.front);
        EXPECT_EQ(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera), c.cameraSource);
        EXPECT_EQ(UIImagePickerController::isCameraDeviceAvailable(UIImagePickerControllerCameraDeviceRear), c.rear);
        EXPECT_EQ(UIImagePickerController::availableCaptureModesForCameraDevice(UIImagePickerControllerCameraDeviceFront).size(), c.frontModes);
        EXPECT_EQ(UIImagePickerController::availableMediaTypesForSourceType(UIImagePickerControllerSourceTypeCamera).size(), c.cameraTypes);
        EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypePhotoLibrary));
        EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeSavedPhotosAlbum));
    }
    // The photo library's picker takes no pictures.
    auto library = objc::make<UIImagePickerController>();
    library->setDelegate(delegate);
    library->takePicture();
    EXPECT_TRUE(delegate->infos.empty());
}

TEST_F(ImagePickerTest, APopoverShowsItsContentBesideTheRectangleUntilDismissed)
{
    auto window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto page = objc::make<UIView>(CGRect { { 0, 100 }, { 390, 600 } });
    window->addSubview(page);
    auto content = objc::make<UIViewController>();
    auto popover = UIPopoverController::create(content);
    popover->setDelegate(delegate);
    // The anchor spans y 50 to 60 in the page, which starts at y 100, so the card sits at y 160 in
    // the window, just below it.
    popover->presentPopoverFromRect({ { 100, 50 }, { 10, 10 } }, page, UIPopoverArrowDirectionAny, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    ASSERT_TRUE(popover->cardView());
    EXPECT_EQ(popover->cardView()->superview().get(), window.get());
    EXPECT_EQ(content->view()->superview().get(), popover->cardView().get());
    // Below the anchor, in the window's coordinates.
    EXPECT_EQ(popover->cardView()->frame().origin.y, 160);
    popover->presentPopoverFromRect({ { 100, 150 }, { 10, 10 } }, page, UIPopoverArrowDirectionUp, true);
    // Anchor y 150 becomes 250 to 260 in the window, so the card moves to 260.
    EXPECT_EQ(popover->cardView()->frame().origin.y, 260);
    EXPECT_EQ(popover->arrowDirections(), UIPopoverArrowDirectionUp);

    // Dismissed by code, the delegate hears nothing; by the person, it does.
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(popover->cardView()->superview());
    EXPECT_EQ(delegate->dismissals, 0);
    popover->presentPopoverFromRect({ { 100, 50 }, { 10, 10 } }, page, UIPopoverArrowDirectionAny, true);
    // Only a dismissal by the person tells the delegate.
    popover->dismissByUser();
    EXPECT_EQ(delegate->dismissals, 1);
    EXPECT_FALSE(popover->isPopoverVisible());

    EXPECT_TRUE(popoverControllerClass());
    UIPopoverController::setClassHidden(true);
    // With the class hidden, its lookup gives nothing.
    EXPECT_FALSE(popoverControllerClass());
}

}
