/*
 * Tests the runtime's dialogs on the UI fixture's key window: the alert manager, the edge alert
 * and the date/time picker. Each dialog answers its callback or delegate once and refuses taps
 * before it is presented. The picker clamps its answer to the minimum and maximum dates. A
 * countdown answers today's midnight plus its duration. The time zone is pinned so that the local
 * components the delegate log prints do not depend on the machine.
 */
#include "platform/uikit/shared_state.h"
#include "platform/uikit/ui_alert_controller.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/ui/qn_core_alert_manager.h"
#include "runtime/ui/qn_jt_date.h"
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"
#include "tests/runtime/ui/ui_fixture.h"
#include "tests/support/fixed_time_zone.h"

#include <gtest/gtest.h>

namespace runtimeuitest {
namespace {

using Calls = std::vector<std::string>;
using foundation::NSDate;

class RuntimeDialogs : public RuntimeUIFixture {
protected:
    // Pins the local time zone for the whole test, so dates built from local components and the
    // text UIDelegateLog prints stay the same on any machine.
    testsupport::FixedTimeZone zone { "JST-9" };
};

TEST_F(RuntimeDialogs, TheAlertManagerAnswersTheTappedButtonsPositionOnce)
{
    std::vector<uikit::NSUInteger> taps;
    auto alert = QNCoreAlertManager::sharedManager()->showAlertWithTitle("T", std::nullopt, { "OK", "Cancel" },
        [&](uikit::NSUInteger index) { taps.push_back(index); });
    // The manager returns null when there is no key window, as the end of this test shows.
    ASSERT_TRUE(alert);
    loop.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(alert->message(), "");
    // The first tap is accepted and reaches the callback with index 1; the second is refused, so
    // taps holds only one entry.
    EXPECT_TRUE(alert->tapAction(1));
    EXPECT_FALSE(alert->tapAction(0));
    loop.runUntilIdle();
    EXPECT_EQ(taps, (std::vector<uikit::NSUInteger> { 1 }));

    // Hiding the window and resetting shared UIKit state leaves no key window, so the manager has
    // nothing to present on.
    window->setHidden(true);
    uikit::resetUIKitSharedState();
    EXPECT_FALSE(QNCoreAlertManager::sharedManager()->showAlertWithTitle("T", "M", { "OK" }, nullptr)) << "no key window";
}

TEST_F(RuntimeDialogs, TheEdgeAlertTellsItsDelegateAndStaysUntilDismissed)
{
    auto alert = objc::make<H5CoreAlertViewController>()->initWithTitle("T", "M", { "Yes", "No" }, H5CoreAlertVerticalAlignBottom);
    alert->setDelegate(delegate);
    // A tap before presentation is refused and reaches no delegate.
    EXPECT_FALSE(alert->tapButtonAtIndex(0)) << "not presented";
    root->presentViewControllerAnimatedCompletion(alert, false, nullptr);
    loop.runUntilIdle();
    EXPECT_TRUE(alert->tapButtonAtIndex(1));
    // A later tap on index 2, past the two buttons, is refused, so the delegate hears only
    // "clicked 1".
    EXPECT_FALSE(alert->tapButtonAtIndex(2));
    EXPECT_EQ(delegate->calls, (Calls { "clicked 1" }));
    // Unlike the picker, the edge alert stays presented after a tap until something dismisses it.
    EXPECT_EQ(root->presentedViewController(), alert);
    // Bottom alignment puts the panel's top at 844 - 16 - 3 * 44 = 696 on the 844-point-high
    // screen.
    EXPECT_EQ(alert->view()->subviews()[0]->frame().origin.y, 844 - 16 - 3 * 44) << "against the bottom edge";
}

TEST_F(RuntimeDialogs, ThePickerAnswersOnceWithTheDateChosenWithinItsRange)
{
    auto picker = objc::make<TMBUIDateTimePickerViewController>();
    picker->setPickDelegate(delegate);
    picker->setDatePickerMode(UIDatePickerModeDate);
    picker->setMinimumDate(QNJTDate::dateWithYear(2024, 1, 1));
    picker->setMaximumDate(QNJTDate::dateWithYear(2024, 12, 31));
    // confirm() answers false while the picker is not shown.
    EXPECT_FALSE(picker->confirm()) << "not shown";
    picker->showFormRect({ { 10, 20 }, { 1, 1 } }, root->view());
    loop.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), picker);
    EXPECT_EQ(picker->shownRect(), (CGRect { { 10, 20 }, { 1, 1 } }));

