#pragma once

// A page's draw list ("tags") turned into a drawn view's drawing calls, in list order. Each item
// is a dictionary whose "tag", compared without case, says its kind; items of other kinds and
// items that are not dictionaries are skipped. Every item may carry a draw id ("id") and a
// target rectangle ("position").
//
//   rect            fill "rectStyles" (a dictionary, or its JSON text), else the "color" text
//                   (white when absent).
//   font, richtext  "text" with "textStyles"; rich text for "richtext".
//   img             "src": a script path, or a bitmap {"__id__": id}; "sprite".
//   input           "inputStyles", given "wid": the page that draws.
//
// What an item names outside itself (script paths, bitmaps, font files) the caller's sources
// answer, so that both the drawn-view plugin and a frame drawing its own sub-views decode lists
// one way. Main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <optional>
#include <string>

class TGNativeView;
namespace uikit {
class UIImage;
}

namespace runtime::window {

class DrawListSources {
public:
    // The file a script path names; none when it names none.
    virtual std::optional<std::string> filePath(std::string const& scriptPath) const = 0;
    // The image of the page's bitmap with the id; null when there is none.
    virtual Ref<uikit::UIImage> bitmapImage(std::string const& bitmapId) const = 0;
    // The family of a font file, made available to text drawn after; none when it is no font.
    virtual std::optional<std::string> fontFamily(std::string const& file) const = 0;

protected:
    ~DrawListSources() = default;
};

// The list's items into the view; nothing when the list is not an array. `drawingPage` is the
// id of the page the input items answer.
void drawList(foundation::Value const& items, TGNativeView& view, std::string const& drawingPage, DrawListSources const& sources);

// Text, its styles copied (none: empty) and, when they name a "fontSrc" file, given that font's
// "family"; a rectangle that is not a dictionary counts as none.
void drawTextItem(TGNativeView& view, std::string const& text, bool rich, foundation::Value const& rect, foundation::Value const& styles,
    std::optional<std::string> drawID, DrawListSources const& sources);

// An image from a script path (a string source) or a bitmap ({"__id__"}; no image when none has
// the id).
void drawImageItem(TGNativeView& view, foundation::Value const& source, foundation::Value const& sprite, foundation::Value const& rect,
    std::optional<std::string> drawID, DrawListSources const& sources);

}
