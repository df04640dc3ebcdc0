// The plugin's declaration, life cycle and popup records.

#include "ui/nativeui/tg_native_ui.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/ui/h5k_ui_toast.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"
#include "runtime/ui/tmb_ui_waiting_view.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/nativeui/qn_tg_picker_view.h"

OBJC_DEFINE_CLASS(TGNativeUI)

void TGNativeUI::defineMethods(objc::ClassBuilder<TGNativeUI>& b)
{
    // Declares the delegate protocols so the date picker, alert, waiting view and image slider
    // accept the plugin as their delegate.
    b.conformsTo(TMBUIDateTimePickerViewController::delegateProtocol());
    b.conformsTo(H5CoreAlertViewController::delegateProtocol());
    b.conformsTo(TMBUIWaitingView::delegateProtocol());
    b.conformsTo(TGNativeImageSliderView::delegateProtocol());

    TMBScriptActions::action(b, "alert:", &TGNativeUI::alert);
    TMBScriptActions::action(b, "confirm:", &TGNativeUI::confirm);
    TMBScriptActions::action(b, "prompt:", &TGNativeUI::prompt, TMBArity { 2 });
    // actionSheet and WaitingView_close are overloaded. These casts pick the script-action forms,
    // and the later casts pick the delegate and selector forms.
    TMBScriptActions::action(b, "actionSheet:", static_cast<void (TGNativeUI::*)(Method)>(&TGNativeUI::actionSheet));
    TMBScriptActions::action(b, "_NativeObj_close:", &TGNativeUI::NativeObj_close, TMBArity { 1 });
    TMBScriptActions::action(b, "showPicker:", &TGNativeUI::showPicker);
    TMBScriptActions::action(b, "updatePicker:", &TGNativeUI::updatePicker);
    TMBScriptActions::action(b, "pickDate:", &TGNativeUI::pickDate);
    TMBScriptActions::action(b, "pickTime:", &TGNativeUI::pickTime);
    TMBScriptActions::action(b, "toast:", &TGNativeUI::toast);
    TMBScriptActions::action(b, "closeToast:", &TGNativeUI::closeToast);
    TMBScriptActions::action(b, "WaitingView:", &TGNativeUI::WaitingView);
    TMBScriptActions::action(b, "WaitingView_setTitle:", &TGNativeUI::WaitingView_setTitle, TMBArity { 2 });
    TMBScriptActions::action(b, "WaitingView_close:", static_cast<void (TGNativeUI::*)(Method)>(&TGNativeUI::WaitingView_close));
    TMBScriptActions::action(b, "closeWaiting:", &TGNativeUI::closeWaiting);
    TMBScriptActions::action(b, "showMenu:", &TGNativeUI::showMenu);
    TMBScriptActions::action(b, "hideMenu:", &TGNativeUI::hideMenu);
    TMBScriptActions::action(b, "previewImage:", &TGNativeUI::previewImage);
    TMBScriptActions::action(b, "closePreviewImage:", &TGNativeUI::closePreviewImage);
    TMBScriptActions::action(b, "isTitlebarVisible:", &TGNativeUI::isTitlebarVisible);
    TMBScriptActions::action(b, "setTitlebarVisible:", &TGNativeUI::setTitlebarVisible);
    TMBScriptActions::action(b, "getTitlebarHeight:", &TGNativeUI::getTitlebarHeight);
    TMBScriptActions::action(b, "setUiStyle:", &TGNativeUI::setUiStyle, TMBArity { 1 });

    // The selectors are bound under these names exactly, spellings included, since the calling
    // views look them up by name.
    b.method("promptCallbck:withButtonIndex:withText:", &TGNativeUI::promptCallbck);
    b.method("actionSheet:clickedButtonAtIndex:", static_cast<void (TGNativeUI::*)(Ref<NSObject>, std::int64_t)>(&TGNativeUI::actionSheet));
    b.method("alertViewController:clickedButtonAtIndex:", &TGNativeUI::alertViewController);
    b.method("alertView:didDismissWithButtonIndex:", &TGNativeUI::alertView);
    b.method("didSelectDate:picker:", &TGNativeUI::didSelectDate);
    b.method("didCancleSelect:", &TGNativeUI::didCancleSelect);
    b.method("longPressForIndex:url:path:slider:", &TGNativeUI::longPressForIndex);
    b.method("hudWasHidden:", &TGNativeUI::hudWasHidden);
    b.method("__WaitingView_close", static_cast<void (TGNativeUI::*)()>(&TGNativeUI::WaitingView_close));
    b.method("tarckObj:withType:withCbid:", &TGNativeUI::tarckObj);
    b.method("removeTraceObj:", &TGNativeUI::removeTraceObj);
}

