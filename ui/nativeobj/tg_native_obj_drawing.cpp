// Draw lists, text with page fonts, and images from paths or bitmaps.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/fonts/h5_core_tool.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/window/tg_native_view.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

using foundation::Value;

namespace {

constexpr char kDefaultRectColour[] = "#FFFFFF";

bool isKind(std::string const& kind, std::string_view name) { return foundation::equalsIgnoringAsciiCase(kind, name); }

}

void TGNativeObj::draw(Value const& items, TGNativeView& view, Value::Dictionary const& options)
{
    if (!items.isArray())
        return;
    for (auto const& entry : items.asArray()) {
        runtime::ScriptOptions const item(entry);
        auto const kind = item.string(g_tmb_string_tag);
        if (!kind)
            continue;
        auto const& position = item[g_tmb_string_position];
        if (isKind(*kind, "img")) {
            drawBitmapIn(view, item[g_tmb_string_src], item["sprite"], position, item.identifier(g_tmb_string_id));
        } else if (isKind(*kind, "rect")) {
            Value const styles = item.json("rectStyles");
            Value const fill = styles.isDictionary()
                ? styles
                : Value(item.text(g_tmb_string_color, kDefaultRectColour).value_or(kDefaultRectColour));
            view.drawRect(position, fill, item.identifier(g_tmb_string_id));
        } else if (isKind(*kind, "font") || isKind(*kind, "richtext")) {
            drawTextIn(view, item.text(g_tmb_string_text).value_or(""), isKind(*kind, "richtext"), position, item["textStyles"],
                item.identifier(g_tmb_string_id));
        } else if (isKind(*kind, "input")) {
            Value styles = item["inputStyles"].isDictionary() ? item["inputStyles"] : Value(Value::Dictionary {});
            styles.set("wid", options["_A"]);
            view.newInputControl(position, styles, item.identifier(g_tmb_string_id));
        }
    }
}

void TGNativeObj::drawTextIn(TGNativeView& view, std::string const& text, bool rich, Value const& rect, Value const& styles,
    std::optional<std::string> drawID)
{
    Value copy = styles.isDictionary() ? styles : Value(Value::Dictionary {});
    if (auto const fontSrc = runtime::ScriptOptions(styles).string(g_tmb_string_fontSrc)) {
        if (auto path = mappedPath(*fontSrc)) {
            std::optional<std::string> family;
            auto core = TMBCore::Instance();
            Value const known = core ? foundation::unbox(core->getItemForKey(*path)) : Value();
            if (known.isDictionary() && known["name"].isString()) {
                family = known["name"].asString();
            } else if ((family = H5CoreTool::dynamicLoadFont(*path)) && core) {
                core->setItem(foundation::box(H5CoreTool::dynamicLoadFontMeta(*path)), *path);
            }
            if (family)
                copy.set(std::string(g_tmb_string_family), *family);
        }
    }
    view.drawText(text, rich, rect.isDictionary() ? rect : Value(), copy, std::move(drawID));
}

void TGNativeObj::drawBitmapIn(TGNativeView& view, Value const& source, Value const& sprite, Value const& rect,
    std::optional<std::string> drawID)
{
    if (source.isString()) {
        view.drawImage(mappedPath(source.asString()), nullptr, sprite, rect, std::move(drawID));
        return;
    }
    Ref<uikit::UIImage> image;
    if (auto bitmap = bitmapWithId(runtime::ScriptOptions(source).string("__id__")))
        image = bitmap->imgObj();
    view.drawImage(std::nullopt, std::move(image), sprite, rect, std::move(drawID));
}
