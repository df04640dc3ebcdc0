// Toasts, the waiting view, the menu, the image preview, the title bar and the interface style.

#include "ui/nativeui/tg_native_ui.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/foundation_version.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/measurement.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/ui/h5k_ui_toast.h"
#include "runtime/ui/h5k_ui_toast_window.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tmb_ui_waiting_view.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <algorithm>

using foundation::Value;

namespace {

// Seconds a toast with duration "long" stays shown.
constexpr double kLongToastSeconds = 3.5;
// The icon a checked menu item gets when it names none.
constexpr char kCheckedIcon[] = "TamberloApi.bundle/selected_barbutton";
constexpr std::int64_t kPreviewBelongTo = 2;

// Only string values match, ignoring ASCII case, so "LONG" matches long.
bool sameText(Value const& value, std::string_view text)
{
    return value.isString() && foundation::equalsIgnoringAsciiCase(value.asString(), text);
}

// Falls back to the window stack when the app has no key window.
Ref<uikit::UIView> keyWindowOr(Ref<TMBAppWindowStack> const& stack)
{
    if (auto window = uikit::UIApplication::sharedApplication()->keyWindow())
        return window;
    return stack;
}

// An unreadable or missing measurement gives 0.
CGFloat measurement(Value const& value) { return JT_Parse_GetMeasurement(value, 0).valueOr(0.0); }

}

// Toast.

void TGNativeUI::toast(Method method)
{
    // Reads [message, options] from argument 1. The toast is rich text only when options.type is
    // "richtext" in any case.
    auto const call = runtime::CallArguments(*method).array(1);
    auto const message = call.string(0).value_or("");
    auto const options = call.options(1);
    bool const rich = foundation::equalsIgnoringAsciiCase(options.text(g_tmb_string_type).value_or(""), "richtext");
    auto stack = windowStack();
    auto frame = JSFrameContext();
    std::string const baseURL = frame ? frame->baseURL() : std::string();

    Ref<H5KUIToastWindow> toastWindow;
    Ref<H5KUIToast> toast;
    // Before the iOS 8 Foundation version the toast gets its own window over the stack. Later
    // versions add the toast view to the key window.
    if (foundation::NSFoundationVersionNumber() < foundation::NSFoundationVersionNumber_iOS_8_0) {
        toastWindow = objc::make<H5KUIToastWindow>()->initWithSuperView(stack, rich);
        toast = toastWindow->toast();
    } else {
        toast = objc::make<H5KUIToast>()->initWithSuperView(keyWindowOr(stack), rich);
    }
    toast->setBaseURL(baseURL);
    if (rich)
        toast->setRichTextStyle(options.json("richTextStyle"));
    toast->setJsContextWebviewId(method->htmlID());
    toast->setLabelText(message);
    toast->setImageSize(measurement(options["iconWidth"]), measurement(options["iconHeight"]));
    if (auto const icon = options.string(g_tmb_string_icon)) {
        // An icon path that cannot be mapped to a system path leaves the toast without an icon.
        if (auto path = JTPathUtil::h5Path2SysPath(*icon, baseURL, pathContext()))
            toast->setIconImage(uikit::UIImage::imageWithContentsOfFile(path->string()));
    }
    // The style defaults to "block"; only "inline" changes the layout.
    if (foundation::equalsIgnoringAsciiCase(options.text(g_tmb_string_style, "block").value_or(""), "inline"))
        toast->setLayoutMode(H5KUIToastLayoutModeInline);
    if (sameText(options[g_tmb_string_duration], g_tmb_string_long))
        toast->setAutoHideTime(kLongToastSeconds);
    if (sameText(options[g_tmb_string_align], g_tmb_string_left))
        toast->setAlignment(H5KUIToastAlignmentLeft);
    else if (sameText(options[g_tmb_string_align], g_tmb_string_right))
        toast->setAlignment(H5KUIToastAlignmentRight);
    if (sameText(options["verticalAlign"], g_tmb_string_top))
        toast->setVerticalAlignment(H5KUIToastVerticalAlignmentTop);
    else if (sameText(options["verticalAlign"], g_tmb_string_center))
        toast->setVerticalAlignment(H5KUIToastVerticalAlignmentCenter);
    if (auto const background = options.string(g_tmb_string_background))
        toast->setBkColor(runtime::colorWithCSS(*background));

    // The own-window form shows through its window. The other form is first added to the key
    // window or the stack.
    if (toastWindow) {
        toastWindow->show(true);
    } else {
        if (auto host = keyWindowOr(stack))
            host->addSubview(toast);
        toast->show(true);
    }
    // Held weakly and replaced on each call, so closeToast hides only the latest toast.
    m_curToast = toast;
}

