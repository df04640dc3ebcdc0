/*
 * Implements the barcode scanner page element. When its view loads, it builds a scan view from the
 * stored attributes, with decode hints taken from the "filters" attribute, and sends the view's
 * hits back through a delegate that holds the component weakly. The page exports start:, cancel
 * and setFlash: drive the view's scanning flag, snapshot target, sound and torch. App background
 * and foreground notifications pause and resume the view. Hits and failures become {"detail":
 * {...}} dictionaries, fired only when the page has added a "marked" or "error" listener. The
 * static detail builders are also called by the barcode module subclass.
 */
#include "media/capture/barcode_component/wx_barcode_component.h"

#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/barcode_formats.h"
#include "media/capture/barcode/charset_marker.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/wx_convert.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "media/capture/barcode/scan_resources.h"

OBJC_DEFINE_CLASS(WXBarcodeComponent)

using foundation::Value;

namespace {

using namespace media::barcode;

constexpr char kMarked[] = "marked";
constexpr char kError[] = "error";
constexpr char kNotSupport[] = "Not Support";
constexpr std::int64_t kNotSupportCode = -3;

// Walks core, app manager and active app, and returns null as soon as any link is missing; callers
// then fall back to a default path context.
Ref<TMBCoreApp> activeApp()
{
    auto core = TMBCore::Instance();
    auto manager = core ? core->appManager() : nullptr;
    return manager ? manager->activeApp() : nullptr;
}

// The view's hits, to the component while it lives.
class ComponentHits final : public TGWXBarcodeScanViewDelegate {
public:
    // Holding the component weakly keeps the view's delegate from keeping the component alive; a
    // hit that arrives after the component is gone is dropped.
    explicit ComponentHits(Weak<WXBarcodeComponent> component) : m_component(std::move(component)) { }

    void captureResult(TGWXBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result) override
    {
        if (auto component = m_component.lock())
            component->captureResult(view, result);
    }

private:
    Weak<WXBarcodeComponent> m_component;
};

// A missing key or a non-string value gives null, so the style receives no colour for that key.
Ref<uikit::UIColor> cssColor(Value const& attributes, std::string_view key)
{
    auto const& value = attributes[key];
    return value.isString() ? runtime::colorWithCSS(value.asString()) : nullptr;
}

}

// Only the three exports are numbered, each by its place in the list: start: is 0, cancel is 1 and
// setFlash: is 2.
void WXBarcodeComponent::defineMethods(objc::ClassBuilder<WXBarcodeComponent>& b)
{
    b.method("start:", &WXBarcodeComponent::start);
    b.method("cancel", &WXBarcodeComponent::cancel);
    b.method("setFlash:", &WXBarcodeComponent::setFlash);
    unsigned number = 0;
    for (char const* exported : { "start:", "cancel", "setFlash:" })
        runtime::exportMethod(b.cls(), number++, exported);
    b.method("close", &WXBarcodeComponent::close);
    media::barcode::defineDecodingOperations(b, "wx");
    b.classMethod("decodeResutWithText:format:file:", &WXBarcodeComponent::decodeResutWithTextByName);
    b.method("onAppEnterBackground", &WXBarcodeComponent::onAppEnterBackground);
    b.method("onAppEnterForeground", &WXBarcodeComponent::onAppEnterForeground);
}

// The view is closed before the observers are removed. Removal is guarded by m_observing because
// viewDidLoad may never have run.
WXBarcodeComponent::~WXBarcodeComponent()
{
    close();
    if (m_observing)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Stores the unboxed attributes for loadView and reads "filters" once here. updateAttributes later
// replaces m_pattributes but leaves m_filters as it was at init.
Ref<WXComponent> WXBarcodeComponent::initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
    Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance)
{
    WXComponent::initWithRef(ref, type, std::move(styles), attributes, std::move(events), std::move(weexInstance));
    m_pattributes = foundation::unbox(attributes.get());
    m_filters = m_pattributes["filters"];
    return Ref<WXComponent>(this);
}

// Returns null when the filters give no usable format.
Ref<uikit::UIView> WXBarcodeComponent::loadView() { return BarcodeWithPattributes(m_pattributes); }

// Both observers capture a weak reference, so a notification that arrives after the component is
// gone does nothing.
void WXBarcodeComponent::viewDidLoad()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<WXBarcodeComponent> self(this);
    center.addObserver(this, uikit::UIApplicationDidEnterBackgroundNotification, nullptr, [self](auto const&) {
        if (auto component = self.lock())
            component->onAppEnterBackground();
    });
    center.addObserver(this, uikit::UIApplicationWillEnterForegroundNotification, nullptr, [self](auto const&) {
        if (auto component = self.lock())
            component->onAppEnterForeground();
    });
    m_observing = true;
}

