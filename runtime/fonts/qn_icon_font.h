#pragma once

// The icon font the picker's grid and previews draw their close, forward and back marks with:
// the system's TrueType icon font file, loaded once (through H5CoreTool, into the process's
// fonts) when its family is first asked for. The glyph codes are the font's own.
//
// Threading: main thread, as H5CoreTool.

#include "platform/objc/object.h"

#include <string>

// The close (a cross), forward (a right chevron) and back (a left chevron) glyphs, as UTF-8.
inline constexpr char kQNIconTextCodeClose[] = "\uf00d";
inline constexpr char kQNIconTextCodeForward[] = "\uf054";
inline constexpr char kQNIconTextCodeBack[] = "\uf053";

class QNIconFont : public NSObject {
    OBJC_CLASS(QNIconFont, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNIconFont>&);
    static Ref<QNIconFont> sharedInstance();

    // The font file; "" when the machine has none.
    std::string iconFontPath() const;
    // Its family, the file loaded on the first call; "" when it cannot be loaded.
    std::string iconFontName();

    QNIconFont() = default;

private:
    bool m_loaded { false };
    std::string m_family;
};
