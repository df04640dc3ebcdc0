// Draw lists, text with page fonts, and images from paths or bitmaps.

#include "ui/nativeobj/tg_native_obj.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/ui/h5_core_tool.h"
#include "runtime/window/tg_native_view.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

using foundation::Value;

namespace {

constexpr char kDefaultRectColour[] = "#FFFFFF";

std::optional<std::string> itemDrawId(Value const& item)
{
    auto const& id = item[g_tmb_string_id];
    if (id.isString() || (id.isNumber() && !id.isBool()))
        return TGPluginParamHelper::getStringValue(id);
    return std::nullopt;
}

bool isKind(std::string const& kind, std::string_view name) { return foundation::equalsIgnoringAsciiCase(kind, name); }

}

void TGNativeObj::draw(Value const& items, TGNativeView& view, Value::Dictionary const& options)
{
    if (!items.isArray())
        return;
    for (auto const& item : items.asArray()) {
        if (!item.isDictionary() || !item[g_tmb_string_tag].isString())
            continue;
        auto const& kind = item[g_tmb_string_tag].asString();
        auto const& position = item[g_tmb_string_position];
        if (isKind(kind, "img")) {
            drawBitmapIn(view, item[g_tmb_string_src], item["sprite"], position, itemDrawId(item));
        } else if (isKind(kind, "rect")) {
            Value const styles = TGPluginParamHelper::getJSONValue(item["rectStyles"], nullptr);
            Value const fill = styles.isDictionary()
                ? styles
                : Value(TGPluginParamHelper::getStringValue(item[g_tmb_string_color], kDefaultRectColour).value_or(kDefaultRectColour));
            view.drawRect(position, fill, itemDrawId(item));
        } else if (isKind(kind, "font") || isKind(kind, "richtext")) {
            drawTextIn(view, item[g_tmb_string_text], isKind(kind, "richtext"), position, item["textStyles"], itemDrawId(item));
        } else if (isKind(kind, "input")) {
            Value styles = item["inputStyles"].isDictionary() ? item["inputStyles"] : Value(Value::Dictionary {});
            styles.set("wid", options["_A"]);
            view.newInputControl(position, styles, itemDrawId(item));
        }
    }
}

void TGNativeObj::drawTextIn(TGNativeView& view, Value const& text, bool rich, Value const& rect, Value const& styles,
    std::optional<std::string> drawID)
{
    Value copy = styles.isDictionary() ? styles : Value(Value::Dictionary {});
    auto const& fontSrc = copy[g_tmb_string_fontSrc];
    if (fontSrc.isString()) {
        if (auto path = mappedPath(fontSrc.asString())) {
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
    view.drawText(TGPluginParamHelper::getStringValue(text).value_or(""), rich, rect.isDictionary() ? rect : Value(), copy, std::move(drawID));
}

void TGNativeObj::drawBitmapIn(TGNativeView& view, Value const& source, Value const& sprite, Value const& rect,
    std::optional<std::string> drawID)
{
    if (source.isString()) {
        view.drawImage(mappedPath(source.asString()), nullptr, sprite, rect, std::move(drawID));
        return;
    }
    Ref<uikit::UIImage> image;
    if (source.isDictionary() && source["__id__"].isString()) {
        if (auto bitmap = bitmapWithId(source["__id__"].asString()))
            image = bitmap->imgObj();
    }
    view.drawImage(std::nullopt, std::move(image), sprite, rect, std::move(drawID));
}