void TGNativeUI::closeToast(Method)
{
    if (auto toast = m_curToast.lock())
        toast->hide(false);
}

// Waiting view.

void TGNativeUI::WaitingView(Method method)
{
    auto stack = windowStack();
    // One waiting view per plugin, and none without a window stack; such a call never answers.
    if (m_pWaitingView || !stack)
        return;
    runtime::CallArguments const args(*method);
    // Arguments are [uuid, [title, options, callback id]].
    auto const call = args.array(1);
    auto host = keyWindowOr(stack);
    auto view = objc::make<TMBUIWaitingView>()->initWithView(host);
    view->setWaitingViewDelegate(Ref<NSObject>(this));
    view->setJSFrameContext(JSFrameContext());
    view->setAppContext(appContext());
    view->setWaitingOptions(call[1]);
    view->setDetailsLabelText(call.string(0).value_or(""));
    view->setUUID(args.string(0).value_or(""));
    view->setCallBackID(call.string(2).value_or(""));
    host->addSubview(view);
    view->show(true);
    // Held strongly until one of the close paths clears it.
    m_pWaitingView = view;
}

void TGNativeUI::WaitingView_setTitle(Method method)
{
    auto const title = runtime::CallArguments(*method).array(1).string(0);
    // Without an open view or a string title, nothing changes.
    if (m_pWaitingView && title)
        m_pWaitingView->setDetailsLabelText(*title);
}

void TGNativeUI::WaitingView_close(Method)
{
    if (!m_pWaitingView)
        return;
    // Answers 0 first, then removes the view through the argument-less close.
    toSucessCallback(m_pWaitingView->callBackID(), static_cast<std::int64_t>(0));
    WaitingView_close();
}

void TGNativeUI::WaitingView_close()
{
    if (!m_pWaitingView)
        return;
    // Moved out first, so m_pWaitingView is already null. The delegate is cleared so that
    // hudWasHidden cannot answer a second time.
    auto view = std::move(m_pWaitingView);
    view->setWaitingViewDelegate(nullptr);
    view->removeFromSuperview();
}

void TGNativeUI::hudWasHidden(Ref<NSObject> object)
{
    auto view = objc::ref_cast<TMBUIWaitingView>(object);
    // Only the plugin's current view answers; a stale or foreign view is ignored.
    if (!view || view != m_pWaitingView)
        return;
    toSucessCallback(view->callBackID(), static_cast<std::int64_t>(0));
    WaitingView_close();
}

void TGNativeUI::closeWaiting(Method)
{
    // Every live plugin observes this key, so the waiting views of all pages close, not just this
    // page's.
    foundation::NSNotificationCenter::defaultCenter().post(TGUICloseWaitingNotificationKey);
}

// Builds an argument-less call for this page so that the close answers this plugin's own waiting
// callback.
void TGNativeUI::handlCloseWaiting() { WaitingView_close(TGMethod::withoutArguments(JSFrameContextID())); }

void TGNativeUI::onNeedLayout()
{
    auto stack = windowStack();
    if (!m_pWaitingView || !stack)
        return;
    // Keeps an open waiting view sized to the stack after layout changes.
    m_pWaitingView->setFrame(stack->bounds());
    m_pWaitingView->autoLayout(stack->bounds());
}

// Menu.

