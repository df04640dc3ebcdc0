#pragma once

// Registers the photo library's classes and their stand-in reset (an empty library).

namespace photos {

void registerPhotosClasses();

}
