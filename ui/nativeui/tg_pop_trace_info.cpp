/*
 * Builds popup records and closes them: infoWithType fills a fresh record with its kind and
 * callback id, popup() prefers the alert view and falls back to the action sheet, and dismiss()
 * closes whichever still resolves.
 */
#include "ui/nativeui/tg_pop_trace_info.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_alert_view.h"
#include "runtime/ui/h5_core_alert_view_controller.h"

OBJC_DEFINE_CLASS(TGPopTraceInfo)

Ref<TGPopTraceInfo> TGPopTraceInfo::infoWithType(std::int64_t type, std::string callbackId)
{
    auto info = objc::make<TGPopTraceInfo>();
    info->m_type = type;
    info->m_callbackId = std::move(callbackId);
    return info;
}

Ref<NSObject> TGPopTraceInfo::popup() const
{
    auto view = m_alertView.lock();
    return view ? view : m_actionSheet.lock();
}

void TGPopTraceInfo::dismiss()
{
    // The popup is taken first and both references are dropped before anything else, so a repeated
    // dismiss() finds null and returns. A kind outside the four cases, or a popup of another class
    // than its kind expects, only loses the references.
    auto const shown = popup();
    m_alertView.reset();
    m_actionSheet.reset();
    if (!shown)
        return;
    switch (m_type) {
    case TGPopTraceTypeOldActionSheet:
        if (auto sheet = objc::ref_cast<uikit::UIActionSheet>(shown)) {
            sheet->setDelegate(nullptr);
            sheet->dismissWithClickedButtonIndex(0, false);
        }
        break;
    case TGPopTraceTypeEdgeAlert:
        if (auto alert = objc::ref_cast<H5CoreAlertViewController>(shown)) {
            alert->setDelegate(nullptr);
            alert->dismissViewControllerAnimatedCompletion(false, nullptr);
        }
        break;
    case TGPopTraceTypeActionSheet:
        if (auto controller = objc::ref_cast<uikit::UIViewController>(shown))
            controller->dismissViewControllerAnimatedCompletion(false, nullptr);
        break;
    case TGPopTraceTypeOldPrompt:
        if (auto view = objc::ref_cast<uikit::UIAlertView>(shown))
            view->setDelegate(nullptr);
        break;
    }
}
