/*
 * Implements the script-facing barcode plugin. Each action reads its arguments with CallArguments,
 * finds or makes a TGBarcodeScanView in m_views (the app-wide table keyed by view id), and answers
 * through callbacks. Barcode: builds a view and configures its capture. It files the view under
 * the page or under none, registers the caller as a listener, and attaches a ScanViewHits delegate
 * that forwards each decode result to the view's listeners. Later actions reach a view by id,
 * while m_curScanWidgetId with the weak m_curScanWidget remember the last started view for resize:
 * and for app background and foreground; scan: instead decodes an image file synchronously.
 */
#include "media/capture/barcode/tg_barcode.h"

#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/image_file_scan.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "media/capture/barcode/scan_resources.h"

OBJC_DEFINE_CLASS(TGBarcode)

namespace {

using namespace media::barcode;

// The code scan: answers when its path argument is not a string.
constexpr std::int64_t kPathNotTextCode = -1;
// The English text is itself the key handed to the dev localization lookup for
// kBarcodeNotFoundCode.
constexpr char kNotFoundKey[] = "The specified barcode was not found";

// Passed as the TMBArity of the view actions, Barcode: through addCallBack:.
constexpr TMBArity kView { 1 };

// A view's hits, to the listeners of the view in the app's table, whichever page made it.
class ScanViewHits final : public TGBarcodeScanViewDelegate {
public:
    // The sink comes from m_views.sink for the view's id, and the path context from the plugin
    // that made the view, so snapshot paths are reported in that plugin's terms.
    ScanViewHits(runtime::AppObjectSink sink, JTPathContext context)
        : m_sink(std::move(sink))
        , m_context(std::move(context))
    {
    }

    // Clears the view's scanning flag before answering, which lets start: run again, since start:
    // ignores a view already scanning. The result is kept so the listeners' callbacks survive for
    // later hits.
    void captureResult(TGBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result) override
    {
        // A null result sends nothing and leaves the scanning flag set.
        if (!result)
            return;
        std::optional<std::string> file;
        // A path is reported only when the view both keeps snapshots and has one; otherwise file
        // stays empty and answers null.
        if (view.decodeImgWToFile() && view.decodeImgPath())
            file = JTPathUtil::relativePath(*view.decodeImgPath(), m_context);
        view.setScaning(false);
        auto answer = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, foundation::Value(TGBarcode::answerForResult(*result, file)));
        answer->setKeepCallback(true);
        m_sink.send(answer);
    }

private:
    runtime::AppObjectSink m_sink;
    JTPathContext m_context;
};

// Shared by scan:, live hits and decodeResutWithText:. An absent file becomes an explicit null
// value rather than a missing key.
foundation::Value::Dictionary answer(std::string text, int format, std::optional<std::string> const& file,
                                     std::string charset)
{
    return foundation::Value::Dictionary {
        { std::string(g_tmb_string_message), std::move(text) },
        { std::string(g_tmb_string_type), format },
        { std::string(g_tmb_string_file), file ? foundation::Value(*file) : foundation::Value(nullptr) },
        { "charSet", std::move(charset) },
    };
}

}

// createRotatedImage:degrees: is registered here as a class method and also on TGBarcodeCapture.
void TGBarcode::defineMethods(objc::ClassBuilder<TGBarcode>& b)
{
    TMBScriptActions::action(b, "scan:", &TGBarcode::scan);
    b.classMethod("createRotatedImage:degrees:", &media::barcode::DecodingOperations::createRotatedImage);
    b.classMethod("qnscQRReaderForImage:", &media::barcode::DecodingOperations::scQRReaderForImage);
    b.classMethod("decodeResutWithText:format:file:", &TGBarcode::decodeResutWithTextByName);
    TMBScriptActions::action(b, "Barcode:", &TGBarcode::Barcode, kView);
    TMBScriptActions::action(b, "start:", &TGBarcode::start, kView);
    TMBScriptActions::action(b, "cancel:", &TGBarcode::cancel, kView);
    TMBScriptActions::action(b, "close:", &TGBarcode::close, kView);
    TMBScriptActions::action(b, "setFlash:", &TGBarcode::setFlash, kView);
    TMBScriptActions::action(b, "setStyle:", &TGBarcode::setStyle, kView);
    TMBScriptActions::action(b, "resize:", &TGBarcode::resize, kView);
    TMBScriptActions::action(b, "addCallBack:", &TGBarcode::addCallBack, kView);
    TMBScriptActions::action(b, "getBarcodeById:", &TGBarcode::getBarcodeById);
    b.method("__getNativeViewById:", &TGBarcode::getNativeViewById);
}

