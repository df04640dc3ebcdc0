/*
 * Registers font files with fontconfig at run time so that text drawn through Pango can use them.
 * It reads each file's family name with FreeType first, and a file with no readable family is not
 * registered. loadCount counts every call to dynamicLoadFont, failed ones included.
 */
#include "runtime/ui/h5_core_tool.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>

namespace {

std::atomic<int> g_loads { 0 };

std::optional<std::string> familyOf(std::string const& path)
{
    // Makes a fresh FreeType library per call and releases it before returning, so nothing is kept
    // between calls. Only the file's first face, index 0, is read.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    std::optional<std::string> family;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        if (face->family_name && *face->family_name)
            family = face->family_name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return family;
}

}

std::optional<std::string> H5CoreTool::dynamicLoadFont(std::string const& path)
{
    ++g_loads;
    auto family = familyOf(path);
    if (!family)
        return std::nullopt;
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<FcChar8 const*>(path.c_str())))
        return std::nullopt;
    // Pango keeps its own view of fontconfig's fonts until it is told they changed.
    if (auto* map = pango_cairo_font_map_get_default(); PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return family;
}

foundation::Value H5CoreTool::dynamicLoadFontMeta(std::string const& path)
{
    auto family = familyOf(path);
    if (!family)
        return nullptr;
    return foundation::Value::dictionary({ { "name", *family }, { "path", path } });
}

int H5CoreTool::loadCount() { return g_loads; }
