/*
 * Presents a bottom-sheet wheel for a date, a time or a count-down duration. The mode decides the
 * columns. rowOf maps the shown date or duration to rows; didSelectRow maps a turned row back into
 * m_date or m_countDown and redraws the whole wheel. showFormRect presents the controller and sets
 * m_shown. confirm and cancel each call close, which clears m_shown, so the delegate hears once
 * per showing.
 */
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/optional_send.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/ui/cancel_ok_toolbar.h"
#include "runtime/ui/presenting_controller.h"

#include <algorithm>
#include <array>
#include <cstdio>

using foundation::NSDate;

namespace {

// Sheet height in points; the toolbar takes its own height from it and the wheel gets the rest.
constexpr CGFloat kSheetHeight = 260;
constexpr CGFloat kTitleSize = 17;
// The last year offered when no maximum date is set.
constexpr std::int64_t kLastYear = 9999;

// Month titles, indexed by row 0 to 11.
constexpr std::array<char const*, 12> kMonths { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };

// Pads to two digits, so 5 becomes "05"; 24 bytes hold any 64-bit value.
std::string twoDigits(std::int64_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(n));
    return text;
}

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
    b.method("cancelTapped", &TMBUIDateTimePickerViewController::cancelTapped);
    b.method("doneTapped", &TMBUIDateTimePickerViewController::doneTapped);
    b.method("numberOfComponentsInPickerView:", &TMBUIDateTimePickerViewController::numberOfComponentsInPickerView);
    b.method("pickerView:numberOfRowsInComponent:", &TMBUIDateTimePickerViewController::numberOfRowsInComponent);
    b.method("pickerView:titleForRow:forComponent:", &TMBUIDateTimePickerViewController::titleForRow);
    b.method("pickerView:didSelectRow:inComponent:", &TMBUIDateTimePickerViewController::didSelectRow);
}

objc::Protocol* TMBUIDateTimePickerViewController::delegateProtocol()
{
    static objc::Protocol* const protocol = objc::Protocol::create("TMBUIDateTimePickerViewControllerDelegate", {
        { "didSelectDate:picker:", "v32@0:8@16@24", true, true },
        { "didCancleSelect:", "v24@0:8@16", true, true },
    });
    return protocol;
}

// Without a set date this answers the current time, which is read afresh on each call.
TMBUIDateTimePickerViewController::Date TMBUIDateTimePickerViewController::date() const
{
    return m_date ? m_date : NSDate::date();
}

// The view is a full-screen cover dimmed to 20% black, with the sheet pinned to its bottom. The
// heading label lies over the whole toolbar and shows the controller's title.
void TMBUIDateTimePickerViewController::loadView()
{
    CGRect const screen = uikit::UIScreen::mainScreen()->bounds();
    CGFloat const width = screen.size.width;
    auto cover = objc::make<uikit::UIView>(screen);
    cover->setBackgroundColor(uikit::UIColor::colorWithWhite(0, 0.2));
    auto sheet = objc::make<uikit::UIView>(CGRect { { 0, screen.size.height - kSheetHeight }, { width, kSheetHeight } });
    sheet->setBackgroundColor(uikit::UIColor::systemBackgroundColor());
    sheet->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleTopMargin);

    // The controller is the toolbar's target and also the wheel's data source and delegate.
    Ref<NSObject> const self(this);
    auto toolbar = runtime::makeCancelOkToolbar(width, self, "cancelTapped", "doneTapped", uikit::UIBarButtonItemStyleDone);
    toolbar->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth);
    auto heading = objc::make<uikit::UILabel>(toolbar->bounds());
    heading->setText(title());
    heading->setFont(uikit::UIFont::boldSystemFontOfSize(kTitleSize));
    heading->setTextColor(uikit::UIColor::labelColor());
    heading->setTextAlignment(uikit::NSTextAlignmentCenter);
    heading->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth);
    toolbar->addSubview(heading);

    CGFloat const barHeight = runtime::kCancelOkToolbarHeight;
    // The wheel sits under the toolbar and fills the rest of the sheet.
    m_wheel = objc::make<uikit::UIPickerView>(CGRect { { 0, barHeight }, { width, kSheetHeight - barHeight } });
    m_wheel->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth);
    m_wheel->setDataSource(self);
    m_wheel->setDelegate(self);
    sheet->addSubview(toolbar);
    sheet->addSubview(m_wheel);
    cover->addSubview(sheet);
    setView(cover);
    // Runs last, because the wheel must exist before rows can be selected.
    showOnWheel();
}

