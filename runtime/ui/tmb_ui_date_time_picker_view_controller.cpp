#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/optional_send.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/ui/presenting_controller.h"

#include <algorithm>

using foundation::NSDate;

namespace {

constexpr CGFloat kSheetHeight = 260;

}

OBJC_DEFINE_CLASS(TMBUIDateTimePickerViewController)

void TMBUIDateTimePickerViewController::defineMethods(objc::ClassBuilder<TMBUIDateTimePickerViewController>& b)
{
    b.property("pickDelegate", &TMBUIDateTimePickerViewController::pickDelegate, &TMBUIDateTimePickerViewController::setPickDelegate);
    b.property("minimumDate", &TMBUIDateTimePickerViewController::minimumDate, &TMBUIDateTimePickerViewController::setMinimumDate);
    b.property("maximumDate", &TMBUIDateTimePickerViewController::maximumDate, &TMBUIDateTimePickerViewController::setMaximumDate);
    b.property("date", &TMBUIDateTimePickerViewController::date, &TMBUIDateTimePickerViewController::setDate);
    b.property("datePickerMode", &TMBUIDateTimePickerViewController::datePickerMode, &TMBUIDateTimePickerViewController::setDatePickerMode);
    b.property("countDownDuration", &TMBUIDateTimePickerViewController::countDownDuration,
        &TMBUIDateTimePickerViewController::setCountDownDuration);
    b.method("showFormRect:inView:", &TMBUIDateTimePickerViewController::showFormRect);
}

objc::Protocol* TMBUIDateTimePickerViewController::delegateProtocol()
{
    static objc::Protocol* const protocol = objc::Protocol::create("TMBUIDateTimePickerViewControllerDelegate", {
        { "didSelectDate:picker:", "v32@0:8@16@24", true, true },
        { "didCancleSelect:", "v24@0:8@16", true, true },
    });
    return protocol;
}

TMBUIDateTimePickerViewController::Date TMBUIDateTimePickerViewController::date() const
{
    return m_date ? m_date : NSDate::date();
}

void TMBUIDateTimePickerViewController::loadView()
{
    CGRect const screen = uikit::UIScreen::mainScreen()->bounds();
    auto cover = objc::make<uikit::UIView>(screen);
    auto sheet = objc::make<uikit::UIView>(CGRect { { 0, screen.size.height - kSheetHeight }, { screen.size.width, kSheetHeight } });
    sheet->setBackgroundColor(uikit::UIColor::systemBackgroundColor());
    cover->addSubview(sheet);
    setView(cover);
}

void TMBUIDateTimePickerViewController::showFormRect(CGRect rect, Ref<uikit::UIView> view)
{
    if (m_shown)
        return;
    auto window = view ? view->window() : nullptr;
    auto presenter = window ? window->topmostViewController() : runtime::topPresentingController();
    if (!presenter) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", "TMBUIDateTimePickerViewController: no window to show in");
        return;
    }
    m_rect = rect;
    m_inView = view;
    m_shown = true;
    setModalPresentationStyle(uikit::UIModalPresentationOverFullScreen);
    presenter->presentViewControllerAnimatedCompletion(Ref<uikit::UIViewController>(this), true, nullptr);
}

bool TMBUIDateTimePickerViewController::choose(Date date)
{
    if (!m_shown || !date)
        return false;
    double seconds = date->timeIntervalSince1970();
    if (m_minimum)
        seconds = std::max(seconds, m_minimum->timeIntervalSince1970());
    if (m_maximum)
        seconds = std::min(seconds, m_maximum->timeIntervalSince1970());
    m_date = NSDate::dateWithTimeIntervalSince1970(seconds);
    return confirm();
}

bool TMBUIDateTimePickerViewController::confirm()
{
    Ref<TMBUIDateTimePickerViewController> keep(this);
    if (!close())
        return false;
    Date chosen = date();
    if (m_mode == UIDatePickerModeCountDownTimer) {
        auto const today = NSDate::date()->localComponents();
        chosen = NSDate::dateWithLocalComponents({ today.year, today.month, today.day, 0, 0, static_cast<std::int64_t>(m_countDown) });
    }
    objc::sendIfResponds(m_delegate.lock().get(), "didSelectDate:picker:", chosen, Ref<NSObject>(this));
    return true;
}

bool TMBUIDateTimePickerViewController::cancel()
{
    Ref<TMBUIDateTimePickerViewController> keep(this);
    if (!close())
        return false;
    objc::sendIfResponds(m_delegate.lock().get(), "didCancleSelect:", Ref<NSObject>(this));
    return true;
}

bool TMBUIDateTimePickerViewController::close()
{
    if (!m_shown)
        return false;
    m_shown = false;
    dismissViewControllerAnimatedCompletion(true, nullptr);
    return true;
}
