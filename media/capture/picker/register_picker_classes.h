#pragma once

namespace media {

// The picker's category on UIView: its frame accessors and selection animation.
void registerPickerClasses();

}