// Hands m_views closeScanView as what it runs for each view it ends.
TGBarcode::TGBarcode()
    : m_views(*this, &TGBarcode::closeScanView)
{
}

std::string TGBarcode::errorMsgWithCode(std::int64_t code)
{
    // Only the not-found code gets its own localized text; every other code falls back to the base
    // plugin's message.
    if (code == media::barcode::kBarcodeNotFoundCode)
        return QNLocalizable::devLocalizedStringForKey(kNotFoundKey);
    return TGPlugin::errorMsgWithCode(code);
}

foundation::Value::Dictionary TGBarcode::decodeResutWithText(std::string const& text, int format,
                                                             std::optional<std::string> const& file)
{
    // splitCharsetMarker separates the decoded text from a charset name that may follow the
    // marker; the two become message and charSet.
    auto split = media::barcode::splitCharsetMarker(text);
    return answer(std::move(split.text), format, file, std::move(split.charset));
}

Ref<foundation::NSDictionary> TGBarcode::decodeResutWithTextByName(std::string text, int format, Ref<NSObject> file)
{
    // file may be any Objective-C object; only a string unboxes to a path, and nil or a number
    // gives a null file.
    auto const path = foundation::unbox(file.get());
    auto answered = decodeResutWithText(text, format, path.isString() ? std::optional<std::string>(path.asString()) : std::nullopt);
    // The dictionary is boxed to a Foundation object and cast so Objective-C callers receive an
    // NSDictionary.
    return objc::ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value(std::move(answered))));
}

foundation::Value::Dictionary TGBarcode::answerForResult(BarcodeDecodeResult const& result,
                                                         std::optional<std::string> const& file)
{
    return answer(result.text(), result.scanBarcodeFormat(), file, result.charset());
}

void TGBarcode::scan(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const callbackId = args.callbackId(0);
    auto const path = args.string(1);
    // A path that is not a string answers -1 before any lookup.
    if (!path) {
        toErrorCallback(callbackId, kPathNotTextCode);
        return;
    }
    // The path resolves against the plugin's path context; one that doesn't resolve answers the
    // same code as an unreadable image.
    auto const file = JTPathUtil::absolutePath(*path, pathContext());
    if (!file) {
        toErrorCallback(callbackId, media::barcode::kImageNotLoadedCode);
        return;
    }
    // args[2] goes to scanImageFile unchanged as the filters; a missing argument 3 means no
    // charset detection.
    auto const scanned = media::barcode::scanImageFile(*file, args[2], args.boolean(3, false));
    if (!scanned.result) {
        toErrorCallback(callbackId, scanned.errorCode);
        return;
    }
    // Reports the path as the script wrote it, not the resolved one.
    toSucessCallback(callbackId, answerForResult(*scanned.result, *path));
}

// Geometry and styles.

CGRect TGBarcode::JSRect2CGRect(foundation::Value const& array)
{
    // Elements 0 to 3 are x, y, width, height; [10, 20, 300, 200] gives origin (10, 20) and size
    // 300 by 200.
    auto at = [&](std::size_t i) { return array[i].asDouble(); };
    return { { at(0), at(1) }, { at(2), at(3) } };
}

bool TGBarcode::JSStyle2NativeLayout(foundation::Value const& styles)
{
    if (!styles.isDictionary())
        return true;
    // Presence of the key alone decides, so styles {left: 0} return false and the view is not put
    // into the page.
    for (auto key : { g_tmb_string_left, g_tmb_string_top, g_tmb_string_width, g_tmb_string_height }) {
        if (styles.asDictionary().find(key))
            return false;
    }
    return true;
}

// Always returns a style object; only frameColor and scanbarColor strings are read, as CSS colors,
// and other keys keep the defaults.
Ref<ScanviewStyle> TGBarcode::JSStyle2Native(foundation::Value const& styles)
{
    auto style = objc::make<ScanviewStyle>();
    if (!styles.isDictionary())
        return style;
    runtime::ScriptOptions const options(styles);
    if (auto color = options.string("frameColor"))
        style->setFrameColor(runtime::colorWithCSS(*color));
    if (auto color = options.string("scanbarColor"))
        style->setScanbarColor(runtime::colorWithCSS(*color));
    return style;
}

// Views.

