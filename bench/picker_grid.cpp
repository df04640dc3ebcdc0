#include "bench/picker_grid.h"

#include "media/capture/picker/qnpk_image_manager.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_screen.h"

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
    GridThumbnails result;
    if (assets.empty())
        return result;
    auto const manager = media::QNPKImageManager::manager();
    std::size_t finals = 0;
    for (auto const& asset : assets) {
        manager->getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(asset, kCellWidth,
            [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary>, bool degraded) {
                if (degraded)
                    return;
                if (image) {
                    ++result.delivered;
                    result.width = image->pixelWidth();
                    result.height = image->pixelHeight();
                }
                if (++finals == assets.size())
                    loop.quit(0);
            },
            nullptr, false);
    }
    auto deadline = loop.postDelayed(kGiveUpSeconds, [&loop] { loop.quit(1); });
    loop.run();
    deadline.cancel();
    return result;
}
