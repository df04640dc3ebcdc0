/*
 * Drives the picker's photo grid to a finished pick and times it. setUpGridDone registers classes,
 * grants the photos permission and sizes the screen. finishGridPick then presents a picker in a
 * new window and runs the main loop until the grid shows enough photos. It selects the first ones,
 * presses done and runs the loop again until DoneDelegate quits it on delivery or a two-minute
 * deadline quits it with 1. The result carries the count, the last image's size and the seconds
 * from done to delivery.
 */
#include "bench/grid_done.h"

#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_array.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"

#include <chrono>
#include <functional>

namespace {

// 120 seconds is the give-up limit for each loop run, and 0.005 seconds is the polling interval
// for runUntil.
constexpr double kGiveUpSeconds = 120;
constexpr double kLookSeconds = 0.005;

// Hears the delivery and ends the loop's run.
class DoneDelegate : public NSObject {
    OBJC_CLASS(DoneDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<DoneDelegate>& b)
    {
        b.method("imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:", &DoneDelegate::finished);
    }
    // The photos are kept and the loop quits with 0, which finishGridPick reads as success. The
    // other arguments are ignored.
    void finished(Ref<media::QNPKImagePickerController>, Ref<foundation::NSArray> photos, Ref<foundation::NSArray>, bool, Ref<foundation::NSArray>)
    {
        delivered = photos;
        if (loop)
            loop->quit(0);
    }
    Ref<foundation::NSArray> delivered;
    // finishGridPick sets this raw pointer. While it is null, a delivery stops no loop.
    dispatch::MainLoop* loop { nullptr };
};

OBJC_DEFINE_CLASS(DoneDelegate)

// Runs the loop until `ready` holds, looked at every few milliseconds; false after the limit.
bool runUntil(dispatch::MainLoop& loop, std::function<bool()> const& ready)
{
    // look posts itself again every 5 ms until ready() holds. It captures itself by reference,
    // which works because run() returns before look goes out of scope.
    std::function<void()> look = [&] {
        if (ready())
            loop.quit(0);
        else
            loop.postDelayed(kLookSeconds, look);
    };
    loop.post(look);
    auto deadline = loop.postDelayed(kGiveUpSeconds, [&loop] { loop.quit(1); });
    bool const done = loop.run() == 0;
    // The deadline is cancelled after the run so it cannot quit a later run on the same loop.
    deadline.cancel();
    return done;
}

}

void setUpGridDone()
{
    uikit::registerUIKitClasses();
    uikit::registerDrawingClasses();
    media::registerPickerClasses();
    objc::registerClass<DoneDelegate>();
    foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
    uikit::UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 375, 812 } });
}

GridDone finishGridPick(std::size_t picks, dispatch::MainLoop& loop)
{
    GridDone result;
    auto const window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    window->setRootViewController(objc::make<uikit::UIViewController>());
    window->makeKeyAndVisible();
    auto const delegate = objc::make<DoneDelegate>();
    delegate->loop = &loop;
    auto const picker = objc::make<media::QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4,
        delegate, true);
    picker->setAutoDismiss(false);
    window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
    auto grid = [&] { return ref_cast<media::QNPKPhotoPickerController>(picker->topViewController()); };
    // The wait lasts until the top controller is a photo grid whose collection view exists, is not
    // hidden and holds at least `picks` models. If that never happens, the result keeps its zeros.
    bool const shown = runUntil(loop, [&] {
        auto page = grid();
        return page && page->collectionView() && !page->collectionView()->isHidden() && page->models().size() >= picks;
    });
    if (shown) {
        auto page = grid();
        // Picked as the pager picks, so that no cell starts work of its own.
        for (std::size_t i = 0; i < picks; ++i) {
            page->models()[i]->setIsSelected(true);
            picker->addSelectedModel(page->models()[i]);
        }
        // The clock starts just before done, so presenting the picker and loading the grid are not
        // counted.
        auto const start = std::chrono::steady_clock::now();
        page->doneButtonClick();
        // Only the delegate's quit (0) and this deadline (1) end the run. A run counts as
        // delivered only with a 0 and a non-null array.
        auto deadline = loop.postDelayed(kGiveUpSeconds, [&loop] { loop.quit(1); });
        bool const delivered = loop.run() == 0 && delegate->delivered;
        deadline.cancel();
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (delivered) {
            result.delivered = delegate->delivered->count();
            // This reads the last delivered item as a UIImage. An empty array or an item that is
            // not an image leaves the width and height at zero. The point size is truncated to
            // int.
            if (auto last = result.delivered ? ref_cast<uikit::UIImage>(delegate->delivered->objectAtIndex(result.delivered - 1)) : nullptr) {
                result.width = static_cast<int>(last->size().width);
                result.height = static_cast<int>(last->size().height);
            }
        }
    }
    // The picker is dismissed and the queues are drained even when the grid never showed, so the
    // next call starts with no leftover work.
    picker->dismissViewControllerAnimatedCompletion(false, nullptr);
    dispatch::drainGlobalQueues();
    return result;
}