void TGBarcode::Barcode(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const viewId = args.string(0);
    // A call without a string view id returns silently, with no callback answered.
    if (!viewId)
        return;
    auto const callbackId = args.callbackId(1);
    auto const scriptId = args.text(2).value_or(std::string());
    bool const autoDecodeCharset = args.boolean(6, false);
    // args[4] are the filters. Unsupported filters fail the call before any existing view under
    // the id is closed.
    auto hints = media::barcode::decodeHintsWithFilters(args[4]);
    if (!hints) {
        toErrorCallback(callbackId, media::barcode::kFormatsNotSupportedCode);
        return;
    }
    // Without a rect array the frame is zero and the view is never put into the page.
    bool const hasRect = args[3].isArray();
    CGRect const frame = hasRect ? JSRect2CGRect(args[3]) : CGRect {};
    auto const& styles = args[5];

    // A view left under the id would capture on where no action reaches it.
    if (m_views.contains(*viewId))
        closeView(*viewId);

    auto view = objc::make<TGBarcodeScanView>();
    // The styles dictionary doubles as the view's options; a non-dictionary value passes an empty
    // one.
    view->initWithFrame(frame, styles.isDictionary() ? styles.asDictionary() : foundation::Value::Dictionary {}, JSFrameContext());
    view->setJSContext(Ref<NSObject>(this));
    view->overlayView()->setStyle(JSStyle2Native(styles));
    view->setClipsToBounds(true);
    // Each new view starts with the filters' hints, the torch off and the charset flag from
    // args[6].
    auto capture = view->capture();
    capture->setHints(std::move(hints));
    capture->setTorch(false);
    capture->setAutoDecodeCharset(autoDecodeCharset);

    auto const frameId = JSFrameContextID();
    // A page is used only with a rect and layout-free styles. webviewScrollView may also give
    // null, and then the view is filed under no page like the others.
    auto page = hasRect && JSStyle2NativeLayout(styles) ? webviewScrollView() : nullptr;
    if (page)
        view->setBelongFrameId(frameId);
    // In-page views go with their page; the others stay until closed or the app ends.
    m_views.add(*viewId, page ? frameId : std::string(), view, scriptId);
    // The caller listens before the delegate is set, so the first hit already reaches it.
    m_views.listen(*viewId, *this, callbackId);
    view->setDelegate(std::make_shared<ScanViewHits>(m_views.sink(*viewId), pathContext()));
    if (page)
        page->addSubview(view);
}

std::optional<std::string> TGBarcode::soundFile(std::string const& sound) const
{
    // "default" in any letter case picks the bundled scan sound. Any other value is a script path
    // resolved against the calling frame's base URL, or an empty base without a frame; an
    // unresolved one gives nothing.
    if (foundation::equalsIgnoringAsciiCase(sound, g_tmb_string_default)) {
        auto path = foundation::NSBundle::mainBundle()->pathForResource(kScanSoundName, kScanSoundType, kRuntimeBundle);
        return path ? std::optional<std::string>(path->string()) : std::nullopt;
    }
    auto frame = JSFrameContext();
    auto path = JTPathUtil::h5Path2SysPath(sound, frame ? frame->baseURL() : std::string(), pathContext());
    return path ? std::optional<std::string>(path->string()) : std::nullopt;
}

void TGBarcode::start(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const viewId = args.string(0);
    auto view = viewId ? m_views.find(*viewId) : nullptr;
    // An unknown id or a view already scanning is ignored, so a second start: cannot change
    // options mid-scan.
    if (!view || view->scaning())
        return;
    // Without an options dictionary the view keeps its earlier snapshot, vibration and sound
    // settings.
    if (auto const options = args.options(1); options.isDictionary()) {
        bool const conserve = options.boolean("conserve", false);
        view->setDecodeImgWToFile(conserve);
        if (auto const name = options.string(g_tmb_string_filename); conserve && name) {
            // The name resolves with the snapshot prefix and the jpg type and must be writable for
            // scripts; otherwise both the view and its capture drop any snapshot path.
            auto path = JTPathUtil::absolutePath(*name, kSnapshotPrefix, g_tmb_string_jpg, pathContext());
            if (path && JTPathUtil::allowsWritePath(*path, pathContext())) {
                view->setDecodeImgPath(path->string());
                view->capture()->setCaptureToFilename(path->string());
            } else {
                foundation::SystemLog::write(foundation::SystemLog::Level::error, "barcode",
                    "no snapshot: \"" + *name + "\" is not a path scripts may write");
                view->setDecodeImgPath(std::nullopt);
                view->capture()->setCaptureToFilename(std::nullopt);
            }
        }
        // Vibration defaults on. The sound defaults to the bundled one, "none" silences, and a
        // sound that doesn't resolve leaves the earlier one.
        view->setVibrate(options.boolean("vibrate", true));
        auto const sound = options.text("sound").value_or(std::string(g_tmb_string_default));
        if (foundation::equalsIgnoringAsciiCase(sound, g_tmb_string_none)) {
            view->silence();
        } else if (auto file = soundFile(sound); file && !file->empty()) {
            view->setSoundToPlay(kFileScheme + *file);
        }
    }
    // Records this view as the last started; curScanWidget later checks that the table still holds
    // it under that id.
    view->setScaning(true);
    view->resumeScan();
    m_curScanWidgetId = *viewId;
    m_curScanWidget = view;
}

