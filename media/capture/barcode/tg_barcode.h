#pragma once

// The barcode plugin (the script's barcode namespace): scan views that scripts create by id,
// place in their page or hand to the windows plugin, start, cancel, restyle, resize and close,
// and the decoding of an image file.
//
// Barcode: [view id, callback id, script id, rect, filters, styles, auto-detect charset] makes
// a scan view (filters naming no format answer -3 and make nothing); a rectangle with styles
// free of left, top, width and height puts it into the calling page's view, where it scrolls
// with the content; otherwise the windows plugin places it (__getNativeViewById:). A view id in
// use closes the view that had it first. Every hit goes to each page listening to the view
// (the callback id of Barcode: and addCallBack:) as a kept success {message, type, file,
// charSet}; file is the snapshot of the view's own last start ("conserve" with a file name,
// written once as PNG where scripts may write; inside "_www" nothing is written and the log
// says why), or null.
//
// The views are shared by every page's plugin of the app (the kit's app table of objects, filed
// under the page for in-page views, under none for those left to the windows plugin), and end
// with the app. A page that closes takes all its in-page views with it and its listeners from
// every view. Background pauses the view last started (closing another view leaves it that
// view); foreground resumes it if it is still scanning.
//
// scan: [callback id, image path, filters, auto-detect charset] answers once: {message: the
// text, type: its format code, file: the path as given, charSet: the charset name ("UTF-8"
// when none was detected)}, or error -1 the path is no text, -4 no image loads from it (or it
// holds too many pixels), -3 the filters name no format, 3 no barcode found.
//
// Threading: main thread only (the decode of scan: runs on it).

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/charset_marker.h"
#include "media/capture/barcode/scanview_style.h"
#include "media/capture/barcode/tg_barcode_scan_view.h"
#include "platform/foundation/value.h"
#include "runtime/plugin/app_script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <optional>
#include <string>
#include <string_view>

class TGBarcode : public TGPlugin {
    OBJC_CLASS(TGBarcode, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGBarcode>&);

    // The text that once carried a charset name inside decoded text, followed by the name.
    static constexpr std::string_view kCharsetMarker = media::barcode::kCharsetMarker;

    TGBarcode();

    void scan(Ref<TGMethod>);
    void Barcode(Ref<TGMethod>);
    void start(Ref<TGMethod>);
    void cancel(Ref<TGMethod>);
    void close(Ref<TGMethod>);
    void setFlash(Ref<TGMethod>);
    void setStyle(Ref<TGMethod>);
    void resize(Ref<TGMethod>);
    void addCallBack(Ref<TGMethod>);
    Ref<foundation::NSData> getBarcodeById(Ref<TGMethod>);
    // "__getNativeViewById:" (C++ names cannot begin with two underscores).
    Ref<NSObject> getNativeViewById(std::string const& viewId) const;

    std::string errorMsgWithCode(std::int64_t code) override;
    void onAppEnterBackground() override;
    void onAppEnterForeground() override;

    // The view last started, while it is open.
    Ref<TGBarcodeScanView> curScanWidget() const;
    // The app's open views by view id.
    Ref<TGBarcodeScanView> view(std::string_view viewId) const { return m_views.find(viewId); }
    // The listeners of a view.
    std::vector<runtime::AppScriptObjectsHandle::Listener> listenersOf(std::string_view viewId) const { return m_views.listenersOf(viewId); }

    static CGRect JSRect2CGRect(foundation::Value const& array);
    // Whether styles leave the view to its page: not a dictionary, or none of left, top, width
    // and height in it.
    static bool JSStyle2NativeLayout(foundation::Value const& styles);
    static Ref<ScanviewStyle> JSStyle2Native(foundation::Value const& styles);

    // "decodeResutWithText:format:file:": text that may carry the charset marker and a name
    // after it (charset_marker.h). By name the file is a text or nil, the answer a dictionary.
    static foundation::Value::Dictionary decodeResutWithText(std::string const& text, int format,
                                                             std::optional<std::string> const& file);
    static Ref<foundation::NSDictionary> decodeResutWithTextByName(std::string text, int format, Ref<NSObject> file);
    // The answer of a decode result, whose text is answered whole.
    static foundation::Value::Dictionary answerForResult(BarcodeDecodeResult const& result,
                                                         std::optional<std::string> const& file);

private:
    // cancel: of a view: its scanning and snapshot keeping end.
    static void cancelView(TGBarcodeScanView& view);
    // What a view's end does, whoever ends it.
    static void closeScanView(TGBarcodeScanView& view);
    void closeView(std::string const& viewId);
    std::optional<std::string> soundFile(std::string const& sound) const;

    runtime::AppScriptObjects<TGBarcodeScanView> m_views;
    std::string m_curScanWidgetId;
    Weak<TGBarcodeScanView> m_curScanWidget;
};
