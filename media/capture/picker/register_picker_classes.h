#pragma once

namespace media {

// The picker's category on UIView (frame accessors, selection animation), its models,
// configuration and image manager, and the photo library below them.
void registerPickerClasses();

}
