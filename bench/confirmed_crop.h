#pragma once

// What confirming a crop costs after the user turned the photo once: the turn and the 3:2
// frame through the editor's render, the scale to 300 x 200 and the JPEG at 0.8. The benchmark
// and bench/compare's "crop" row (cropped_photo) run the same chain. Null when a step fails.

#include "platform/foundation/ns_data.h"
#include "platform/uikit/ui_image.h"

Ref<foundation::NSData> confirmedCropJPEG(Ref<uikit::UIImage> const& photo);
