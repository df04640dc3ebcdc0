/*
 * Turns the photo by -90 degrees, frames it 3:2, scales it to 300 x 200 and encodes a JPEG at 0.8.
 * It returns null for a null photo or a failed scale.
 */
#include "bench/confirmed_crop.h"

#include "platform/photoeditor/pe_editing_view.h"
#include "platform/photoeditor/pe_image_operations.h"

#include <cmath>

Ref<foundation::NSData> confirmedCropJPEG(Ref<uikit::UIImage> const& photo)
{
    if (!photo)
        return nullptr;
    photoeditor::PEEditData data;
    data.angle = -90;
    // The turned photo's largest 3:2 frame, centred.
    double const width = photo->pixelHeight(), height = photo->pixelWidth();
    // For a 4000 x 3000 photo: width 3000, height 4000, frame 3000 x 2000 starting at y = 1000.
    double const frameHeight = std::min(height, std::floor(width * 2 / 3));
    data.cropRect = { { 0, std::floor((height - frameHeight) / 2) }, { width, frameHeight } };
    auto const framed = photoeditor::PEEditingView::render(photo, data);
    auto const scaled = photoeditor::PEScaledImage(framed, 300, 200);
    return scaled ? scaled->jpegData(0.8) : nullptr;
}