TGNativeUI::TGNativeUI() = default;

Ref<NSObject> TGNativeUI::initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app)
{
    TGPlugin::initWithWebView(std::move(frame), std::move(app));
    // The observer holds only a weak reference, so a notification that arrives after the plugin is
    // gone does nothing.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TGUICloseWaitingNotificationKey, nullptr,
        [plugin = Weak<TGNativeUI>(this)](foundation::NSNotification const&) {
            if (auto self = plugin.lock())
                self->handlCloseWaiting();
        });
    return Ref<NSObject>(this);
}

TGNativeUI::~TGNativeUI()
{
    // The picker is held weakly. If it still lives, it is hidden so it does not outlast the
    // plugin.
    if (auto picker = m_pickerView.lock())
        picker->_hide();
    WaitingView_close();
    // The observer is removed after the waiting view closes, so no further close notification
    // reaches a dying plugin.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    m_pDatePickDic.clear();
    m_previewImgDic.clear();
}

void TGNativeUI::onOwnFrameWillClose()
{
    // Clearing both contexts makes windowStack return null from then on.
    setJSFrameContext(nullptr);
    setAppContext(nullptr);
}

Ref<TMBAppWindowStack> TGNativeUI::windowStack() const
{
    auto app = appContext();
    return app ? app->appWindow() : nullptr;
}

Ref<TMBUIWaitingView> TGNativeUI::waitingView() const { return m_pWaitingView; }

Ref<QNTGPickerView> TGNativeUI::valuePicker() const { return m_pickerView.lock(); }

// Popup records.

Ref<TGPopTraceInfo> TGNativeUI::traceOf(NSObject const* popup) const
{
    if (!popup)
        return nullptr;
    // Returns the first record whose popup is this object.
    for (auto const& info : m_pPopTrace.all()) {
        if (info->popup().get() == popup)
            return info;
    }
    return nullptr;
}

void TGNativeUI::fileTrace(Ref<TGPopTraceInfo> info)
{
    // Records of popups that went without an answer (a popover tapped away) go first.
    forgetPopup(nullptr);
    // Ids run "popup-0", "popup-1", … from the plugin's counter. Each record is filed under the
    // current frame context.
    m_pPopTrace.add("popup-" + std::to_string(m_nextTraceID++), JSFrameContextID(), std::move(info));
}

void TGNativeUI::tarckObj(Ref<NSObject> popup, std::int64_t type, std::string const& callbackId)
{
    auto info = TGPopTraceInfo::infoWithType(type, callbackId);
    info->setActionSheet(std::move(popup));
    fileTrace(std::move(info));
}

void TGNativeUI::removeTraceObj(Ref<NSObject> popup)
{
    if (!popup)
        return;
    // Every record of this popup is removed, not only the first.
    for (auto const& id : m_pPopTrace.ids()) {
        if (m_pPopTrace.find(id)->popup() == popup)
            m_pPopTrace.take(id);
    }
}

void TGNativeUI::addNativeObject(Ref<TGPopTraceInfo> const& info, std::optional<std::string> const& uuid,
    std::optional<std::string> const& callbackId)
{
    // Without a uuid nothing is recorded, and nothing is pruned either.
    if (!uuid)
        return;
    forgetPopup(nullptr);
    info->setCloseCallbackId(callbackId);
    // The entry only: a sheet shown earlier under the uuid stays open.
    m_NativeObjArray.take(*uuid);
    m_NativeObjArray.add(*uuid, JSFrameContextID(), info);
}

void TGNativeUI::forgetPopup(NSObject const* popup)
{
    // Both tables are swept. With nullptr, only records whose popup is gone are dropped; with a
    // popup, that popup's records go too.
    for (auto* table : { &m_pPopTrace, &m_NativeObjArray }) {
        for (auto const& id : table->ids()) {
            auto const shown = table->find(id)->popup();
            if (!shown || shown.get() == popup)
                table->take(id);
        }
    }
}
