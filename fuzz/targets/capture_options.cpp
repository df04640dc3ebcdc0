// The gallery's and the camera's option records with their crop, whatever the page's JSON
// holds: a popover rectangle taken is finite, the camera's photo side is one it knows, and a
// crop's ratio reduces to sides that give a measured frame's size at that ratio.
#include "fuzz/fuzz_target.h"
#include "media/capture/camera/tg_camera_option.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/crop/crop_pixel_size.h"
#include "media/capture/crop/qn_scale_size_model.h"
#include "platform/foundation/json.h"

#include <cmath>
#include <cstdint>

namespace {

bool rectIsFinite(CGRect rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height);
}

void checkCropOption(TGBaseOption const& option)
{
    if (!option.isCropMode())
        return;
    std::int64_t const width = option.cropWidth(), height = option.cropHeight();
    auto const ratioWidth = media::QNScaleSizeModel::aspectWidthHeight(option.cropWidth(), option.cropHeight());
    auto const ratioHeight = media::QNScaleSizeModel::aspectHeightWidth(option.cropWidth(), option.cropHeight());
    VX_FUZZ_CHECK(ratioWidth >= 1 && ratioHeight >= 1);
    VX_FUZZ_CHECK(width * ratioHeight == height * ratioWidth);
    // The largest picture a phone takes, either way up.
    for (auto measured : { media::CropPixelSize { 4032, 3024 }, media::CropPixelSize { 3024, 4032 } }) {
        auto const size = media::cropPixelSizeAtRatio(measured, ratioWidth, ratioHeight);
        VX_FUZZ_CHECK(size.width >= 0 && size.height >= 0);
        VX_FUZZ_CHECK(size.width == measured.width || size.height == measured.height);
    }
}

}

VX_FUZZ_TARGET(capture_options)
{
    auto options = foundation::parseJson(fuzz::textOf(input));
    if (!options)
        return;

    auto gallery = TGGalleryOption::optionWithJSON(*options, CGRect { { 0, 20 }, { 375, 647 } });
    VX_FUZZ_CHECK(gallery != nullptr);
    if (!gallery)
        return;
    // Only a dictionary is read: anything else leaves the defaults, no save path among them.
    if (options->isDictionary())
        VX_FUZZ_CHECK(gallery->savePath() && !gallery->savePath()->empty());
    if (gallery->rectValid())
        VX_FUZZ_CHECK(rectIsFinite(gallery->rect()));
    checkCropOption(*gallery);

    auto camera = TGCameraOption::optionWithJSON(*options);
    VX_FUZZ_CHECK(camera != nullptr);
    if (!camera)
        return;
    if (camera->rectValid())
        VX_FUZZ_CHECK(rectIsFinite(camera->rect()));
    auto const side = camera->longestSide();
    VX_FUZZ_CHECK(side == 0 || side == 640 || side == 960 || side == 1280);
    VX_FUZZ_CHECK(camera->cameraDevice() == 0 || camera->cameraDevice() == 1);
    checkCropOption(*camera);
}

VX_FUZZ_SEEDS(capture_options)
{
    return {
        fuzz::bytesOf(R"({"filename":"_doc/pick/","left":"10px","top":"5%","width":200,"height":"50%","permissionAlert":true,)"
                      R"("confirmText":"OK","crop":{"width":1920,"height":1080,"quality":70,"resize":false,"saveToAlbum":"true"},)"
                      R"("multiple":true,"maximum":3,"selected":["_doc/a.jpg",4],"filter":"video","sizeType":["original"]})"),
        fuzz::bytesOf(R"({"resolution":"640*480","format":"png","index":"2","videoMaximumDuration":"12.5",)"
                      R"("crop":{"width":"300","height":200,"quality":0},"popover":{"left":1,"top":2,"width":30,"height":"40"}})"),
        fuzz::bytesOf(R"({"crop":{"width":2147483647,"height":-5},"animation":0,"editable":"no"})"),
        fuzz::bytesOf("[]"),
    };
}
