/*
 * Turns a camera frame by the rotation and cuts it to the scan window. For angles that are not
 * quarter turns, it turns the whole frame through createRotatedImage and crops the result. For
 * quarter turns, it crops in turned coordinates and maps that rectangle back into the frame with
 * beforeTurn. It then reads only that part and turns it with TGZTransformed.
 */
#include "media/capture/barcode/scan_frame.h"

#include "media/capture/barcode/image_rotation.h"
#include "media/capture/barcode/scan_crop.h"
#include "platform/uikit/cg_image.h"

#include <cmath>

namespace media::barcode {

namespace {

// A turned picture's rectangle where it lies in the picture before the turn (w x h, clockwise).
PixelRect beforeTurn(PixelRect turned, int quarterTurns, int width, int height)
{
    // One quarter turn on a 4x3 frame: turned rectangle (0, 0, 1, 1) comes from (0, 3 - 0 - 1, 1,
    // 1), which is (0, 2), the bottom-left pixel.
    switch (quarterTurns) {
    case 1:
        return { turned.y, height - turned.x - turned.width, turned.height, turned.width };
    case 2:
        return { width - turned.x - turned.width, height - turned.y - turned.height, turned.width, turned.height };
    case 3:
        return { width - turned.y - turned.height, turned.x, turned.height, turned.width };
    default:
        return turned;
    }
}

TGZTransform quarterTurn(int quarterTurns)
{
    switch (quarterTurns) {
    case 1:
        return TGZTransform::rotate90;
    case 2:
        return TGZTransform::rotate180;
    case 3:
        return TGZTransform::rotate270;
    default:
        return TGZTransform::identity;
    }
}

}

Ref<uikit::CGImage> scanWindowPicture(avfoundation::CVPixelBuffer const& frame, double rotation, CGRect scanRect, CGSize layerSize)
{
    double turn = std::fmod(rotation, 360.0);
    if (turn < 0)
        turn += 360;
    // The crop uses the turned image's own size, which is the bounding box and larger than the
    // frame.
    if (std::fmod(turn, 90.0) != 0) {
        auto const turned = createRotatedImage(uikit::CGImage::imageWithBitmap(frame.rgbaBitmap()).get(), float(rotation));
        if (!turned)
            return nullptr;
        auto const crop = scanCropRectangle(scanRect, turned->width(), turned->height(), layerSize);
        if (!crop)
            return nullptr;
        return uikit::CGImage::imageWithBitmap(TGZCropped(turned->bitmap(), crop->x, crop->y, crop->width, crop->height));
    }
    // turn here is 0, 90, 180 or 270, so quarterTurns is 0 to 3.
    int const quarterTurns = int(turn / 90);
    bool const swaps = quarterTurns % 2 == 1;
    // An odd number of quarter turns swaps the frame's width and height.
    int const turnedWidth = swaps ? frame.height() : frame.width();
    int const turnedHeight = swaps ? frame.width() : frame.height();
    auto const crop = scanCropRectangle(scanRect, turnedWidth, turnedHeight, layerSize);
    if (!crop)
        return nullptr;
    // Only the window's pixels are read and turned.
    auto const part = beforeTurn(*crop, quarterTurns, frame.width(), frame.height());
    return uikit::CGImage::imageWithBitmap(
        TGZTransformed(frame.rgbaBitmap(part.x, part.y, part.width, part.height), quarterTurn(quarterTurns)));
}

}
