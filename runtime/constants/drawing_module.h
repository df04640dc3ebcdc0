#pragma once

// The runtime's drawing (drawn views' items, fonts pages bring) is the drawing module's
// (runtime/drawing, in vexa-draw.so with cairo, pango, fontconfig and FreeType:
// cmake/LoadableModules.cmake). The rest of the runtime reaches it by class name, so a process
// loads it only when something is drawn or a font is loaded; where the class is missing,
// nothing is drawn and no font loads.

// Its class methods: "drawNativeView:", "loadFontFile:" and "familyOfFontFile:"
// (runtime/drawing/runtime_drawing.h).
inline constexpr char kRuntimeDrawingClass[] = "RuntimeDrawing";
