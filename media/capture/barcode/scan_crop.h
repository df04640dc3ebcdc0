#pragma once

// Where the scan window (in the preview layer's points) lies in a turned camera frame (in
// pixels). The layer shows the frame filling it, so y, the width and the height are scaled by
// the heights' ratio and x by the widths', each rounded up; a layer the frame's own size takes
// the window as it is, and an empty window is the whole frame. The result is cut to the frame:
// a window partly outside decodes what of it the frame holds, one wholly outside none.
// Pure: safe from any thread.

#include "platform/objc/geometry.h"

#include <optional>

namespace media::barcode {

struct PixelRect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };

    friend bool operator==(PixelRect const&, PixelRect const&) = default;
};

// None when nothing of the window lies in the frame.
std::optional<PixelRect> scanCropRectangle(CGRect scanRect, int frameWidth, int frameHeight, CGSize layerSize);

}
