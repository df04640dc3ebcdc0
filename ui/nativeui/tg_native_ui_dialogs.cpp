// Alerts, confirmations, prompts and action sheets.

#include "ui/nativeui/tg_native_ui.h"

#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/ui/qn_core_alert_manager.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/nativeui/action_sheet_options.h"

using foundation::Value;

namespace {

// Old systems, for the dialogs: before the alert controller forms (iOS 9).
bool isOlderSystem() { return JTDeviceOSInfo::systemVersion() < 3; }

// Looks the key up in the user's language through QNLocalizable; the dialogs pass English keys
// such as "OK" and "Cancel".
std::string localized(std::string_view key) { return QNLocalizable::userLocalizedStringForKey(key); }

// The default buttons when a script gives none. OK sits at index 0 and Cancel at index 1, so an
// answer of 0 means OK and 1 means Cancel.
std::vector<std::string> okAndCancel() { return { localized("OK"), localized("Cancel") }; }

// Button texts of a script array, one per element (texts of other values as the helper reads them).
std::vector<std::string> buttonTexts(runtime::CallArguments const& buttons)
{
    // An element the helper cannot read as text gives an empty title rather than being dropped.
    // Each button's position therefore still matches its position in the script's array.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < buttons.count(); ++i)
        texts.push_back(buttons.text(i).value_or(""));
    return texts;
}

// What the dialogs read: the array in argument 1.
runtime::CallArguments dialogCall(TGMethod const& method) { return runtime::CallArguments(method).array(1); }

}

// Reads [message, callback id, title, button] from argument 1. The alert shows one button and
// answers {index: n}. No trace is filed, so neither script nor page closing can find this alert
// again.
void TGNativeUI::alert(Method method)
{
    auto const call = dialogCall(*method);
    auto const message = call.string(0);
    auto const callbackId = call.string(1).value_or("");
    auto const title = call.string(2);
    // With no button text, the single button reads the localized "OK".
    auto const button = call.string(3).value_or(localized("OK"));
    QNCoreAlertManager::sharedManager()->showAlertWithTitle(title.value_or(""), message, { button },
        [plugin = Weak<TGNativeUI>(this), callbackId](uikit::NSUInteger index) {
            // The manager's handler holds the plugin weakly: once the plugin is gone the tap
            // answers nothing.
            if (auto self = plugin.lock())
                self->toSucessCallback(callbackId, Value::Dictionary { { "index", index } });
        });
}

void TGNativeUI::confirm(Method method)
{
    // A call with no arguments at all opens nothing and never answers.
    if (!runtime::CallArguments(*method).passed())
        return;
    auto const call = dialogCall(*method);
    auto const message = call.string(0);
    auto const callbackId = call.string(1).value_or("");
    std::optional<std::string> title;
    std::vector<std::string> texts;
    std::int64_t align = 0;
    // Takes two call shapes. In the first, argument 2 is a title string and argument 3 holds the
    // buttons array. In the second, argument 2 is an options dictionary with title, buttons and
    // verticalAlign. For example, {title:"T", buttons:["A","B"], verticalAlign:"top"} gives the
    // texts A and B and top alignment.
    if (auto const text = call.string(2)) {
        title = text;
        texts = buttonTexts(call.array(3));
    } else if (auto const options = call.options(2); options.isDictionary()) {
        title = options.string(g_tmb_string_title);
        texts = buttonTexts(runtime::CallArguments(options["buttons"]));
        // Center, a missing value and any unknown name all give 0, which keeps the ordinary
        // centred alert below.
        align = TGPluginParamHelper::getEnumValue(options["verticalAlign"],
            { { g_tmb_string_center, 0 }, { g_tmb_string_top, H5CoreAlertVerticalAlignTop }, { g_tmb_string_bottom, H5CoreAlertVerticalAlignBottom } }, 0);
    }
    // Applies to both shapes: an empty or missing buttons list becomes OK and Cancel.
    if (texts.empty())
        texts = okAndCancel();

    // Only top and bottom alignment use the edge controller. Its taps come back through
    // alertViewController:clickedButtonAtIndex:, which finds the callback id through the trace
    // filed here.
    if (align == H5CoreAlertVerticalAlignTop || align == H5CoreAlertVerticalAlignBottom) {
        auto controller = objc::make<H5CoreAlertViewController>()->initWithTitle(title.value_or(""), message.value_or(""), texts, align);
        controller->setDelegate(Ref<NSObject>(this));
        // The over-full-screen style is only set on newer systems; older ones keep the
        // controller's default presentation.
        if (!isOlderSystem())
            controller->setModalPresentationStyle(uikit::UIModalPresentationOverFullScreen);
        presentViewController(controller, false, nullptr);
        // The trace ties the controller to this call's callback id. Without it, alertView could
        // neither answer nor dismiss the controller.
        auto info = TGPopTraceInfo::infoWithType(TGPopTraceTypeEdgeAlert, callbackId);
        info->setAlertView(controller);
        fileTrace(std::move(info));
        return;
    }
    // The centred path answers the bare button index, not a dictionary as alert does. Tapping the
    // second button answers 1.
    QNCoreAlertManager::sharedManager()->showAlertWithTitle(title.value_or(""), message, texts,
        [plugin = Weak<TGNativeUI>(this), callbackId](uikit::NSUInteger index) {
            if (auto self = plugin.lock())
                self->toSucessCallback(callbackId, static_cast<std::int64_t>(index));
        });
}

