#pragma once

// What the runtime draws with cairo and pango and the fonts it loads with fontconfig and
// FreeType, as the class methods the rest of the runtime reaches by class name
// (its front: platform/uikit/drawing_module.h).
//
// Threading: main thread only (pango's font map is told of new fonts).

#include "platform/objc/object.h"

#include <string>

class TGNativeView;

namespace runtime {

class RuntimeDrawing : public NSObject {
    OBJC_CLASS(RuntimeDrawing, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RuntimeDrawing>&);

    // "drawNativeView:": the view's items into the current graphics context (its drawRect:).
    static void drawNativeView(Ref<TGNativeView> view);
    // "loadFontFile:": adds the file to the process's fonts (fontconfig, so that text drawn with
    // pango finds it) and answers the family FreeType reads from it; "" when FreeType cannot
    // open it or fontconfig refuses it.
    static std::string loadFontFile(std::string path);
    // "familyOfFontFile:": the family, read without loading the font; "" for a file that is no
    // font.
    static std::string familyOfFontFile(std::string path);
};

// Makes the runtime's drawing class known by name, and UIKit's that it draws with.
void registerDrawingClasses();

}
