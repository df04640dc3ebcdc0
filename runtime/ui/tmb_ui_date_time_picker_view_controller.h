#pragma once

// The runtime's date and time picker: a bottom sheet with a title and a wheel of dates, times
// or a count-down duration, between a minimum and a maximum date. The sheet, 260 points high on
// the dimmed screen, has a toolbar (Cancel, the title, OK) over the wheel, whose columns are the
// month, day and year (date mode; and the hour and minute with the time too), the hour and minute
// (time mode) or the hours and minutes of the duration (count-down mode); it shows the date, or the
// duration, and a turn of a column changes it (kept within the minimum and the maximum). The
// year column runs from the minimum's year to the maximum's. showFormRect:inView: presents
// it over the topmost controller of the view's window (the rectangle in that view is where a
// popover would point), which holds it while it is shown. It answers its pick delegate
// (held weakly) once: "didSelectDate:picker:" with the date chosen (in count-down mode, today's
// midnight plus the duration), or "didCancleSelect:" with itself, and then goes away.
//
// Test face: choose() stands for the person picking a date (kept within the minimum and the
// maximum) and confirming; confirm() confirms what the wheel shows; cancel() cancels.
// Threading: main thread only.

#include "platform/foundation/ns_date.h"
#include "platform/uikit/ui_picker_view.h"
#include "platform/uikit/ui_view_controller.h"

#include <cstdint>
#include <string>
#include <vector>

enum UIDatePickerMode : uikit::NSInteger {
    UIDatePickerModeTime = 0,
    UIDatePickerModeDate = 1,
    UIDatePickerModeDateAndTime = 2,
    UIDatePickerModeCountDownTimer = 3,
};

class TMBUIDateTimePickerViewController : public uikit::UIViewController {
    OBJC_CLASS(TMBUIDateTimePickerViewController, uikit::UIViewController)
public:
    using Date = Ref<foundation::NSDate>;

    static void defineMethods(objc::ClassBuilder<TMBUIDateTimePickerViewController>&);
    // TMBUIDateTimePickerViewControllerDelegate.
    static objc::Protocol* delegateProtocol();

    TMBUIDateTimePickerViewController() = default;

    Ref<NSObject> pickDelegate() const { return m_delegate.lock(); }
    void setPickDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    Date minimumDate() const { return m_minimum; }
    void setMinimumDate(Date date) { m_minimum = std::move(date); }
    Date maximumDate() const { return m_maximum; }
    void setMaximumDate(Date date) { m_maximum = std::move(date); }
    // Now unless set.
    Date date() const;
    void setDate(Date date) { m_date = std::move(date); }
    uikit::NSInteger datePickerMode() const { return m_mode; }
    void setDatePickerMode(uikit::NSInteger mode) { m_mode = mode; }
    uikit::NSTimeInterval countDownDuration() const { return m_countDown; }
    void setCountDownDuration(uikit::NSTimeInterval seconds) { m_countDown = seconds; }

    void loadView() override;
    // "showFormRect:inView:". Nothing is shown without a window to show it in.
    void showFormRect(CGRect rect, Ref<uikit::UIView> view);
    bool isShown() const { return m_shown; }
    CGRect shownRect() const { return m_rect; }
    Ref<uikit::UIView> shownInView() const { return m_inView.lock(); }

    // Test face. False when the sheet is not shown.
    bool choose(Date date);
    bool confirm();
    bool cancel();
    // Made with the view.
    Ref<uikit::UIPickerView> wheel() const { return m_wheel; }

    // The wheel's data source and delegate.
    uikit::NSInteger numberOfComponentsInPickerView(Ref<NSObject> wheel);
    uikit::NSInteger numberOfRowsInComponent(Ref<NSObject> wheel, uikit::NSInteger component);
    std::string titleForRow(Ref<NSObject> wheel, uikit::NSInteger row, uikit::NSInteger component);
    void didSelectRow(Ref<NSObject> wheel, uikit::NSInteger row, uikit::NSInteger component);

private:
    enum class Column { month, day, year, hour, minute, hours, minutes };
    std::vector<Column> columns() const;
    std::int64_t firstYear() const;
    // The row each column shows for the date or the duration.
    std::int64_t rowOf(Column column) const;
    void showOnWheel();
    Date withinRange(Date const& date) const;
    // The toolbar's Cancel and OK.
    void cancelTapped();
    void doneTapped();
    // Takes the sheet away; false when it was not shown.
    bool close();

    Weak<NSObject> m_delegate;
    Date m_minimum;
    Date m_maximum;
    Date m_date;
    uikit::NSInteger m_mode { UIDatePickerModeDateAndTime };
    uikit::NSTimeInterval m_countDown { 0 };
    bool m_shown { false };
    CGRect m_rect {};
    Weak<uikit::UIView> m_inView;
    Ref<uikit::UIPickerView> m_wheel;
};