void TGNativeUI::prompt(Method method)
{
    auto const call = dialogCall(*method);
    // An empty argument array opens nothing and never answers.
    if (call.count() == 0)
        return;
    auto const message = call.string(0).value_or("");
    auto const callbackId = call.string(1).value_or("");
    auto const title = call.string(2).value_or("");
    auto const placeholder = call.string(3);
    // Button texts come from argument 4; argument 3 is the placeholder, applied only when it is a
    // string.
    auto const texts = buttonTexts(call.array(4));

    // On older systems the alert view's plain text-input style is used. Its delegate answer
    // arrives through alertView:didDismissWithButtonIndex:, which reads the text field, so it is
    // filed as an old prompt.
    if (isOlderSystem()) {
        auto view = objc::make<uikit::UIAlertView>()->initWithTitle(title, message, Ref<NSObject>(this), std::nullopt,
            texts.empty() ? okAndCancel() : texts);
        view->setAlertViewStyle(uikit::UIAlertViewStylePlainTextInput);
        if (placeholder)
            view->textFieldAtIndex(0)->setPlaceholder(*placeholder);
        view->show();
        auto info = TGPopTraceInfo::infoWithType(TGPopTraceTypeOldPrompt, callbackId);
        info->setAlertView(view);
        fileTrace(std::move(info));
        return;
    }

    // The newer path files no trace: its answers come only from the action handlers, and script
    // cannot close it.
    auto controller = uikit::UIAlertController::alertControllerWithTitle(title, message, uikit::UIAlertControllerStyleAlert);
    controller->addTextFieldWithConfigurationHandler([placeholder](Ref<uikit::UITextField> field) {
        if (placeholder)
            field->setPlaceholder(*placeholder);
    });
    // The handlers live in the controller: they hold it, and the plugin, weakly.
    auto answer = [plugin = Weak<TGNativeUI>(this), alert = Weak<uikit::UIAlertController>(controller), callbackId](std::int64_t index) {
        auto self = plugin.lock();
        auto shown = alert.lock();
        // The text is read from the controller's first text field at tap time. If the controller
        // is already gone, nothing is answered.
        if (self && shown)
            self->promptCallbck(callbackId, index, shown->textFields()[0]->text());
    };
    // The default pair answers 0 for OK and 1 for the cancel-styled Cancel, matching the older
    // path's index order.
    if (texts.empty()) {
        controller->addAction(uikit::UIAlertAction::actionWithTitle(localized("OK"), uikit::UIAlertActionStyleDefault, [answer](auto) { answer(0); }));
        controller->addAction(uikit::UIAlertAction::actionWithTitle(localized("Cancel"), uikit::UIAlertActionStyleCancel, [answer](auto) { answer(1); }));
    } else {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The action count is read before each action is added, so it equals i. The third
            // given text therefore answers 2.
            auto const position = static_cast<std::int64_t>(controller->actions().size());
            controller->addAction(uikit::UIAlertAction::actionWithTitle(texts[i], uikit::UIAlertActionStyleDefault, [answer, position](auto) { answer(position); }));
        }
    }
    presentViewController(controller, true, nullptr);
}

