/*
 * Registers the shared icon font object by name and finds the icon font file by checking a fixed
 * list of system paths. The font's family is loaded once through H5CoreTool, the first time it is
 * asked for.
 */
#include "runtime/fonts/qn_icon_font.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/fonts/h5_core_tool.h"

#include <filesystem>
#include <system_error>

OBJC_DEFINE_CLASS(QNIconFont)

namespace {

// Where Debian's icon font package puts its TrueType file.
constexpr char const* kIconFontFiles[] = {
    "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf",
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
};

}

void QNIconFont::defineMethods(objc::ClassBuilder<QNIconFont>& b)
{
    b.classMethod("sharedInstance", &QNIconFont::sharedInstance);
    b.method("iconFontPath", &QNIconFont::iconFontPath);
    b.method("iconFontName", &QNIconFont::iconFontName);
}

Ref<QNIconFont> QNIconFont::sharedInstance()
{
    // A function-local static, so it is built once, on the first call, and the same object is
    // answered after that.
    static Ref<QNIconFont> const shared = objc::make<QNIconFont>();
    return shared;
}

std::string QNIconFont::iconFontPath() const
{
    std::error_code error;
    // The first listed path that is a regular file wins; a path whose check fails with an error
    // counts as absent.
    for (auto const* file : kIconFontFiles)
        if (std::filesystem::is_regular_file(file, error))
            return file;
    return {};
}

std::string QNIconFont::iconFontName()
{
    if (!m_loaded) {
        // Set before loading, so a file that fails to load is not tried again, and every later
        // call answers "".
        m_loaded = true;
        if (auto const path = iconFontPath(); !path.empty())
            m_family = H5CoreTool::dynamicLoadFont(path).value_or(std::string());
    }
    return m_family;
}