Ref<TGBarcodeScanView> TGBarcode::curScanWidget() const
{
    VX_CHECK_MAIN_THREAD();
    // A view that closed, by its page or by the app, is no longer the one started.
    auto view = m_curScanWidget.lock();
    // Both must hold, so a view replaced under the same id is not returned even while the old
    // object lives.
    return view && m_views.find(m_curScanWidgetId) == view ? view : nullptr;
}

void TGBarcode::cancelView(TGBarcodeScanView& view)
{
    // A view not scanning is left alone, so cancelling twice or after a hit does nothing.
    if (!view.scaning())
        return;
    // Turning snapshot keeping off means a later start: without options writes none.
    view.setDecodeImgWToFile(false);
    view.setScaning(false);
    view.pauseScan();
}

void TGBarcode::cancel(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const viewId = args.string(0);
    auto view = viewId ? m_views.find(*viewId) : nullptr;
    if (!view || !view->scaning())
        return;
    cancelView(*view);
    // Forgetting the current view stops resize: and the background and foreground handling for it
    // until the next start:.
    m_curScanWidget = nullptr;
}

void TGBarcode::closeScanView(TGBarcodeScanView& view)
{
    cancelView(view);
    // Runs even when cancelView returned early, so the camera is paused before the view leaves its
    // superview.
    view.pauseScan();
    view.removeFromSuperview();
}

void TGBarcode::closeView(std::string const& viewId)
{
    // The view last started stops being it only when it is the one closed (curScanWidget()).
    m_views.close(viewId);
}

void TGBarcode::close(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    if (auto const viewId = args.string(0))
        closeView(*viewId);
}

void TGBarcode::setFlash(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const viewId = args.string(0);
    auto view = viewId ? m_views.find(*viewId) : nullptr;
    // Only a numeric argument changes the torch; any nonzero number, 0.5 included, turns it on.
    if (view && args[1].isNumber())
        view->capture()->setTorch(args[1].asDouble() != 0);
}

void TGBarcode::setStyle(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    auto const viewId = args.string(0);
    auto view = viewId ? m_views.find(*viewId) : nullptr;
    if (!view || !args[1].isDictionary())
        return;
    // The whole dictionary replaces the options, and the overlay style is rebuilt from it, so
    // colors not given fall back to defaults.
    view->setOptions(args[1].asDictionary());
    auto overlay = view->overlayView();
    overlay->setStyle(JSStyle2Native(args[1]));
    // Layout, drawing and the scan line layer are all invalidated so the new colors show at once.
    overlay->setNeedsLayout();
    overlay->setNeedsDisplay();
    overlay->scanLineLayer()->setNeedsDisplay();
}

void TGBarcode::resize(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    // Acts on the view last started, not on an id; with no current view the call does nothing.
    auto view = curScanWidget();
    if (view && args[0].isArray())
        view->setFrame(JSRect2CGRect(args[0]));
}

void TGBarcode::addCallBack(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    // Adds the caller as another listener for later hits of the view.
    if (auto const viewId = args.string(0))
        m_views.listen(*viewId, *this, args.callbackId(1));
}

Ref<foundation::NSData> TGBarcode::getBarcodeById(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    auto const scriptId = runtime::CallArguments(*m).text(0);
    // Maps the script id given to Barcode: back to the view id; a missing or unknown script id
    // answers null.
    auto const viewId = scriptId ? m_views.idNamed(*scriptId) : std::nullopt;
    if (!viewId)
        return resultWithNull();
    return resultWithJSON(foundation::Value::dictionary({
        { "uuid", *viewId },
        { "filters", "null" },
        { "options", "null" },
        { "autoDecodeCharset", 0 },
    }));
}

Ref<NSObject> TGBarcode::getNativeViewById(std::string const& viewId) const
{
    VX_CHECK_MAIN_THREAD();
    // Lets the windows plugin place views that were not put into a page.
    return m_views.find(viewId);
}

// Application and frames.

void TGBarcode::onAppEnterBackground()
{
    VX_CHECK_MAIN_THREAD();
    // Pauses without clearing the scanning flag, so foreground can tell a paused scan from a
    // cancelled one.
    if (auto view = curScanWidget())
        view->pauseScan();
}

void TGBarcode::onAppEnterForeground()
{
    VX_CHECK_MAIN_THREAD();
    if (auto view = curScanWidget(); view && view->scaning())
        view->resumeScan();
}