void TGNativeUI::promptCallbck(std::string const& callbackId, std::int64_t index, std::string const& text)
{
    // Answers {message: the typed text, index: the button}, the same shape on both the older and
    // newer paths.
    toSucessCallback(callbackId, Value::Dictionary { { std::string(g_tmb_string_message), text }, { "index", index } });
}

void TGNativeUI::actionSheet(Method method)
{
    auto const call = dialogCall(*method);
    // The callback id is kept as an optional so that an absent id files no close answer. The empty
    // fallback still serves the tap answers.
    auto const givenCallbackId = call.string(1);
    auto const callbackId = givenCallbackId.value_or("");
    auto const uuid = call.string(2);
    bool const older = isOlderSystem();
    // Title, button titles, destructive flags, cancel text and popover rect are parsed in one
    // place. The older flag lets the parser shape the result for the older sheet.
    auto const sheet = ui::readActionSheetOptions(call[0], older, localized("Cancel"));
    auto frame = JSFrameContext();

    if (older) {
        auto view = objc::make<uikit::UIActionSheet>()->initWithTitle(sheet.title.value_or(""), Ref<NSObject>(this), std::nullopt,
            sheet.destructive, sheet.titles);
        // The cancel button is appended after the titles and marked as the cancel index.
        if (sheet.cancel)
            view->setCancelButtonIndex(view->addButtonWithTitle(*sheet.cancel));
        view->showInView(frame);
        auto info = TGPopTraceInfo::infoWithType(TGPopTraceTypeOldActionSheet, callbackId);
        info->setActionSheet(view);
        // The flags are kept so that the delegate answer can map the sheet's raw button index back
        // to the script's numbering.
        info->setButtonIndexs(sheet.flags);
        fileTrace(info);
        // The sheet is filed twice: by trace for the delegate, and under the script's uuid so that
        // NativeObj_close can find it.
        addNativeObject(info, uuid, givenCallbackId);
        return;
    }

    // With no titles, no cancel and no title there is nothing to show; the call returns without an
    // answer.
    if (sheet.titles.empty() && !sheet.cancel && !sheet.title)
        return;
    auto controller = uikit::UIAlertController::alertControllerWithTitle(sheet.title.value_or(""), "", uikit::UIAlertControllerStyleActionSheet);
    // Each tap answers first and then forgets the records. If the controller is already released,
    // the lock yields null, and forgetPopup still clears records of popups that are gone.
    auto answer = [plugin = Weak<TGNativeUI>(this), alert = Weak<uikit::UIAlertController>(controller), callbackId](std::int64_t index) {
        auto self = plugin.lock();
        if (!self)
            return;
        self->toSucessCallback(callbackId, index);
        self->forgetPopup(alert.lock().get());
    };
    // Cancel answers 0 and titles answer 1 to n, whether or not a cancel is given. With cancel and
    // titles ["A","B"], the answers are Cancel→0, A→1 and B→2.
    if (sheet.cancel)
        controller->addAction(uikit::UIAlertAction::actionWithTitle(*sheet.cancel, uikit::UIAlertActionStyleCancel, [answer](auto) { answer(0); }));
    for (std::size_t i = 0; i < sheet.titles.size(); ++i) {
        auto const style = sheet.flags[i] ? uikit::UIAlertActionStyleDestructive : uikit::UIAlertActionStyleDefault;
        auto const number = static_cast<std::int64_t>(i) + 1;
        controller->addAction(uikit::UIAlertAction::actionWithTitle(sheet.titles[i], style, [answer, number](auto) { answer(number); }));
    }
    // When the controller presents as a popover it needs a source view and rect, or presentation
    // fails.
    if (auto popover = controller->popoverPresentationController()) {
        auto stack = windowStack();
        Ref<uikit::UIView> source;
        // Points at the page's frame while it is in a view hierarchy, otherwise at the stack's top
        // webview, and last at the stack itself.
        if (frame && frame->superview())
            source = frame;
        else if (auto top = stack ? stack->getTopWebview() : nullptr)
            source = top;
        else
            source = stack;
        CGRect rect = sheet.popover;
        // A rect still holding the not-given marker height becomes a 1×1 rect at the source's
        // bottom centre. Bounds (0,0,320,480) give origin (160,480).
        if (rect.size.height == ui::kPopoverNotGiven.size.height && source) {
            CGRect const bounds = source->bounds();
            rect = { { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height }, { 1, 1 } };
        }
        popover->setSourceView(source);
        popover->setSourceRect(rect);
        popover->setPermittedArrowDirections(uikit::UIPopoverArrowDirectionAny);
    }
    presentViewController(controller, true, nullptr);
    // Filed after presenting. traceOf then fetches that same record so the uuid entry shares it.
    tarckObj(controller, TGPopTraceTypeActionSheet, callbackId);
    addNativeObject(traceOf(controller.get()), uuid, givenCallbackId);
}

