#pragma once

namespace uikit {

// Makes UIKit's drawing class known by name (platform/uikit/drawing_module.h).
void registerDrawingClasses();

}
