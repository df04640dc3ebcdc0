#pragma once

namespace coreimage {

// The image-processing context's classes, by name, and the HEIF decoder its images read through.
void registerCoreImageClasses();

}