void TGNativeUI::actionSheet(Ref<NSObject> popup, std::int64_t index)
{
    auto sheet = objc::ref_cast<uikit::UIActionSheet>(popup);
    // Only the older sheet class is handled here; any other sender is ignored.
    if (!sheet)
        return;
    // The delegate is cleared first so that the sheet's later delegate messages no longer reach
    // this plugin.
    sheet->setDelegate(nullptr);
    auto info = traceOf(sheet.get());
    // Only a traced old sheet answers, using olderSheetAnswer to turn the raw index into the
    // script's numbering. Its records go either way.
    if (info && info->type() == TGPopTraceTypeOldActionSheet) {
        toSucessCallback(info->JSCbID(), ui::olderSheetAnswer(index, sheet->cancelButtonIndex(), sheet->destructiveButtonIndex(),
            sheet->numberOfButtons(), info->buttonIndexs()));
    }
    forgetPopup(sheet.get());
}

// The edge controller's delegate message shares the alert view's handling.
void TGNativeUI::alertViewController(Ref<NSObject> controller, std::int64_t index) { alertView(std::move(controller), index); }

void TGNativeUI::alertView(Ref<NSObject> popup, std::int64_t index)
{
    if (!popup)
        return;
    auto edge = objc::ref_cast<H5CoreAlertViewController>(popup);
    auto view = objc::ref_cast<uikit::UIAlertView>(popup);
    // Both delegates are cleared so that a popup answers at most once.
    if (edge)
        edge->setDelegate(nullptr);
    if (view)
        view->setDelegate(nullptr);
    auto info = traceOf(popup.get());
    // An untraced popup, such as one already forgotten, gets no answer and is not dismissed here.
    if (!info)
        return;
    // An edge alert answers the raw index. An old prompt answers {message, index} with its field's
    // text. Other kinds only lose their records.
    if (info->type() == TGPopTraceTypeEdgeAlert) {
        toSucessCallback(info->JSCbID(), index);
    } else if (info->type() == TGPopTraceTypeOldPrompt && view) {
        promptCallbck(info->JSCbID(), index, view->textFieldAtIndex(0)->text());
    }
    // Dismissed even without a callback id: nothing else would take it off the screen.
    if (edge)
        edge->dismissViewControllerAnimatedCompletion(false, nullptr);
    forgetPopup(popup.get());
}

void TGNativeUI::NativeObj_close(Method method)
{
    auto const uuid = runtime::CallArguments(*method).string(0);
    // take removes the uuid entry. An unknown uuid, or a popup already released, leaves nothing to
    // close and nothing to answer.
    auto record = uuid ? m_NativeObjArray.take(*uuid) : nullptr;
    auto popup = record ? record->popup() : nullptr;
    if (!popup)
        return;
    // Only the two sheet classes are taken off screen here.
    if (auto sheet = objc::ref_cast<uikit::UIActionSheet>(popup))
        sheet->dismissWithClickedButtonIndex(-1, true);
    else if (auto controller = objc::ref_cast<uikit::UIAlertController>(popup))
        controller->dismissViewControllerAnimatedCompletion(true, nullptr);
    // Answers -1 only when the opening call gave a callback id.
    if (auto const& callbackId = record->closeCallbackId())
        toSucessCallback(*callbackId, static_cast<std::int64_t>(-1));
    // Also drops the trace record, so any later delegate message for this sheet finds no trace and
    // answers nothing.
    forgetPopup(popup.get());
}
