#pragma once

namespace media {

// The picker's models, configuration and image manager, and the photo library below them.
void registerPickerClasses();

}
