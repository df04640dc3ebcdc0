/*
 * Decodes a draw list item by item into a TGNativeView's drawing calls, choosing the call by the
 * item's tag compared without case. Helpers pick out the draw id, the rectangle fill and the image
 * source. Names that point outside the item (script paths, bitmaps, font files) are resolved
 * through the caller's DrawListSources. drawTextItem and drawImageItem also serve callers on their
 * own.
 */
#include "runtime/window/native_view_draw_list.h"

#include "platform/foundation/ascii_text.h"
#include "platform/uikit/ui_image.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/window/tg_native_view.h"

using foundation::Value;

namespace {

constexpr char kDefaultRectColour[] = "#FFFFFF";
constexpr char kBitmapIdKey[] = "__id__";
constexpr char kInputPageKey[] = "wid";

bool isKind(std::string const& kind, std::string_view name) { return foundation::equalsIgnoringAsciiCase(kind, name); }

std::optional<std::string> stringIn(Value const& dictionary, std::string_view key)
{
    auto const& value = dictionary[key];
    // Numbers and other non-strings give none.
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

// Draw ids may be strings or numbers, never booleans.
std::optional<std::string> drawIdIn(Value const& item)
{
    auto const& value = item[g_tmb_string_id];
    return value.isBool() ? std::nullopt : TGPluginParamHelper::getStringValue(value);
}

Value fillOf(Value const& item)
{
    // The helper also takes JSON text, so a string holding a dictionary counts as styles; anything
    // else falls back to the colour text.
    Value styles = TGPluginParamHelper::getJSONValueInDict(item, "rectStyles");
    if (styles.isDictionary())
        return styles;
    // Example: {"color": "#000"} fills "#000"; an item with neither key fills "#FFFFFF".
    return Value(TGPluginParamHelper::getStringValueInDict(item, g_tmb_string_color, kDefaultRectColour).value_or(kDefaultRectColour));
}

}

namespace runtime::window {

void drawList(Value const& items, TGNativeView& view, std::string const& drawingPage, DrawListSources const& sources)
{
    if (!items.isArray())
        return;
    for (auto const& item : items.asArray()) {
        if (!item.isDictionary())
            continue;
        auto const kind = stringIn(item, g_tmb_string_tag);
        // Items whose tag is missing or not a string are skipped; an unknown tag reaches no branch
        // and draws nothing.
        if (!kind)
            continue;
        auto const& position = item[g_tmb_string_position];
        if (isKind(*kind, "img")) {
            drawImageItem(view, item[g_tmb_string_src], item["sprite"], position, drawIdIn(item), sources);
        } else if (isKind(*kind, "rect")) {
            view.drawRect(position, fillOf(item), drawIdIn(item));
        } else if (isKind(*kind, "font") || isKind(*kind, "richtext")) {
            // A missing text draws an empty string.
            drawTextItem(view, TGPluginParamHelper::getStringValueInDict(item, g_tmb_string_text).value_or(""), isKind(*kind, "richtext"),
                position, item["textStyles"], drawIdIn(item), sources);
        } else if (isKind(*kind, "input")) {
            // Non-dictionary input styles become an empty dictionary so "wid" can always be set;
            // any "wid" the item gave is overwritten with drawingPage.
            Value styles = item["inputStyles"].isDictionary() ? item["inputStyles"] : Value(Value::Dictionary {});
            styles.set(kInputPageKey, drawingPage);
            view.newInputControl(position, styles, drawIdIn(item));
        }
    }
}

void drawTextItem(TGNativeView& view, std::string const& text, bool rich, Value const& rect, Value const& styles,
    std::optional<std::string> drawID, DrawListSources const& sources)
{
    // A copy is edited, so the caller's styles are left as they were.
    Value copy = styles.isDictionary() ? styles : Value(Value::Dictionary {});
    if (auto const fontSrc = stringIn(styles, g_tmb_string_fontSrc)) {
        auto const file = sources.filePath(*fontSrc);
        // "family" is set only when the path names a file and that file is a font; otherwise the
        // styles go through unchanged.
        if (auto const family = file ? sources.fontFamily(*file) : std::nullopt)
            copy.set(std::string(g_tmb_string_family), *family);
    }
    // A non-dictionary rectangle is passed as a null Value.
    view.drawText(text, rich, rect.isDictionary() ? rect : Value(), copy, std::move(drawID));
}

void drawImageItem(TGNativeView& view, Value const& source, Value const& sprite, Value const& rect, std::optional<std::string> drawID,
    DrawListSources const& sources)
{
    if (source.isString()) {
        // A path that names no file gives neither path nor image.
        view.drawImage(sources.filePath(source.asString()), nullptr, sprite, rect, std::move(drawID));
        return;
    }
    auto const bitmapId = stringIn(source, kBitmapIdKey);
    // A source without a string "__id__" draws with neither path nor image.
    view.drawImage(std::nullopt, bitmapId ? sources.bitmapImage(*bitmapId) : nullptr, sprite, rect, std::move(drawID));
}

}