Ref<QNDVNavMenuStore> TGNativeUI::menuStoreWithStyle(Value const& style, Value const& itemStyles)
{
    auto frame = JSFrameContext();
    std::string const baseURL = frame ? frame->baseURL() : std::string();
    runtime::ScriptOptions const menu(style);
    auto store = objc::make<QNDVNavMenuStore>();
    // Missing title or badge fall back to an empty title and no badge.
    store->setTitle(menu.text(g_tmb_string_title, "").value_or(""));
    store->setBadge(menu.boolean("badge", false));
    std::vector<Ref<QNDVNavMenuItem>> items;
    for (auto const& itemStyle : itemStyles.asArray()) {
        runtime::ScriptOptions const entry(itemStyle);
        auto item = objc::make<QNDVNavMenuItem>();
        item->setTitle(entry.text(g_tmb_string_title, "").value_or(""));
        auto const icon = entry.text(g_tmb_string_icon, "").value_or("");
        // Each item's icon goes through the page's path mapping; an unmappable icon becomes an
        // empty path.
        auto const path = JTPathUtil::h5Path2SysPath(icon, baseURL, pathContext());
        item->setIconPath(path ? path->string() : std::string());
        item->setChecked(entry.boolean("checked", false));
        // A checked item with no usable icon gets the bundled check icon. {title:"A",
        // checked:true} shows kCheckedIcon.
        if (item->isChecked() && item->iconPath().empty())
            item->setIconPath(kCheckedIcon);
        items.push_back(item);
    }
    store->setMenuItemArray(std::move(items));
    return store;
}

void TGNativeUI::showMenu(Method method)
{
    auto stack = windowStack();
    if (!stack)
        return;
    // Reads [style, items, callback id]. The title-click callback id comes from a key inside the
    // style options.
    auto const call = runtime::CallArguments(*method).array(1);
    auto const& style = call[0];
    auto const callbackId = call.string(2).value_or("");
    auto const clickId = call.options(0).text("__vexa__onclickCallbackId", "").value_or("");
    // The stack keeps the blocks: holding the plugin would keep it past its page.
    Weak<TGNativeUI> plugin(this);
    stack->showMenu(menuStoreWithStyle(style, call[1]),
        [plugin, clickId] {
            // A click on the menu's title answers an empty dictionary.
            if (auto self = plugin.lock())
                self->toSucessCallback(clickId, Value::Dictionary(), true);
        },
        [plugin, callbackId](uikit::NSInteger index) {
            // Picking an item answers {index: n} to the call's callback id.
            if (auto self = plugin.lock())
                self->toSucessCallback(callbackId, Value::Dictionary { { std::string(g_tmb_string_index), index } }, true);
        },
        [] {});
}

void TGNativeUI::hideMenu(Method)
{
    if (auto stack = windowStack()) {
        // Both dismisses the menu and clears its store.
        stack->dismissMenu();
        stack->setShowMenuStore(nullptr);
    }
}

// Image preview.

void TGNativeUI::previewImage(Method method)
{
    // Reads [images, options, callback id].
    auto const call = runtime::CallArguments(*method).array(1);
    auto const& images = call[0];
    auto const options = call.options(1);
    auto const callbackId = call.string(2);

    Value::Array list;
    // A single string becomes a one-image list. Every image becomes {src: value}.
    if (images.isString()) {
        list.push_back(Value::dictionary({ { std::string(g_tmb_string_src), images } }));
    } else {
        for (auto const& image : images.asArray())
            list.push_back(Value::dictionary({ { std::string(g_tmb_string_src), image } }));
    }
    auto const indicatorName = options.string("indicator");
    // Dots by default. "number" and the none name choose the other indicators; any other value
    // keeps dots.
    std::int64_t indicator = TGSliderIndicatorDots;
    if (indicatorName == "number")
        indicator = TGSliderIndicatorNumber;
    else if (indicatorName == g_tmb_string_none)
        indicator = TGSliderIndicatorNone;

    auto frame = JSFrameContext();
    auto slider = objc::make<TGNativeImageSliderView>()->initWithOptions(Value::dictionary({
        { "loop", options.boolean("loop", false) },
        { "fullscreen", true },
        { std::string(g_tmb_string_baseURL), frame ? frame->baseURL() : std::string() },
        { "images", std::move(list) },
        { "current", options.integer("current", 0) },
        { "indicator", indicator },
    }));
    slider->setPathContext(pathContext());
    // Long-press answers are filed only with both a callback id and a page id. Entries of released
    // sliders are pruned first.
    if (callbackId && !method->htmlID().empty()) {
        std::erase_if(m_previewImgDic, [](PreviewCallback const& entry) { return !entry.slider.lock(); });
        m_previewImgDic.push_back({ method->htmlID(), *callbackId, slider });
    }
    // Weak, and replaced on each call, so closePreviewImage exits only the latest preview.
    m_imageSliderView = slider;
    slider->setDelegate(Ref<NSObject>(this));
    slider->setContext(Ref<NSObject>(this));
    slider->setBelongTo(kPreviewBelongTo);
    auto const background = options.string("background");
    // Background defaults to "#000000". A colour the parser cannot read falls back to black.
    auto color = runtime::colorWithCSS(background.value_or("#000000"));
    slider->setSliderBgColor(color ? color : uikit::UIColor::blackColor());
    slider->setIsPreviewImage(true);
    slider->setItemsCanZooming(true);
    // Without a window stack the slider is built but never shown.
    if (auto stack = windowStack()) {
        slider->setFrame(stack->bounds());
        stack->addSubview(slider);
    }
}

