// Fonts that pages bring along, read with FreeType and added to fontconfig's.

#include "runtime/drawing/runtime_drawing.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace runtime {

std::string RuntimeDrawing::familyOfFontFile(std::string path)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    std::string family;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        if (face->family_name)
            family = face->family_name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return family;
}

std::string RuntimeDrawing::loadFontFile(std::string path)
{
    auto family = familyOfFontFile(path);
    if (family.empty())
        return {};
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<FcChar8 const*>(path.c_str())))
        return {};
    // Pango keeps its own view of fontconfig's fonts until it is told they changed.
    if (auto* map = pango_cairo_font_map_get_default(); PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return family;
}

}
