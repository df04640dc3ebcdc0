#pragma once

// The picker's own images, drawn here rather than shipped: plain glyphs (check marks, rings,
// arrows, a play button) in the picker's green, white and grey, each at twice its size in
// points, as the "@2x" PNG files of the picker's resource bundle. Pure functions.

#include "platform/image/tgz_bitmap.h"

#include <string>
#include <vector>

namespace media {

struct PickerBundleImage {
    // The name the screens ask for; the file is name + "@2x.png".
    std::string name;
    // RGBA, 2 pixels a point.
    TGZBitmap pixels;
};

std::vector<PickerBundleImage> drawPickerBundleImages();

// The photo editor's clip toolbar buttons, 44 x 44 pixels each, laid beside the bundle as the
// plain PNG files the editor asks for by their whole names ("EditImageCancelBtn.png", ...).
std::vector<PickerBundleImage> drawEditorToolbarImages();

// The runtime bundle's images the picker shows, by their whole file names ("limit_warning@2x.png",
// the limited-access notice's sign), laid beside the bundle for the host to link into its
// runtime bundle.
std::vector<PickerBundleImage> drawRuntimeBundleImages();

}
