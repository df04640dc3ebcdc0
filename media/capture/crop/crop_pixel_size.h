#pragma once

// The crop frame's size as its label shows it: the larger measured side recomputed from the
// other by the frame's ratio W : H, so rounding in the measurement never shows a size off the
// ratio. In 64 bits: a side times W passes 32 bits long before a picture does. A ratio side
// below 1 leaves the size as measured. Pure functions.

#include <cstdint>
#include <string>

namespace media {

struct CropPixelSize {
    std::int64_t width { 0 };
    std::int64_t height { 0 };
    friend bool operator==(CropPixelSize const&, CropPixelSize const&) = default;
};

CropPixelSize cropPixelSizeAtRatio(CropPixelSize measured, std::int32_t ratioWidth, std::int32_t ratioHeight);
// "WxH".
std::string cropPixelSizeText(CropPixelSize);

}
