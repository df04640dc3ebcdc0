#pragma once

// Fonts that pages bring along: a font file is added to the process's fonts (fontconfig, so
// that text drawn with pango finds it) and named by the family FreeType reads from it. A file
// that FreeType cannot open, or that fontconfig refuses, loads nothing. The drawing module
// reads and adds the files (its front: platform/uikit/drawing_module.h).
//
// Threading: main thread (pango's font map is told of the change).

#include "platform/foundation/value.h"

#include <optional>
#include <string>

class H5CoreTool {
public:
    H5CoreTool() = delete;

    // "dynamicLoadFont:": the family name of the loaded font.
    static std::optional<std::string> dynamicLoadFont(std::string const& path);
    // "dynamicLoadFontMeta:": {"name": family, "path": the file}, read without loading it
    // again; null for a file that is no font.
    static foundation::Value dynamicLoadFontMeta(std::string const& path);
    // Test face: how many font files were read.
    static int loadCount();
};
