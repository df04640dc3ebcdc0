// The value picker and the date and time pickers.

#include "ui/nativeui/tg_native_ui.h"

#include "platform/foundation/ns_date.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/ui/qn_jt_date.h"
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "ui/nativeui/date_pick_options.h"
#include "ui/nativeui/qn_tg_picker_view.h"

#include <algorithm>
#include <cstdio>

using foundation::NSDate;
using foundation::Value;

namespace {

// The error a cancelled date or time pick answers.
constexpr std::int64_t kPickCancelled = -2;

// Only year, month and day are taken from the components.
Ref<NSDate> dateOf(foundation::NSDateComponents const& c) { return QNJTDate::dateWithYear(c.year, c.month, c.day); }

// "yyyy/MM/dd HH:mm:ss" in the local calendar.
std::string answerText(NSDate const& date)
{
    // Reads the date's local calendar fields. Year is padded to four digits and the other fields
    // to two, so month 3 prints 03. The 48-byte buffer leaves room for wider values.
    auto const c = date.localComponents();
    char text[48];
    std::snprintf(text, sizeof text, "%04lld/%02lld/%02lld %02lld:%02lld:%02lld", static_cast<long long>(c.year),
        static_cast<long long>(c.month), static_cast<long long>(c.day), static_cast<long long>(c.hour),
        static_cast<long long>(c.minute), static_cast<long long>(c.second));
    return text;
}

// A pick's call: [key, [callback id, options]].
foundation::Value const& pickOptions(TGMethod const& method) { return runtime::CallArguments(method).array(1)[1]; }

// Where a pick's popover points unless its options say.
CGPoint pickAnchorCentre(Ref<TMBCoreAppFrame> const& frame)
{
    // Without a frame the bounds are zero, so the centre falls back to (0,0).
    CGRect const bounds = frame ? frame->bounds() : CGRect {};
    return { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2 };
}

}

void TGNativeUI::showPicker(Method method)
{
    // One value picker at a time: while one is alive, a further call is ignored and never answers.
    if (m_pickerView.lock())
        return;
    runtime::CallArguments const args(*method);
    // Arguments are [data, cancel id, confirm id, change id]. Missing ids become empty strings.
    auto const cancelId = args.string(1).value_or("");
    auto const confirmId = args.string(2).value_or("");
    auto const changeId = args.string(3).value_or("");
    auto picker = objc::make<QNTGPickerView>();
    Weak<TGNativeUI> plugin(this);
    // Cancel answers 0. Every block holds the plugin weakly, so a gone plugin answers nothing.
    picker->setCancelBlock([plugin, cancelId] {
        if (auto self = plugin.lock())
            self->toSucessCallback(cancelId, static_cast<std::int64_t>(0));
    });
    picker->setConfirmBlock([plugin, confirmId](QNTGPickerView::Values values) {
        if (auto self = plugin.lock())
            self->toSucessCallback(confirmId, values);
    });
    picker->setChangeBlock([plugin, changeId](QNTGPickerView::Values values) {
        auto self = plugin.lock();
        if (!self)
            return;
        // Change answers keep their callback so that the script hears every change, not just the
        // first.
        auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, std::move(values));
        result->setKeepCallback(true);
        self->toCallback(changeId, result);
    });
    picker->showWithData(args[0]);
    // Held weakly. Once the picker is released, updatePicker does nothing and a new showPicker may
    // open one.
    m_pickerView = picker;
}

void TGNativeUI::updatePicker(Method method)
{
    if (auto picker = m_pickerView.lock())
        picker->updateData(runtime::CallArguments(*method)[0]);
}

void TGNativeUI::showDateTimePicker(Ref<TMBUIDateTimePickerViewController> const& picker, Method const& method, CGRect anchor)
{
    runtime::CallArguments const args(*method);
    auto const key = args.string(0);
    auto const callbackId = args.array(1).string(0);
    // A pick is filed only when both the key and the callback id are strings. Otherwise the picker
    // still shows, but answerPick finds nothing and its answer is dropped.
    if (key && callbackId)
        m_pDatePickDic.push_back({ *key, *callbackId, picker });
    picker->setPickDelegate(Ref<NSObject>(this));
    picker->showFormRect(anchor, JSFrameContext());
}

void TGNativeUI::pickDate(Method method)
{
    // Defaults for the range, initial date and anchor come from today's local date and the page's
    // centre.
    auto const settings = ui::readDatePickOptions(pickOptions(*method), NSDate::date()->localComponents(),
        pickAnchorCentre(JSFrameContext()));
    auto picker = objc::make<TMBUIDateTimePickerViewController>();
    if (settings.title)
        picker->setTitle(*settings.title);
    picker->setMinimumDate(dateOf(settings.earliest));
    picker->setMaximumDate(dateOf(settings.latest));
    // Without an initial date the picker starts at the current moment.
    picker->setDate(settings.initial ? dateOf(*settings.initial) : NSDate::date());
    picker->setDatePickerMode(UIDatePickerModeDate);
    showDateTimePicker(picker, method, settings.anchor);
}

void TGNativeUI::pickTime(Method method)
{
    auto const settings = ui::readTimePickOptions(pickOptions(*method), pickAnchorCentre(JSFrameContext()));
    auto picker = objc::make<TMBUIDateTimePickerViewController>();
    if (settings.title)
        picker->setTitle(*settings.title);
    auto const initial = settings.initialTime
        ? QNJTDate::dateWithHour(settings.initialTime->hour, settings.initialTime->minute, 0)
        : nullptr;
    // 24-hour picks use the count-down mode; its duration is set only when an initial time was
    // given.
    if (settings.is24Hour) {
        picker->setDatePickerMode(UIDatePickerModeCountDownTimer);
        if (initial)
            picker->setCountDownDuration(settings.countDownDuration);
    } else {
        picker->setDatePickerMode(UIDatePickerModeTime);
    }
    if (initial)
        picker->setDate(initial);
    showDateTimePicker(picker, method, settings.anchor);
}

void TGNativeUI::answerPick(NSObject const* picker, std::function<void(std::string const& callbackId)> const& answer)
{
    // Matches by the picker's identity; an entry whose picker is gone locks to null and cannot
    // match a live picker.
    auto found = std::find_if(m_pDatePickDic.begin(), m_pDatePickDic.end(), [picker](PendingPick const& pick) {
        return pick.picker.lock().get() == picker;
    });
    if (found == m_pDatePickDic.end())
        return;
    auto const callbackId = found->callbackId;
    // Erased before answering so each pick answers once. Dead pickers' entries are pruned on the
    // same pass.
    m_pDatePickDic.erase(found);
    std::erase_if(m_pDatePickDic, [](PendingPick const& pick) { return !pick.picker.lock(); });
    answer(callbackId);
}

void TGNativeUI::didSelectDate(Ref<NSDate> date, Ref<NSObject> picker)
{
    // A null date answers nothing and leaves the pick filed.
    if (!date)
        return;
    answerPick(picker.get(), [&](std::string const& callbackId) { toSucessCallback(callbackId, answerText(*date)); });
}

void TGNativeUI::didCancleSelect(Ref<NSObject> picker)
{
    // A cancel answers through the error path with -2, not as a success.
    answerPick(picker.get(), [&](std::string const& callbackId) { toErrorCallback(callbackId, kPickCancelled); });
}
