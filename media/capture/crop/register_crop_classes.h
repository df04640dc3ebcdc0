#pragma once

namespace media {

// Registers the crop step's and the photo editor screens' classes, with the editor package's,
// and gives the package the runtime's screen texts.
void registerCropClasses();

}
