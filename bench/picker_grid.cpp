/*
 * Sets the picker's classes, screen and image manager up once per process, then asks the shared
 * manager for each asset's thumbnail at the cell width. The given loop runs until every request's
 * final callback has come or the give-up timer fires. The completions and the caller share a heap
 * Progress through a shared_ptr, so a completion arriving after the function returned still writes
 * to live memory.
 */
#include "bench/picker_grid.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_screen.h"

#include <memory>

namespace {

constexpr double kScreenWidth = 375;
constexpr int kColumns = 4;
// The grid's layout: 5 points between cells and at the edges.
constexpr double kCellWidth = (kScreenWidth - (kColumns + 1) * 5.0) / kColumns;
constexpr double kGiveUpSeconds = 60;

}

void setUpPickerGrid()
{
    static bool const done = [] {
        uikit::registerUIKitClasses();
        media::registerPickerClasses();
        uikit::UIScreen::mainScreen()->setBounds({ { 0, 0 }, { kScreenWidth, 667 } });
        // As the picker's controller sets the manager up: its default widths, then the columns,
        // which take W from the screen again.
        auto const manager = media::QNPKImageManager::manager();
        manager->setPhotoWidth(828);
        manager->setPhotoPreviewMaxWidth(600);
        manager->setColumnNumber(kColumns);
        return true;
    }();
    (void)done;
}

GridThumbnails requestGridThumbnails(std::vector<Ref<photos::PHAsset>> const& assets, dispatch::MainLoop& loop)
{
    if (assets.empty())
        return {};
    // Shared with the completions, which may still come after a give-up.
    struct Progress {
        GridThumbnails thumbnails;
        std::size_t finals { 0 };
    };
    auto const progress = std::make_shared<Progress>();
    auto const manager = media::QNPKImageManager::manager();
    for (auto const& asset : assets) {
        manager->getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(asset, kCellWidth,
            [progress, &loop, count = assets.size()](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary>, bool degraded) {
                // Degraded deliveries are ignored, so each request counts once, at its final
                // callback, with or without an image.
                if (degraded)
                    return;
                auto& thumbnails = progress->thumbnails;
                if (image) {
                    ++thumbnails.delivered;
                    thumbnails.width = image->pixelWidth();
                    thumbnails.height = image->pixelHeight();
                }
                // Only when finals reaches the number of assets does the loop quit with 0; if a
                // request never delivers a final callback, only the deadline's quit(1) ends it.
                if (++progress->finals == count)
                    loop.quit(0);
            },
            nullptr, false);
    }
    auto deadline = loop.postDelayed(kGiveUpSeconds, [&loop] { loop.quit(1); });
    loop.run();
    // Cancelled so the pending quit(1) cannot end a later run of the caller's loop.
    deadline.cancel();
    return progress->thumbnails;
}
