// What draw lists name: script paths, bitmaps, and the fonts pages bring.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/boxing.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/fonts/h5_core_tool.h"
#include "runtime/paths/jt_path_util.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

using foundation::Value;

// Maps a script path against the calling frame's base URL; nullopt when JTPathUtil cannot map it.
std::optional<std::string> TGNativeObj::filePath(std::string const& scriptPath) const
{
    auto path = JTPathUtil::h5Path2SysPath(scriptPath, baseURL(), pathContext());
    return path ? std::optional(path->string()) : std::nullopt;
}

// Case-insensitive lookup; null for an unknown bitmap or one with no image.
Ref<uikit::UIImage> TGNativeObj::bitmapImage(std::string const& bitmapId) const
{
    auto bitmap = bitmapWithId(bitmapId);
    return bitmap ? bitmap->imgObj() : nullptr;
}

// A file whose stored metadata has a string "name" returns that name without loading. Otherwise
// the font is loaded and its metadata stored under the file path. Without an engine core, the font
// loads on every call and nothing is stored.
std::optional<std::string> TGNativeObj::fontFamily(std::string const& file) const
{
    auto core = TMBCore::Instance();
    Value const known = core ? foundation::unbox(core->getItemForKey(file)) : Value();
    if (known.isDictionary() && known["name"].isString())
        return known["name"].asString();
    auto family = H5CoreTool::dynamicLoadFont(file);
    if (family && core)
        core->setItem(foundation::box(H5CoreTool::dynamicLoadFontMeta(file)), file);
    return family;
}