// Any mode other than the three named ones, date-and-time included, shows all five date and time
// columns.
std::vector<TMBUIDateTimePickerViewController::Column> TMBUIDateTimePickerViewController::columns() const
{
    switch (m_mode) {
    case UIDatePickerModeTime:
        return { Column::hour, Column::minute };
    case UIDatePickerModeDate:
        return { Column::month, Column::day, Column::year };
    case UIDatePickerModeCountDownTimer:
        return { Column::hours, Column::minutes };
    default:
        return { Column::month, Column::day, Column::year, Column::hour, Column::minute };
    }
}

// Years count from 1 when no minimum is set.
std::int64_t TMBUIDateTimePickerViewController::firstYear() const { return m_minimum ? m_minimum->localComponents().year : 1; }

// Duration rows use whole minutes, so a 5430-second count-down (90 minutes) gives hours row 1 and
// minutes row 30. Year rows are offsets from firstYear: 2024 with no minimum is row 2023.
std::int64_t TMBUIDateTimePickerViewController::rowOf(Column column) const
{
    auto const shown = date()->localComponents();
    auto const minutes = static_cast<std::int64_t>(m_countDown / 60);
    switch (column) {
    case Column::month:
        return shown.month - 1;
    case Column::day:
        return shown.day - 1;
    case Column::year:
        return shown.year - firstYear();
    case Column::hour:
        return shown.hour;
    case Column::minute:
        return shown.minute;
    case Column::hours:
        return minutes / 60;
    case Column::minutes:
        return minutes % 60;
    }
    return 0;
}

void TMBUIDateTimePickerViewController::showOnWheel()
{
    // Does nothing until loadView has made the wheel.
    if (!m_wheel)
        return;
    // Reloads first, because a change of mode or range can change how many columns and rows there
    // are.
    m_wheel->reloadAllComponents();
    auto const shown = columns();
    for (std::size_t i = 0; i < shown.size(); ++i)
        m_wheel->selectRow(static_cast<uikit::NSInteger>(rowOf(shown[i])), static_cast<uikit::NSInteger>(i), false);
}

uikit::NSInteger TMBUIDateTimePickerViewController::numberOfComponentsInPickerView(Ref<NSObject>)
{
    return static_cast<uikit::NSInteger>(columns().size());
}

// Days always have 31 rows, whatever the month. Out-of-range components have none.
uikit::NSInteger TMBUIDateTimePickerViewController::numberOfRowsInComponent(Ref<NSObject>, uikit::NSInteger component)
{
    auto const shown = columns();
    if (component < 0 || static_cast<std::size_t>(component) >= shown.size())
        return 0;
    switch (shown[static_cast<std::size_t>(component)]) {
    case Column::month:
        return 12;
    case Column::day:
        return 31;
    case Column::year:
        // From firstYear to the maximum's year, or to 9999, with at least one row: a 2000 minimum
        // and a 2030 maximum give 31 rows, and a maximum before the minimum gives 1.
        return std::max<std::int64_t>(1, (m_maximum ? m_maximum->localComponents().year : kLastYear) - firstYear() + 1);
    case Column::hour:
    case Column::hours:
        return 24;
    case Column::minute:
    case Column::minutes:
        return 60;
    }
    return 0;
}

std::string TMBUIDateTimePickerViewController::titleForRow(Ref<NSObject>, uikit::NSInteger row, uikit::NSInteger component)
{
    auto const shown = columns();
    if (component < 0 || static_cast<std::size_t>(component) >= shown.size() || row < 0)
        return {};
    switch (shown[static_cast<std::size_t>(component)]) {
    case Column::month:
        // Rows past December get an empty title.
        return row < 12 ? kMonths[static_cast<std::size_t>(row)] : "";
    case Column::day:
        return std::to_string(row + 1);
    case Column::year:
        return std::to_string(firstYear() + row);
    case Column::hour:
    case Column::minute:
        return twoDigits(row);
    case Column::hours:
        // Row 1 reads "1 hour", and every other row reads "hours".
        return std::to_string(row) + (row == 1 ? " hour" : " hours");
    case Column::minutes:
        return std::to_string(row) + " min";
    }
    return {};
}

