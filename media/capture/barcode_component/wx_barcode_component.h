#pragma once

// The barcode scanner element of page-framework pages (element type as the app's manifest names
// it, class WXBarcodeComponent): a TGWXBarcodeScanView laid out by the page. Attributes:
// "filters" (script format codes; none gives QR Code, EAN-13 and EAN-8), "autostart" (scan once
// on screen), "autoDecodeCharset", "frameColor" and "scanbarColor" (CSS colours; red without),
// "background" (shown while a view without autostart waits; black without). Filters naming no
// format leave the element without a view and fire "error" {"detail": {"message": "Not
// Support", "code": -3, "type": "fail"}} when the page listens.
//
// Exports (asynchronous, no answer): start: (options: "conserve", "filename", "vibrate",
// "sound"; refused while scanning), cancel, setFlash: (a number). A hit fires "marked"
// {"detail": {message, code, file, charSet, "type": "success"}} when the page listens; file is
// the snapshot of the last start with "conserve" and a name, relative to the active app, or
// null. Background pauses the view, foreground resumes it when it is still scanning.
//
// Named class operations: the decoding operations under the "wx" prefix
// (barcode_decoding_operations.h) and decodeResutWithText:format:file:, the detail of text that
// may carry the charset marker (charset_marker.h).
//
// Threading: main thread only (the class operations are pure). Lifetime: the page instance owns
// it; releasing it closes the view.

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/tg_wx_barcode_scan_view.h"
#include "platform/foundation/value.h"
#include "runtime/page/wx_component.h"

#include <optional>
#include <string>

class WXBarcodeComponent : public WXComponent {
    OBJC_CLASS(WXBarcodeComponent, WXComponent)
public:
    static void defineMethods(objc::ClassBuilder<WXBarcodeComponent>&);

    WXBarcodeComponent() = default;
    ~WXBarcodeComponent() override;

    Ref<WXComponent> initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance) override;
    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void updateStyles(Ref<foundation::NSDictionary>) override { }
    void updateAttributes(Ref<foundation::NSDictionary> changes) override;
    void addEvent(std::string const& name) override;
    void removeEvent(std::string const& name) override;

    // Exports.
    void start(Ref<NSObject> options);
    void cancel();
    void setFlash(Ref<NSObject> on);

    Ref<TGWXBarcodeScanView> BarcodeWithPattributes(foundation::Value const& attributes);
    Ref<WXScanviewStyle> JSStyle2Native(foundation::Value const& attributes);
    // A hit of its view.
    void captureResult(TGWXBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result);
    void close();
    void onAppEnterBackground();
    void onAppEnterForeground();

    Ref<TGWXBarcodeScanView> barcodeView() const { return m_barcodeView; }

    // The event details: {"detail": inner}. A result's charset travels beside its text; text
    // given by name is split on the charset marker.
    static foundation::Value::Dictionary detailWithText(std::string const& text, int format, std::optional<std::string> const& file,
                                                        std::string const& charset);
    static foundation::Value::Dictionary decodeResutWithText(std::string const& text, int format, std::optional<std::string> const& file);
    static Ref<foundation::NSDictionary> decodeResutWithTextByName(std::string text, int format, Ref<NSObject> file);
    static foundation::Value::Dictionary errorWithid(std::int64_t code, std::string const& message);

protected:
    void fire(std::string const& type, foundation::Value::Dictionary detail);

private:
    bool m_isOnmarked { false };
    bool m_isOnerror { false };
    bool m_decodeImgWToFile { false };
    std::optional<std::string> m_decodeImgPath;
    Ref<TGWXBarcodeScanView> m_barcodeView;
    foundation::Value m_filters;
    foundation::Value m_pattributes;
    bool m_observing { false };
};