void TGNativeUI::closePreviewImage(Method)
{
    if (auto slider = m_imageSliderView.lock())
        slider->exitBroswerMode();
}

void TGNativeUI::longPressForIndex(std::int64_t index, std::string const& url, std::string const& path, Ref<NSObject> slider)
{
    auto found = std::find_if(m_previewImgDic.begin(), m_previewImgDic.end(), [&](PreviewCallback const& entry) {
        return entry.slider.lock() == slider;
    });
    // The null check matters because a null slider would match any entry whose slider is already
    // gone.
    if (!slider || found == m_previewImgDic.end())
        return;
    // Answers {index, url, path} to the callback id filed for that slider.
    toSucessCallback(found->callbackId, Value::Dictionary { { "index", index }, { "url", url }, { "path", path } }, true);
}

// Title bar.

TGNativeUI::Data TGNativeUI::isTitlebarVisible(Method)
{
    auto stack = windowStack();
    // Reports false when there is no window stack.
    return resultWithBool(stack && !stack->isBarHidden());
}

void TGNativeUI::setTitlebarVisible(Method method)
{
    // A missing argument shows the bar.
    if (auto stack = windowStack())
        stack->setBarVisble(runtime::CallArguments(*method).array(1).boolean(0, true));
}

TGNativeUI::Data TGNativeUI::getTitlebarHeight(Method)
{
    auto stack = windowStack();
    // Height is truncated to an integer, so 44.7 answers 44. There is 0 without a stack.
    return resultWithInt(stack ? static_cast<std::int64_t>(stack->getBarRect().size.height) : 0);
}

// Interface style.

void TGNativeUI::setUiStyle(Method method)
{
    // Below major version 13 the call is ignored.
    if (JTDeviceOSInfo::systemVersion() < systemVersionCodeForMajor(13))
        return;
    auto const name = runtime::CallArguments(*method).text(0);
    if (!name)
        return;
    runtime::runLater(this, [name = *name](TGNativeUI&) {
        // The name is lowercased first, so "Dark" picks dark. Any other name picks unspecified,
        // which clears an earlier override.
        auto const style = TGPluginParamHelper::getEnumValue(foundation::asciiLowercased(name),
            { { g_tmb_string_dark, uikit::UIUserInterfaceStyleDark }, { g_tmb_string_light, uikit::UIUserInterfaceStyleLight } },
            uikit::UIUserInterfaceStyleUnspecified);
        auto window = uikit::UIApplication::sharedApplication()->keyWindow();
        // Without a key window on that turn, the style is not applied.
        if (!window)
            return;
        window->setOverrideUserInterfaceStyle(style);
        // Asks the root controller to refresh the status bar for the new style.
        if (auto root = window->rootViewController())
            root->setNeedsStatusBarAppearanceUpdate();
    });
}
