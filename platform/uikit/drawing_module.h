#pragma once

// Views are drawn, and text is measured, by the drawing module (platform/uikit/drawing, in
// vexa-draw.so with cairo and pango: cmake/LoadableModules.cmake). UIKit reaches it by class
// name, so a process loads it only when something is drawn, captured or measured; where the
// class is missing, nothing is drawn and text measures as empty.

namespace uikit {

// Its class methods: "imageOfView:scale:", "sizeOfLabel:fitting:", "drawLabel:" and
// "drawImageView:" (platform/uikit/drawing/uikit_drawing.h).
inline constexpr char kUIKitDrawingClass[] = "UIKitDrawing";

}
