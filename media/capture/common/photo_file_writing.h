#pragma once

// The files the gallery and the camera make of photos, and their one crop flow: the crop step's
// picture fitted into the crop size when the option resizes, encoded (JPEG at the option's
// quality, else PNG), written without replacing a file that is there by then, and, once written,
// saved into the library too when the option asks (an error there is logged, the file stays).
//
// Any thread: they read only their arguments, and the option, which nothing changes while the
// crop step is up. Nothing of a plugin is reached here.

#include "media/capture/common/tg_base_option.h"
#include "platform/foundation/ns_data.h"
#include "platform/uikit/ui_image.h"

#include <filesystem>
#include <functional>

namespace media {

// Whole, through a temporary file renamed over the target: replacing what is there, or failing
// when something is there by then.
bool writePhotoFile(std::filesystem::path const& target, foundation::NSData const& data);
bool writeNewPhotoFile(std::filesystem::path const& target, foundation::NSData const& data);

// The crop written to the target; false when it makes no data or no file. `wanted` is asked
// once the picture is encoded, right before the write: false drops the crop unwritten.
bool writeCrop(Ref<uikit::UIImage> image, TGBaseOption const& option, bool jpeg, std::filesystem::path const& target,
    std::function<bool()> const& wanted = {});

}