    // 2030-06-01 is past the maximum of 2024-12-31, so the answer is clamped to the maximum, as
    // the delegate line shows.
    EXPECT_TRUE(picker->choose(QNJTDate::dateWithYear(2030, 6, 1)));
    // The picker has already answered, so cancel is refused and no "cancel" line follows.
    EXPECT_FALSE(picker->cancel());
    loop.runUntilIdle();
    EXPECT_EQ(delegate->calls, (Calls { "date 2024/12/31 00:00:00" }));
    EXPECT_EQ(delegate->senders[0], picker);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(RuntimeDialogs, ACountDownAnswersTodayPlusItsDurationAndCancelAnswersCancel)
{
    // Fixes "now" at 2024-03-05 14:07:00 local, so the countdown's answer is predictable.
    NSDate::setNowForTesting(NSDate::dateWithLocalComponents({ 2024, 3, 5, 14, 7, 0 })->timeIntervalSince1970());
    auto countDown = objc::make<TMBUIDateTimePickerViewController>();
    countDown->setPickDelegate(delegate);
    countDown->setDatePickerMode(UIDatePickerModeCountDownTimer);
    // 30600 s is 8 h 30 min. The answer is today's midnight plus that, 08:30, not now plus it,
    // which would be 22:37.
    countDown->setCountDownDuration(30600);
    countDown->showFormRect({}, root->view());
    countDown->confirm();
    loop.runUntilIdle();

    auto cancelled = objc::make<TMBUIDateTimePickerViewController>();
    cancelled->setPickDelegate(delegate);
    cancelled->showFormRect({}, root->view());
    // The expectation follows without running the loop, so cancel reaches the delegate within the
    // call.
    cancelled->cancel();
    EXPECT_EQ(delegate->calls, (Calls { "date 2024/03/05 08:30:00", "cancel" }));
    // dateWithHour builds today's date from the fixed now at the given time, matching the
    // countdown's answer.
    EXPECT_EQ(QNJTDate::dateWithHour(8, 30, 0)->localComponents(), (foundation::NSDateComponents { 2024, 3, 5, 8, 30, 0 }));
}

TEST_F(RuntimeDialogs, ItsWheelShowsTheDateInColumnsAndATurnChangesTheAnswerWithinTheRange)
{
    auto picker = objc::make<TMBUIDateTimePickerViewController>();
    picker->setPickDelegate(delegate);
    picker->setTitle("Due date");
    picker->setDatePickerMode(UIDatePickerModeDate);
    picker->setMinimumDate(QNJTDate::dateWithYear(2020, 1, 1));
    picker->setMaximumDate(QNJTDate::dateWithYear(2024, 3, 20));
    picker->setDate(QNJTDate::dateWithYear(2024, 1, 31));
    picker->showFormRect({}, root->view());
    loop.runUntilIdle();
    auto wheel = picker->wheel();
    ASSERT_TRUE(wheel);
    auto shown = [&] {
        std::string text;
        for (uikit::NSInteger c = 0; c < wheel->numberOfComponents(); ++c)
            text += (c ? " " : "") + picker->titleForRow(wheel, wheel->selectedRowInComponent(c), c);
        return text;
    };
    EXPECT_EQ(shown(), "January 31 2024");
    // Years 2020 to 2024 inclusive give 5 rows in column 2.
    EXPECT_EQ(wheel->numberOfRowsInComponent(2), 5) << "2020 to 2024";

    // spin(row, component): row 1 of the month column is February. February 2024 has 29 days, so
    // the 31st carries two days on to March 2.
    EXPECT_TRUE(wheel->spin(1, 0)) << "to February";
    EXPECT_EQ(shown(), "March 2 2024") << "the 31st carried past February's end";
    // From March 2 2020, June gives June 2 2020. Row 4 is 2024, and June 2 2024 is past the March
    // 20 maximum, so it is clamped to the maximum.
    EXPECT_TRUE(wheel->spin(0, 2)) << "to 2020";
    EXPECT_TRUE(wheel->spin(5, 0)) << "to June";
    EXPECT_TRUE(wheel->spin(4, 2)) << "to 2024, past the maximum";
    EXPECT_EQ(shown(), "March 20 2024");
    EXPECT_TRUE(picker->confirm());
    EXPECT_EQ(delegate->calls, (Calls { "date 2024/03/20 00:00:00" }));
}

TEST_F(RuntimeDialogs, ACountDownsWheelTurnsItsDuration)
{
    auto countDown = objc::make<TMBUIDateTimePickerViewController>();
    countDown->setDatePickerMode(UIDatePickerModeCountDownTimer);
    countDown->setCountDownDuration(30600);
    countDown->showFormRect({}, root->view());
    auto wheel = countDown->wheel();
    ASSERT_TRUE(wheel);
    // 30600 s splits into 8 in the hours column and 30 in the minutes column.
    EXPECT_EQ(countDown->titleForRow(wheel, wheel->selectedRowInComponent(0), 0), "8 hours");
    EXPECT_EQ(countDown->titleForRow(wheel, wheel->selectedRowInComponent(1), 1), "30 min");
    // Row 45 of the minutes column keeps the 8 hours, so the duration becomes 8 * 3600 + 45 * 60 =
    // 31500 s.
    EXPECT_TRUE(wheel->spin(45, 1));
    EXPECT_EQ(countDown->countDownDuration(), 8 * 3600 + 45 * 60);
}

}
}
