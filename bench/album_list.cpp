// album_list FOLDER [SCREENSHOT]: the photo library seeded from the folder (its library.json
// names the albums), the photos permission granted, then the image picker presented as a page
// presents it and its album list run until every shown row has its cover; the window is then
// drawn at the screen's scale, as one process for bench/compare. Prints the rows and the size of
// the last cover.

#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/picker/qnpk_album_picker_controller.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_data.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace {

constexpr double kGiveUpSeconds = 120;
constexpr double kLookSeconds = 0.005;

// Every shown row has its cover; the size of the last one.
bool coversShown(media::QNPKAlbumPickerController& list, int& width, int& height)
{
    auto const table = list.tableView();
    if (!table || list.albumArr().empty())
        return false;
    table->layoutIfNeeded();
    auto const cells = table->visibleCells();
    if (cells.empty())
        return false;
    for (auto const& cell : cells) {
        auto const row = ref_cast<media::QNPKAlbumCell>(cell);
        auto const cover = row ? row->posterImageView()->image() : nullptr;
        if (!cover)
            return false;
        width = cover->pixelWidth();
        height = cover->pixelHeight();
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: album_list FOLDER [SCREENSHOT]\n");
        return 2;
    }
    dispatch::MainLoop loop(std::make_shared<dispatch::RealClock>());
    dispatch::MainLoop::setMain(&loop);
    uikit::registerUIKitClasses();
    uikit::registerDrawingClasses();
    media::registerPickerClasses();
    foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
    photos::PhotoLibraryStore::shared().seed(argv[1]);

    auto const window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    window->setRootViewController(objc::make<uikit::UIViewController>());
    window->makeKeyAndVisible();
    auto const picker = objc::make<media::QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4,
        nullptr, false);
    window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
    auto const list = ref_cast<media::QNPKAlbumPickerController>(picker->viewControllers().front());
    int width = 0, height = 0;
    // Looked at every few milliseconds, as display frames would lay the list out.
    std::function<void()> look = [&] {
        if (coversShown(*list, width, height))
            loop.quit(0);
        else
            loop.postDelayed(kLookSeconds, look);
    };
    bool shown = false;
    if (list) {
        loop.post(look);
        auto deadline = loop.postDelayed(kGiveUpSeconds, [&loop] { loop.quit(1); });
        shown = loop.run() == 0;
        deadline.cancel();
    }
    dispatch::drainGlobalQueues();
    if (!shown) {
        std::fprintf(stderr, "album_list: the covers did not come\n");
        return 1;
    }
    window->layoutIfNeeded();
    auto const screen = uikit::renderViewToImage(window.get(), uikit::UIScreen::mainScreen()->scale());
    if (!screen)
        return 1;
    if (argc == 3) {
        auto const png = screen->pngData();
        if (!png || !foundation::NSFileManager::defaultManager().writeFileAtomically(argv[2], std::span<std::uint8_t const>(png->bytes())))
            return 1;
    }
    std::printf("%zu albums, %zu rows shown, the last cover %d x %d, the screen %d x %d\n", list->albumArr().size(),
        list->tableView()->visibleCells().size(), width, height, screen->pixelWidth(), screen->pixelHeight());
    dispatch::MainLoop::setMain(nullptr);
    return 0;
}
