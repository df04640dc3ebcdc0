#pragma once

// The image view's way of loading the video's poster through the engine's image loader:
// methods added to UIImageView itself, as the player views send them:
//   "h5Video_setImageUrl:"                  (std::string, a path or URL)
//   "wxh5Video_setImageUrl:"                the same, as the page component's views send it
//   "imageLoaded:userInfo:"                 (the answer, Ref<NSDictionary>)
//   "imageLoaded:type:userInfo:"            (the answer, long, Ref<NSDictionary>)
//   "imageLoaded:imagePath:type:userInfo:"  (the answer, std::string, long, Ref<NSDictionary>)
// The last is the form the engine's loader sends. An answer that is an image becomes the
// view's image, data is decoded into one, anything else is ignored; a failed load is not
// heard, so the view stays as it was.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_image_view.h"

#include <string>

namespace media {

// Once per process; later calls do nothing.
void installH5VideoImageViewLoading();

// What "h5Video_setImageUrl:" does: the loader answers the view later, on the main loop.
void h5VideoSetImageUrl(uikit::UIImageView& view, std::string const& url);
// What each answer does.
void h5VideoImageLoaded(uikit::UIImageView& view, Ref<NSObject> const& answer);

}
