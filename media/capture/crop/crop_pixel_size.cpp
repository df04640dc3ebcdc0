/*
 * Pure helpers that keep the label's pixel size on the frame's ratio and format it as text.
 */
#include "media/capture/crop/crop_pixel_size.h"

namespace media {

CropPixelSize cropPixelSizeAtRatio(CropPixelSize measured, std::int32_t ratioWidth, std::int32_t ratioHeight)
{
    if (ratioWidth < 1 || ratioHeight < 1)
        return measured;
    std::int64_t const W = ratioWidth, H = ratioHeight;
    auto [w, h] = measured;
    // Integer division truncates. At 4:3, 1001x750 has w >= h, so w becomes 750*4/3 = 1000, giving
    // 1000x750. At 3:4, 750x1001 gives h = 750*4/3 = 1000.
    if (W >= H) {
        if (w >= h)
            w = h * W / H;
        else
            h = w * H / W;
    } else {
        if (h >= w)
            h = w * H / W;
        else
            w = h * W / H;
    }
    return { w, h };
}

std::string cropPixelSizeText(CropPixelSize size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}
