#pragma once

// The picker's category on UIImage: its images by name, from its resource bundle first.
//
// Threading: any thread.

#include "platform/uikit/ui_image.h"

#include <string>

namespace media {

// "imageNamedFromMyBundle:": the picker bundle's "name@2x.png", whatever the screen's scale;
// when that cannot be loaded, the application's image of the name (UIImage imageNamed:).
// Null when neither is there.
Ref<uikit::UIImage> imageNamedFromMyBundle(std::string const& name);

// Adds the class method to UIImage; later calls add nothing.
void installQNPKImageCategory();

}
