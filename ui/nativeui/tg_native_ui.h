#pragma once

// The native UI plugin: alerts, confirmations, prompts and action sheets over the page; the
// value picker and the date and time pickers; toasts, the waiting view, the app window's menu,
// the image preview, the title bar and the interface style.
//
// Dialogs answer a person's choice as a success (never as an error); only a cancelled date or
// time pick answers the error -2. Every answer goes to the callback id of the call that opened
// the popup, in this plugin's page.
//
// Popup records (runtime/plugin/script_objects.h): each open popup that has to be found again
// (the edge alert, the older prompt and action sheet, the newer action sheet) is filed under a
// stable id of its own, for the plugin's page, with its kind and callback id, holding the popup
// weakly: whoever shows a popup holds it. A record goes when its popup answers or is closed by
// script; sheets that script may close (_NativeObj_close:) are also filed under the uuid the
// script gave (a later sheet under that uuid takes the entry, the earlier stays open). When the
// page starts closing, or the plugin goes, the popups still open are dismissed without answers
// (TGPopTraceInfo::dismiss).
//
// Pending date and time picks are filed by their picker, and image previews by their slider,
// so that each answers the callback of the call that opened it. The picker and the menu's
// blocks hold the plugin weakly.
//
// Every plugin observes TGUICloseWaitingNotificationKey from its creation to its release:
// closeWaiting: in any page closes the waiting views of all pages, each answering its own
// callback.
//
// C++ cannot spell names that begin with an underscore and a capital or with two underscores:
// "_NativeObj_close:" is NativeObj_close, "__WaitingView_close" the WaitingView_close without
// arguments.
//
// Threading: main thread, like the runtime's actions; setUiStyle: applies its style on a later
// main-loop turn. Lifetime: its frame owns it; it holds its frame and app weakly, and lets
// go of both when that frame starts closing, so later calls find no page.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "ui/nativeui/tg_pop_trace_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class H5KUIToast;
class QNDVNavMenuStore;
class QNTGPickerView;
class TGNativeImageSliderView;
class TMBAppWindowStack;
class TMBUIDateTimePickerViewController;
class TMBUIWaitingView;

inline constexpr char TGUICloseWaitingNotificationKey[] = "TGUICloseWaitingNotificationKey";

class TGNativeUI : public TGPlugin {
    OBJC_CLASS(TGNativeUI, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;
    using Method = Ref<TGMethod>;

    static void defineMethods(objc::ClassBuilder<TGNativeUI>&);

    TGNativeUI();
    ~TGNativeUI() override;

    Ref<NSObject> initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app) override;

    // Dialogs.
    void alert(Method);
    void confirm(Method);
    void prompt(Method);
    void actionSheet(Method);
    void NativeObj_close(Method);

    // Pickers.
    void showPicker(Method);
    void updatePicker(Method);
    void pickDate(Method);
    void pickTime(Method);

    // Toast, waiting view, menu, preview, title bar, interface style.
    void toast(Method);
    void closeToast(Method);
    void WaitingView(Method);
    void WaitingView_setTitle(Method);
    void WaitingView_close(Method);
    void closeWaiting(Method);
    void showMenu(Method);
    void hideMenu(Method);
    void previewImage(Method);
    void closePreviewImage(Method);
    Data isTitlebarVisible(Method);
    void setTitlebarVisible(Method);
    Data getTitlebarHeight(Method);
    void setUiStyle(Method);

    // What the popups call back.
    void promptCallbck(std::string const& callbackId, std::int64_t index, std::string const& text);
    // "actionSheet:clickedButtonAtIndex:".
    void actionSheet(Ref<NSObject> sheet, std::int64_t index);
    // "alertViewController:clickedButtonAtIndex:".
    void alertViewController(Ref<NSObject> controller, std::int64_t index);
    // "alertView:didDismissWithButtonIndex:".
    void alertView(Ref<NSObject> popup, std::int64_t index);
    // "didSelectDate:picker:" and "didCancleSelect:": the picker's answers.
    void didSelectDate(Ref<foundation::NSDate> date, Ref<NSObject> picker);
    void didCancleSelect(Ref<NSObject> picker);
    // "longPressForIndex:url:path:slider:".
    void longPressForIndex(std::int64_t index, std::string const& url, std::string const& path, Ref<NSObject> slider);
    void hudWasHidden(Ref<NSObject> view);
    void handlCloseWaiting();
    // "__WaitingView_close": takes the waiting view away without an answer.
    void WaitingView_close();

    // Popup records. tarckObj:withType:withCbid: files the popup in the actionSheet slot.
    void tarckObj(Ref<NSObject> popup, std::int64_t type, std::string const& callbackId);
    void removeTraceObj(Ref<NSObject> popup);
    // A sheet's record under the script's uuid, with the callback id its close answers
    // ("addNativeObject:UUID:callBackid:type:", always of the sheet kind); without a uuid
    // nothing is filed.
    void addNativeObject(Ref<TGPopTraceInfo> const& info, std::optional<std::string> const& uuid,
        std::optional<std::string> const& callbackId);
    Ref<QNDVNavMenuStore> menuStoreWithStyle(foundation::Value const& style, foundation::Value const& itemStyles);

    void onOwnFrameWillClose() override;
    void onNeedLayout() override;

    // Test face.
    std::size_t openPopupCount() const { return m_pPopTrace.size(); }
    std::size_t closableObjectCount() const { return m_NativeObjArray.size(); }
    std::size_t pendingPickCount() const { return m_pDatePickDic.size(); }
    Ref<TMBUIWaitingView> waitingView() const;
    Ref<QNTGPickerView> valuePicker() const;

private:
    struct PendingPick {
        std::string key;
        std::string callbackId;
        Weak<TMBUIDateTimePickerViewController> picker;
    };
    struct PreviewCallback {
        std::string pageID;
        std::string callbackId;
        Weak<TGNativeImageSliderView> slider;
    };

    Ref<TMBAppWindowStack> windowStack() const;
    Ref<TGPopTraceInfo> traceOf(NSObject const* popup) const;
    void fileTrace(Ref<TGPopTraceInfo> info);
    // Forgets every record of the popup (its trace and its entry under a uuid), and those of
    // popups that are gone.
    void forgetPopup(NSObject const* popup);
    void answerPick(NSObject const* picker, std::function<void(std::string const& callbackId)> const& answer);
    void showDateTimePicker(Ref<TMBUIDateTimePickerViewController> const& picker, Method const& method, CGRect anchor);

    std::vector<PendingPick> m_pDatePickDic;
    runtime::ScriptObjects<TGPopTraceInfo> m_pPopTrace { *this, &TGPopTraceInfo::dismiss };
    Ref<TMBUIWaitingView> m_pWaitingView;
    // The same records as in m_pPopTrace, by uuid.
    runtime::ScriptObjects<TGPopTraceInfo> m_NativeObjArray { *this, &TGPopTraceInfo::dismiss };
    std::vector<PreviewCallback> m_previewImgDic;
    Weak<H5KUIToast> m_curToast;
    Weak<QNTGPickerView> m_pickerView;
    Weak<TGNativeImageSliderView> m_imageSliderView;
    std::uint64_t m_nextTraceID { 1 };
};
