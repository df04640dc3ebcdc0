#pragma once

// The native-object plugin: drawn views over the page (made, shown, restyled, drawn into,
// listened to, animated, closed) and page transitions between two of them, and the page's
// bitmaps (made, loaded from files or Base64, captured from a frame, saved, read back,
// recycled). Views live in the app's window stack (runtime/window/tg_native_view.h); the
// plugin decodes the scripts' arguments, finds views by id and has draw lists turned into
// drawing calls (runtime/window/native_view_draw_list.h), answering what they name. It answers
// the windows plugin's view lookups (__getNativeViewById:, __getNativeViewByJSId:) and is the
// context every view it makes answers scripts through.
//
// Arguments are read by position; an element the script left out reads as null, so an action
// given too few arguments does what it does for a missing view or a value of the wrong kind:
// nothing, or null for a synchronous one.
//
// Fonts named by "fontSrc" are loaded once per file: the engine's item store keeps each
// file's metadata under its path.
//
// Bitmaps: found by id without regard to case, the first match winning. File loads, saves and
// the white check of a capture run on the engine's background runner; every change of a
// bitmap happens on the main thread (tg_bitmap_obj.h). save: writes only where scripts may
// write (never into "_www"), else -1.
//
// C++ cannot spell names that begin with two underscores: "__getNativeViewById:" is
// getNativeViewById, "__getNativeViewByJSId:" getNativeViewByJSId.
//
// Threading: main thread, like the runtime's actions. Lifetime: its frame owns it; transitions
// and bitmaps go with it (transitions cleared, recycled bitmaps' temporary files deleted).

#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/native_view_draw_list.h"

#include <optional>
#include <string>
#include <vector>

class TGBitmapObj;
class TGNativeView;
class TGNVAnimation;
class TMBAppWindowStack;
class TMBNView;
namespace uikit {
class UIImage;
class UIView;
}

class TGNativeObj : public TGPlugin, public runtime::window::DrawListSources {
    OBJC_CLASS(TGNativeObj, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;
    using Method = Ref<TGMethod>;
    using Value = foundation::Value;

    static void defineMethods(objc::ClassBuilder<TGNativeObj>&);

    TGNativeObj();
    ~TGNativeObj() override;

    // Views.
    void View(Method);
    void Navigationbar(Method);
    void crateSubNViews(Method);
    void updateSubNViews(Method);
    void show(Method);
    void hide(Method);
    void view_close(Method);
    void setStyle(Method);
    void view_reset(Method);
    void view_restore(Method);
    void view_draw(Method);
    void drawText(Method);
    void drawRichText(Method);
    void view_drawRect(Method);
    void drawBitmap(Method);
    void drawInput(Method);
    void view_clearRect(Method);
    Data getInputFocusById(Method);
    void setInputFocusById(Method);
    Data getInputValueById(Method);
    void setImages(Method);
    void addImages(Method);
    Data currentImageIndex(Method);
    Data isVisible(Method);
    Data getViewById(Method);
    void addEventListener(Method);
    void setEventListener(Method);
    void interceptTouchEvent(Method);
    void setTouchEventRect(Method);
    void updateFromHtml(Method);
    void view_animate(Method);
    void startAnimation(Method);
    void clearAnimation(Method);

    // Bitmaps.
    void Bitmap(Method);
    void load(Method);
    void loadBase64Data(Method);
    void save(Method);
    void captureWebview(Method);
    void bitmapRecycle(Method);
    void clear(Method);
    Data toBase64Data(Method);
    Data getItems(Method);
    Data getBitmapById(Method);

    std::string errorMsgWithCode(std::int64_t code) override;

    // For the windows plugin and the views.
    Ref<NSObject> getNativeViewById(std::string const& viewId);
    Ref<NSObject> getNativeViewByJSId(std::string const& jsId);
    // "toSucessCallback:inWebview:withJSON:keepCallback:" with a boxed dictionary.
    void viewAnswer(std::string const& callbackId, std::string const& webviewId, Ref<NSObject> json, bool keepCallback);
    // "drag_view:doAction:": 2 shows, 3 hides, 4 closes a drawn view.
    void drag_view(Ref<NSObject> view, std::int64_t action);
    // "genViewWithJSON:".
    Ref<TGNativeView> genViewWithJSON(Value const& json);

    // What its draw lists name, also when a frame draws the views it made: script paths against
    // the calling frame's base URL, the plugin's bitmaps, and fonts loaded once per file.
    std::optional<std::string> filePath(std::string const& scriptPath) const override;
    Ref<uikit::UIImage> bitmapImage(std::string const& bitmapId) const override;
    std::optional<std::string> fontFamily(std::string const& file) const override;

    // Test face.
    std::vector<Ref<TGBitmapObj>> const& bitmapObjs() const { return m_bitmapObjs; }
    std::vector<Ref<TGNVAnimation>> const& NVAnimations() const { return m_NVAnimations; }

private:
    Ref<TMBAppWindowStack> appWindow() const;
    // Null without an id.
    Ref<TGNativeView> drawnView(std::optional<std::string> const& viewId) const;
    Ref<TMBNView> nativeView(std::optional<std::string> const& viewId) const;
    // The page that draws into another frame's views: that frame's opener, else the caller.
    std::string drawingPage(std::string const& frameId, std::string const& caller) const;
    std::string baseURL() const;
    Ref<TGNativeView> makeView(std::optional<std::string> const& jsId, std::string const& viewId, Value const& styles,
        Value const& items, std::optional<std::string> const& type, std::string const& webviewId);
    void setNativeView(TMBNView& view, Value const& styles);
    // drawText: and drawRichText:.
    void drawTextCall(Method const& method, bool rich);
    // setImages: and addImages:.
    void setSliderImages(Method const& method, bool append);
    // Null without an id.
    Ref<TGBitmapObj> bitmapWithId(std::optional<std::string> const& id) const;

    std::vector<Ref<TGBitmapObj>> m_bitmapObjs;
    std::vector<Ref<TGNVAnimation>> m_NVAnimations;
};