void TMBUIDateTimePickerViewController::didSelectRow(Ref<NSObject>, uikit::NSInteger row, uikit::NSInteger component)
{
    auto const shown = columns();
    if (component < 0 || static_cast<std::size_t>(component) >= shown.size())
        return;
    Column const column = shown[static_cast<std::size_t>(component)];
    // The turned column replaces its part and the other part is kept. Hours row 2 with 30 minutes
    // stored gives (2 * 60 + 30) * 60 = 9000 seconds. Seconds below a whole minute are dropped.
    if (column == Column::hours || column == Column::minutes) {
        auto const minutes = static_cast<std::int64_t>(m_countDown / 60);
        auto const hours = column == Column::hours ? row : minutes / 60;
        auto const rest = column == Column::minutes ? row : minutes % 60;
        m_countDown = static_cast<uikit::NSTimeInterval>((hours * 60 + rest) * 60);
        return;
    }
    // Starts from the shown date, which is now when none is set, and replaces only the turned
    // part.
    auto parts = date()->localComponents();
    switch (column) {
    case Column::month:
        parts.month = row + 1;
        break;
    case Column::day:
        parts.day = row + 1;
        break;
    case Column::year:
        parts.year = firstYear() + row;
        break;
    case Column::hour:
        parts.hour = row;
        break;
    default:
        parts.minute = row;
        break;
    }
    m_date = withinRange(NSDate::dateWithLocalComponents(parts));
    // A day past the month's end, or a date outside the range, moves the other columns too.
    showOnWheel();
}

// A second call while shown is ignored. The view's window's topmost controller is used, or the
// runtime's top presenting controller when there is no window. With neither, it logs and nothing
// changes.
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
    // Over-full-screen keeps the presenter visible under the dimmed cover.
    setModalPresentationStyle(uikit::UIModalPresentationOverFullScreen);
    presenter->presentViewControllerAnimatedCompletion(Ref<uikit::UIViewController>(this), true, nullptr);
}

// Clamps to the minimum first and then to the maximum, so if the maximum is earlier than the
// minimum, the maximum wins.
TMBUIDateTimePickerViewController::Date TMBUIDateTimePickerViewController::withinRange(Date const& date) const
{
    double seconds = date->timeIntervalSince1970();
    if (m_minimum)
        seconds = std::max(seconds, m_minimum->timeIntervalSince1970());
    if (m_maximum)
        seconds = std::min(seconds, m_maximum->timeIntervalSince1970());
    return NSDate::dateWithTimeIntervalSince1970(seconds);
}

void TMBUIDateTimePickerViewController::cancelTapped() { cancel(); }

void TMBUIDateTimePickerViewController::doneTapped() { confirm(); }

// A null date or a hidden sheet leaves m_date untouched.
bool TMBUIDateTimePickerViewController::choose(Date date)
{
    if (!m_shown || !date)
        return false;
    m_date = withinRange(date);
    return confirm();
}

bool TMBUIDateTimePickerViewController::confirm()
{
    // Holds the controller while it is dismissed and while the delegate runs.
    Ref<TMBUIDateTimePickerViewController> keep(this);
    // close clears m_shown first, so a repeated confirm or cancel answers false and the delegate
    // is not told twice.
    if (!close())
        return false;
    Date chosen = date();
    // The duration goes into the seconds part of today's local midnight and is carried by the
    // calendar: 9000 seconds gives 02:30 today.
    if (m_mode == UIDatePickerModeCountDownTimer) {
        auto const today = NSDate::date()->localComponents();
        chosen = NSDate::dateWithLocalComponents({ today.year, today.month, today.day, 0, 0, static_cast<std::int64_t>(m_countDown) });
    }
    // The delegate is told only if it still exists and answers the selector.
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

// m_shown is cleared before dismissing, so a later call returns false even while the dismissal is
// still animating.
bool TMBUIDateTimePickerViewController::close()
{
    if (!m_shown)
        return false;
    m_shown = false;
    dismissViewControllerAnimatedCompletion(true, nullptr);
    return true;
}