// Clears the old view first, so a failed build leaves no view behind; start, cancel and setFlash
// then do nothing.
Ref<TGWXBarcodeScanView> WXBarcodeComponent::BarcodeWithPattributes(Value const& attributes)
{
    VX_CHECK_MAIN_THREAD();
    m_barcodeView = nullptr;
    auto hints = media::barcode::decodeHintsWithFilters(m_filters);
    // Null hints mean the filters name no format this scanner reads. The error fires only when the
    // page listens, and the element stays without a view.
    if (!hints) {
        if (m_isOnerror)
            fire(kError, errorWithid(kNotSupportCode, kNotSupport));
        return nullptr;
    }
    auto view = TGWXBarcodeScanView::viewWithFrame({});
    view->setDelegate(std::make_shared<ComponentHits>(Weak<WXBarcodeComponent>(this)));
    runtime::ScriptOptions const options(attributes);
    view->setAutostart(options.boolean("autostart", false));
    // Stored before JSStyle2Native runs, because that method reads the view's autostart to decide
    // whether to set the waiting background.
    m_barcodeView = view;
    view->overlayView()->setStyle(JSStyle2Native(attributes));
    view->setClipsToBounds(true);
    auto capture = view->capture();
    capture->setHints(std::move(hints));
    // The torch always starts off on a new view; only setFlash: turns it on.
    capture->setTorch(false);
    capture->setAutoDecodeCharset(WXConvert::BOOL(attributes["autoDecodeCharset"]));
    // With autostart the view scans at once; without it, the view waits for start:.
    if (view->autostart())
        view->setScaning(true);
    return view;
}

// Non-dictionary attributes get a default style. The background colour is set on the view, not on
// the returned style, and only for a view without autostart; it falls back to black when the key
// is missing or not a string.
Ref<WXScanviewStyle> WXBarcodeComponent::JSStyle2Native(Value const& attributes)
{
    VX_CHECK_MAIN_THREAD();
    auto style = objc::make<WXScanviewStyle>();
    if (!attributes.isDictionary())
        return style;
    style->setFrameColor(cssColor(attributes, "frameColor"));
    style->setScanbarColor(cssColor(attributes, "scanbarColor"));
    if (m_barcodeView && !m_barcodeView->autostart()) {
        auto background = cssColor(attributes, "background");
        m_barcodeView->setPbackGroundColor(background ? background : uikit::UIColor::blackColor());
    }
    return style;
}

// Replaces the stored attributes with the changes as a whole, then restyles the overlay. With no
// view yet, only the stored attributes change.
void WXBarcodeComponent::updateAttributes(Ref<foundation::NSDictionary> changes)
{
    VX_CHECK_MAIN_THREAD();
    m_pattributes = foundation::unbox(changes.get());
    if (!m_pattributes.isDictionary() || !m_barcodeView)
        return;
    auto overlay = m_barcodeView->overlayView();
    overlay->setStyle(JSStyle2Native(m_pattributes));
    // Both layout and display are requested so the overlay redraws with the new colours.
    overlay->setNeedsLayout();
    overlay->setNeedsDisplay();
}

// Only "marked" and "error" are tracked, and other names are ignored. These flags gate every fire
// call.
void WXBarcodeComponent::addEvent(std::string const& name)
{
    if (name == kMarked)
        m_isOnmarked = true;
    else if (name == kError)
        m_isOnerror = true;
}

void WXBarcodeComponent::removeEvent(std::string const& name)
{
    if (name == kMarked)
        m_isOnmarked = false;
    else if (name == kError)
        m_isOnerror = false;
}

// Ignored when there is no view or while scanning. Options are read only from a dictionary; any
// other argument keeps the previous settings and just starts scanning.
void WXBarcodeComponent::start(Ref<NSObject> boxed)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_barcodeView || m_barcodeView->scaning())
        return;
    Value const value = foundation::unbox(boxed.get());
    if (value.isDictionary()) {
        runtime::ScriptOptions const options(value);
        auto app = activeApp();
        auto const context = app ? app->pathContext() : JTPathContext();
        m_decodeImgWToFile = options.boolean("conserve", false);
        // A snapshot target is set only when "conserve" is true and a filename is given. The name
        // is resolved under the snapshot prefix with a jpg extension in the active app's path
        // context. When "conserve" is true but no name is given, the earlier target stays.
        if (auto const name = options.string(g_tmb_string_filename); m_decodeImgWToFile && name) {
            auto path = JTPathUtil::absolutePath(*name, kSnapshotPrefix, g_tmb_string_jpg, context);
            if (path && JTPathUtil::allowsWritePath(*path, context)) {
                m_decodeImgPath = path->string();
                m_barcodeView->capture()->setCaptureToFilename(path->string());
            } else {
                // A refused name is logged and the target cleared, so the capture writes no file
                // and the hit reports none.
                foundation::SystemLog::write(foundation::SystemLog::Level::error, "barcode",
                    "no snapshot: \"" + *name + "\" is not a path scripts may write");
                m_decodeImgPath = std::nullopt;
                m_barcodeView->capture()->setCaptureToFilename(std::nullopt);
            }
        }
        m_barcodeView->setVibrate(options.boolean("vibrate", true));
        // The sound is compared ignoring ASCII case. "none" silences the view, the default keyword
        // picks the bundled scan sound, and any other value is a page path, resolved only when an
        // active app exists. An empty or unresolved path keeps the previous sound.
        auto const sound = options.text("sound").value_or(std::string(g_tmb_string_default));
        if (foundation::equalsIgnoringAsciiCase(sound, g_tmb_string_none)) {
            m_barcodeView->silence();
        } else {
            std::optional<std::filesystem::path> file;
            if (foundation::equalsIgnoringAsciiCase(sound, g_tmb_string_default))
                file = foundation::NSBundle::mainBundle()->pathForResource(kScanSoundName, kScanSoundType, kRuntimeBundle);
            else if (app)
                file = JTPathUtil::h5Path2SysPath(sound, app->workRootPath(), context);
            if (file && !file->empty())
                m_barcodeView->setSoundToPlay(kFileScheme + file->string());
        }
    }
    // The flag is set before resuming; onAppEnterForeground and a second start: both read it.
    m_barcodeView->setScaning(true);
    m_barcodeView->resumeScan();
}

// Clears the snapshot flag, so a later hit reports no file until the next start: with "conserve".
void WXBarcodeComponent::cancel()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_barcodeView || !m_barcodeView->scaning())
        return;
    m_decodeImgWToFile = false;
    m_barcodeView->setScaning(false);
    m_barcodeView->pauseScan();
}

void WXBarcodeComponent::setFlash(Ref<NSObject> boxed)
{
    VX_CHECK_MAIN_THREAD();
    Value const on = foundation::unbox(boxed.get());
    if (m_barcodeView && on.isNumber())
        m_barcodeView->capture()->setTorch(on.asDouble() != 0);
}

// A null result is ignored. Each hit stops scanning, so one start: gives at most one "marked". The
// snapshot path is made relative to the active app's context before it reaches the page.
void WXBarcodeComponent::captureResult(TGWXBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result)
{
    VX_CHECK_MAIN_THREAD();
    if (!result)
        return;
    std::optional<std::string> file;
    if (m_decodeImgWToFile && m_decodeImgPath) {
        auto app = activeApp();
        file = JTPathUtil::relativePath(*m_decodeImgPath, app ? app->pathContext() : JTPathContext());
    }
    view.setScaning(false);
    if (m_isOnmarked)
        fire(kMarked, detailWithText(result->text(), result->scanBarcodeFormat(), file, result->charset()));
}

// cancel runs while m_barcodeView is still set, because cancel returns early when there is no
// view.
void WXBarcodeComponent::close()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_barcodeView)
        return;
    cancel();
    m_barcodeView->removeFromSuperview();
    m_barcodeView = nullptr;
}

// Pauses without clearing the scanning flag; onAppEnterForeground resumes only when that flag is
// still set.
void WXBarcodeComponent::onAppEnterBackground()
{
    VX_CHECK_MAIN_THREAD();
    if (m_barcodeView)
        m_barcodeView->pauseScan();
}

void WXBarcodeComponent::onAppEnterForeground()
{
    VX_CHECK_MAIN_THREAD();
    if (m_barcodeView && m_barcodeView->scaning())
        m_barcodeView->resumeScan();
}

// An empty charset is reported as "UTF-8", and a missing file becomes null in the detail.
Value::Dictionary WXBarcodeComponent::detailWithText(std::string const& text, int format, std::optional<std::string> const& file,
                                                     std::string const& charset)
{
    return Value::Dictionary { { "detail", Value::dictionary({
        { "message", text },
        { "code", format },
        { "file", file ? Value(*file) : Value(nullptr) },
        { "charSet", charset.empty() ? std::string("UTF-8") : charset },
        { "type", "success" },
    }) } };
}

Value::Dictionary WXBarcodeComponent::decodeResutWithText(std::string const& text, int format, std::optional<std::string> const& file)
{
    // The charset marker is split off the text, and its charset, if any, goes into "charSet".
    auto const split = media::barcode::splitCharsetMarker(text);
    return detailWithText(split.text, format, file, split.charset);
}

// Only a string path is kept; any other boxed value gives a null file.
Ref<foundation::NSDictionary> WXBarcodeComponent::decodeResutWithTextByName(std::string text, int format, Ref<NSObject> file)
{
    auto const path = foundation::unbox(file.get());
    auto detail = decodeResutWithText(text, format, path.isString() ? std::optional<std::string>(path.asString()) : std::nullopt);
    return objc::ref_cast<foundation::NSDictionary>(foundation::box(Value(std::move(detail))));
}

// Failure details carry no file or charset, only the message, the code and "type": "fail".
Value::Dictionary WXBarcodeComponent::errorWithid(std::int64_t code, std::string const& message)
{
    return Value::Dictionary { { "detail", Value::dictionary({
        { "message", message },
        { "code", code },
        { "type", "fail" },
    }) } };
}

// Boxes the detail dictionary into a framework dictionary before firing it under the event name.
void WXBarcodeComponent::fire(std::string const& type, Value::Dictionary detail)
{
    fireEvent(type, objc::ref_cast<foundation::NSDictionary>(foundation::box(Value(std::move(detail)))));
}
