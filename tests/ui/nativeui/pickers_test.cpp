/*
 * Tests the nativeUI value picker and the date and time pickers. ValuePicker shows a
 * QNTGPickerView through showPicker with the callback ids "cancel", "ok" and "change", waits out
 * its slide, and then reads its wheels, taps its toolbar items or cover, and checks the answers.
 * DatePicks fixes the clock, calls pickDate or pickTime, and checks the resulting
 * TMBUIDateTimePickerViewController's mode, range, initial date and anchor rect, along with the
 * date text or cancel code each callback gets.
 */
#include "platform/uikit/ui_accessibility.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/ui/tmb_ui_date_time_picker_view_controller.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeui/native_ui_fixture.h"
#include "ui/nativeui/date_pick_options.h"
#include "ui/nativeui/qn_tg_picker_view.h"

#include <gtest/gtest.h>

namespace nativeuitest {
namespace {

using foundation::NSDate;
using foundation::NSDateComponents;

// Two columns of different lengths, so row indices can be checked per column.
Value twoColumns() { return Value::array({ Value::array({ "a", "b" }), Value::array({ "x", "y", "z" }) }); }

class ValuePicker : public NativeUIFixture {
protected:
    Ref<QNTGPickerView> show(Value data)
    {
        // The arguments are data, then the callback ids for cancel, OK and each wheel change.
        call("showPicker", Value::array({ std::move(data), "cancel", "ok", "change" }));
        auto picker = plugin()->valuePicker();
        EXPECT_TRUE(picker);
        return picker;
    }

    // Shows, lets the slide end, and answers the picker.
    Ref<QNTGPickerView> shown(Value data)
    {
        auto picker = show(std::move(data));
        // Waiting out the full slide-in lets the following taps take effect; taps made while the
        // picker slides are ignored.
        loop.advance(QNTGPickerView::kAnimationSeconds);
        return picker;
    }

    static std::string row(QNTGPickerView& picker, uikit::NSInteger column)
    {
        auto wheel = picker.picker();
        // Reads the label in the selected row of the column; any other kind of row view reads as
        // "(none)".
        auto label = objc::ref_cast<uikit::UILabel>(wheel->viewForRow(wheel->selectedRowInComponent(column), column));
        return label ? label->text() : "(none)";
    }

    // In the toolbar, index 1 is "Cancel" and index 3 is "OK".
    uikit::UIBarButtonItem& item(QNTGPickerView& picker, std::size_t index) { return *picker.toolbar()->items()[index]; }
};

TEST_F(ValuePicker, TheDataSetsTheColumnsAndTheSelectedRows)
{
    struct Case {
        char const* name;
        Value data;
        std::size_t columns;
        std::vector<std::string> rows;
        // values is what both dataValue and the OK answer must hold.
        Value::Array values;
    } const cases[] = {
        { "two columns, one value", Value::dictionary({ { "range", twoColumns() }, { "value", Value::array({ 1 }) } }), 2, { "b", "x" }, { 1, 0 } },
        { "out of range and negative", Value::dictionary({ { "range", twoColumns() }, { "value", Value::array({ 5, -1 }) } }), 2, { "a", "x" }, { 5, -1 } },
        { "a column that is not an array", Value::dictionary({ { "range", Value::array({ Value::array({ "a" }), "b" }) } }), 0, {}, {} },
        { "numbers shown as text", Value::dictionary({ { "range", Value::array({ Value::array({ 1, 2.5 }) }) }, { "value", Value::array({ "1" }) } }), 1,
            { "2.5" }, { "1" } },
    };
    for (auto const& c : cases) {
        auto picker = shown(c.data);
        ASSERT_TRUE(picker) << c.name;
        EXPECT_EQ(picker->picker()->numberOfComponents(), static_cast<uikit::NSInteger>(c.columns)) << c.name;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(row(*picker, static_cast<uikit::NSInteger>(i)), c.rows[i]) << c.name;
        EXPECT_EQ(Value(picker->dataValue()), Value(c.values)) << c.name;
        // Tapping OK and waiting out the slide hides the picker and answers its current values.
        item(*picker, 3).tap();
        loop.advance(QNTGPickerView::kAnimationSeconds);
        EXPECT_EQ(messages("ok").back(), Value(c.values)) << c.name;
        EXPECT_FALSE(picker->superview());
        // The test's own reference is dropped first, so the check sees only what the plugin keeps.
        picker = nullptr;
        EXPECT_FALSE(plugin()->valuePicker()) << c.name << ": gone once hidden";
    }
}

TEST_F(ValuePicker, TurningTheWheelAnswersEveryChangeAndKeepsTheCallback)
{
    auto picker = shown(Value::dictionary({ { "range", twoColumns() }, { "value", Value::array({ 1 }) } }));
    // spin(row, column): the start [1] becomes [1, 0], spin(2, 1) makes it [1, 2], and spin(0, 0)
    // then makes it [0, 2]. Each spin answers "change" once.
    picker->picker()->spin(2, 1);
    picker->picker()->spin(0, 0);
    auto changes = answers("change");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].message(), Value::array({ 1, 2 }));
    EXPECT_EQ(changes[1].message(), Value::array({ 0, 2 }));
    // keepCallback keeps "change" alive for later spins.
    EXPECT_TRUE(changes[0].keepCallback());

    // Only "value" is sent, so the columns stay; row 1 of the second column is "y".
    call("updatePicker", Value::array({ Value::dictionary({ { "value", Value::array({ 1, 1 }) } }) }));
    EXPECT_EQ(picker->picker()->numberOfComponents(), 2) << "only the value: the columns stay";
    EXPECT_EQ(row(*picker, 1), "y");
}

TEST_F(ValuePicker, CancelAndATapOnTheCoverAnswerZeroAsASuccess)
{
    // Both the Cancel item and a tap on the cover are tried, each on a fresh recorder.
    for (bool onCover : { false, true }) {
        app().recorder().clear();
        auto picker = shown(Value::dictionary({ { "range", twoColumns() } }));
        if (onCover)
            picker->tapCover();
        else
            item(*picker, 1).tap();
        loop.advance(QNTGPickerView::kAnimationSeconds);
        auto got = answers("cancel");
        ASSERT_EQ(got.size(), 1u) << onCover;
        // A cancel answers status 1 with message 0 and leaves "ok" untouched.
        EXPECT_EQ(got[0].status(), 1);
        EXPECT_EQ(got[0].message(), Value(0));
        EXPECT_TRUE(answers("ok").empty());
    }
}

TEST_F(ValuePicker, OnePickerAtATimeAndNoTapsWhileItSlides)
{
    auto picker = show(Value::dictionary({ { "range", twoColumns() } }));
    // This tap falls during the slide-in and is ignored.
    item(*picker, 3).tap();
    EXPECT_TRUE(answers("ok").empty()) << "sliding in";
    // A second showPicker while one picker exists is ignored, so the plugin keeps the same picker.
    call("showPicker", Value::array({ Value::dictionary({ { "range", Value::array({}) } }), "c2", "o2", "x2" }));
    EXPECT_EQ(plugin()->valuePicker(), picker);
    loop.advance(QNTGPickerView::kAnimationSeconds);

    item(*picker, 3).tap();
    // 0.2 s into the slide-out, another showPicker and another OK tap are both ignored.
    loop.advance(0.2);
    call("showPicker", Value::array({ Value::dictionary({ { "range", Value::array({}) } }), "c2", "o2", "x2" }));
    EXPECT_EQ(plugin()->valuePicker(), picker) << "still sliding out";
    item(*picker, 3).tap();
    loop.advance(0.2);
    // Only the one OK tap made after the slide-in counts.
    EXPECT_EQ(answers("ok").size(), 1u);
    picker = nullptr;
    EXPECT_FALSE(plugin()->valuePicker());
}

TEST_F(ValuePicker, TheSheetRestsOnTheBottomEdgeAboveTheHomeIndicator)
{
    // A 34-point bottom safe-area inset is set before showing.
    window->setSafeAreaInsets({ 0, 0, 34, 0 });
    uikit::ViewAnimationTrace::reset();
    auto picker = show(Value::dictionary({ { "range", twoColumns() } }));
    EXPECT_EQ(picker->superview(), window);
    EXPECT_EQ(picker->frame(), uikit::UIScreen::mainScreen()->bounds());
    EXPECT_EQ(picker->backgroundColor()->rgba8(), 0x00000066u);
    // The sheet is the 44-point toolbar plus the 250-point wheel, 294 in all, with its bottom on
    // the 844-point screen edge.
    EXPECT_EQ(picker->pickerView()->frame(), (CGRect { { 0, 844 - 294 }, { 390, 294 } }));
    EXPECT_EQ(picker->picker()->frame(), (CGRect { { 0, 44 }, { 390, 250 } }));
    auto const& items = picker->toolbar()->items();
    // Item 0 is a 20-point spacer, item 1 "Cancel", item 2 a flexible space and item 3 "OK"; the
    // fifth item is not checked.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]->width(), 20);
    EXPECT_EQ(items[1]->title(), "Cancel");
    EXPECT_EQ(items[2]->systemItem(), uikit::UIBarButtonSystemItemFlexibleSpace);
    EXPECT_EQ(items[3]->title(), "OK");
    auto const slides = uikit::ViewAnimationTrace::alphaAnimationsOf(picker.get());
    ASSERT_EQ(slides.size(), 1u);
    // One alpha animation, lasting 0.35 s.
    EXPECT_EQ(slides[0].duration, 0.35);
    ASSERT_FALSE(uikit::accessibilityPosts().empty());
    // The last accessibility post points at the wheel.
    EXPECT_EQ(uikit::accessibilityPosts().back().argument.lock(), picker->picker());
    EXPECT_EQ(picker->picker()->backgroundColor()->resolvedColorWithUserInterfaceStyle(uikit::UIUserInterfaceStyleDark)->rgba8(), 0x000000E6u);
}

class DatePicks : public NativeUIFixture {
protected:
    // Fixes now at the moment matching the test's today components, read in the fixture's fixed
    // zone, so default dates are known.
    DatePicks() { NSDate::setNowForTesting(NSDate::dateWithLocalComponents({ 2024, 3, 31, 9, 15, 0 })->timeIntervalSince1970()); }

    Ref<TMBUIDateTimePickerViewController> pick(std::string const& action, Value key, Value callbackId, Value options = {})
    {
        // The arguments are a key, then the callback id and options.
        call(action, Value::array({ std::move(key), Value::array({ std::move(callbackId), std::move(options) }) }));
        return presented<TMBUIDateTimePickerViewController>();
    }
};

TEST_F(DatePicks, DateOptionsBecomeThePickersSettings)
{
    using Parts = NSDateComponents;
    Parts const today { 2024, 3, 31, 9, 15, 0 };
    struct Case {
        char const* name;
        Value options;
        Parts earliest;
        Parts latest;
        Parts initial;
    } const cases[] = {
        { "defaults", Value::dictionary({}), { 1900, 1, 1 }, { 9999, 12, 31 }, today },
        { "months count from 0", Value::dictionary({ { "startMonth", 0 }, { "endMonth", 11 }, { "startYear", 2000 }, { "endYear", 2030 } }),
            { 2000, 1, 1 }, { 2030, 12, 31 }, today },
        { "a set date", Value::dictionary({ { "setYear", 2024 }, { "setMonth", 2 }, { "setDay", 5 } }), { 1900, 1, 1 }, { 9999, 12, 31 },
            { 2024, 3, 5 } },
        { "setMonth 0 alone: this year, today's day", Value::dictionary({ { "setMonth", 0 } }), { 1900, 1, 1 }, { 9999, 12, 31 }, { 2024, 1, 31 } },
        { "a short month keeps the day inside it", Value::dictionary({ { "setMonth", 1 } }), { 1900, 1, 1 }, { 9999, 12, 31 }, { 2024, 2, 29 } },
        { "strings are no numbers", Value::dictionary({ { "startYear", "2000" }, { "setDay", "5" } }), { 1900, 1, 1 }, { 9999, 12, 31 }, today },
        // The month held to int's range is 2^31: August, 178956970 years on.
        { "parts past int's range are held to it", Value::dictionary({ { "startMonth", 1e308 } }), { 178958870, 8, 1 }, { 9999, 12, 31 },
            today },
    };
    for (auto const& c : cases) {
        auto picker = pick("pickDate", "k", "d1", c.options);
        ASSERT_TRUE(picker) << c.name;
        EXPECT_EQ(picker->datePickerMode(), UIDatePickerModeDate);
        EXPECT_EQ(picker->minimumDate()->localComponents(), c.earliest) << c.name;
        EXPECT_EQ(picker->maximumDate()->localComponents(), c.latest) << c.name;
        auto const initial = picker->date()->localComponents();
        EXPECT_EQ((Parts { initial.year, initial.month, initial.day }), (Parts { c.initial.year, c.initial.month, c.initial.day })) << c.name;
        // Cancelled and the loop run, so the next case's presented() finds its own picker.
        picker->cancel();
        loop.runUntilIdle();
    }
}

TEST_F(DatePicks, TheAnchorIsTheFramesCentreOrThePopover)
{
    auto centred = pick("pickDate", "k", "d1", Value::dictionary({ { "title", "When" } }));
    EXPECT_EQ(centred->title(), "When");
    // Without a popover, the picker points at a 1×1 rect at the frame's centre.
    EXPECT_EQ(centred->shownRect(), (CGRect { { 195, 422 }, { 1, 1 } }));
    EXPECT_EQ(centred->shownInView(), mainFrame());
    centred->cancel();
    loop.runUntilIdle();
    // left 10.7 becomes 10 and top stays 20. The string height is ignored and no width is given,
    // so the rect keeps its 1×1 size.
    auto anchored = pick("pickTime", "k", "d1", Value::dictionary({ { "popover", Value::dictionary({ { "left", 10.7 }, { "top", 20 }, { "height", "5" } }) } }));
    EXPECT_EQ(anchored->shownRect(), (CGRect { { 10, 20 }, { 1, 1 } }));
}

TEST_F(DatePicks, TimeOptionsPickACountDownForTwentyFourHoursOrATime)
{
    // Both __hours and __minutes together select the countdown mode: 8 × 3600 + 30 × 60 = 30600
    // seconds, and the date becomes today at 08:30.
    auto counting = pick("pickTime", "k", "t1", Value::dictionary({ { "__hours", 8 }, { "__minutes", 30 } }));
    EXPECT_EQ(counting->datePickerMode(), UIDatePickerModeCountDownTimer);
    EXPECT_EQ(counting->countDownDuration(), 30600);
    EXPECT_EQ(counting->date()->localComponents(), (NSDateComponents { 2024, 3, 31, 8, 30, 0 }));
    counting->confirm();
    loop.runUntilIdle();
    // Answers are local date texts in the form year/month/day hours:minutes:seconds.
    EXPECT_EQ(messages("t1"), (std::vector<Value> { "2024/03/31 08:30:00" }));

    auto huge = pick("pickTime", "k", "t3", Value::dictionary({ { "__hours", 1e308 }, { "__minutes", -1e308 } }));
    // The hours are held to int's largest value and the minutes to its smallest before the
    // multiplication.
    EXPECT_EQ(huge->countDownDuration(), 2147483647.0 * 3600 - 2147483648.0 * 60) << "held to int's range";
    huge->cancel();
    loop.runUntilIdle();

    // is24Hour false with only __hours gives the time mode. There is no countdown and the date
    // stays at now, since both parts are needed.
    auto clock = pick("pickTime", "k", "t2", Value::dictionary({ { "is24Hour", false }, { "__hours", 8 } }));
    EXPECT_EQ(clock->datePickerMode(), UIDatePickerModeTime);
    EXPECT_EQ(clock->countDownDuration(), 0);
    EXPECT_EQ(clock->date()->timeIntervalSince1970(), NSDate::date()->timeIntervalSince1970()) << "both parts are needed";
}

TEST_F(DatePicks, AnswersAreLocalDateTextsOrMinusTwoAndEachPickAnswersItsOwnCallback)
{
    auto first = pick("pickDate", "k1", "d1");
    // Both pending at once: the second picker shows over the first.
    auto second = pick("pickDate", "k2", "d2");
    ASSERT_NE(first, second);
    // Two picks are pending at once, and each answers only its own callback.
    EXPECT_EQ(plugin()->pendingPickCount(), 2u);

    second->choose(NSDate::dateWithLocalComponents({ 2024, 3, 5, 14, 7, 0 }));
    loop.runUntilIdle();
    first->cancel();
    loop.runUntilIdle();
    EXPECT_EQ(messages("d2"), (std::vector<Value> { "2024/03/05 14:07:00" }));
    auto cancelled = answers("d1");
    ASSERT_EQ(cancelled.size(), 1u);
    // A cancelled pick answers status 2 with code -2.
    EXPECT_EQ(cancelled[0].status(), 2);
    EXPECT_EQ(cancelled[0].message()["code"], Value(-2));
    EXPECT_EQ(plugin()->pendingPickCount(), 0u);

    // A numeric key still shows the picker, but confirming it records nothing under "d3".
    auto unkeyed = pick("pickDate", 7, "d3");
    ASSERT_TRUE(unkeyed) << "shown all the same";
    unkeyed->confirm();
    loop.runUntilIdle();
    EXPECT_TRUE(answers("d3").empty());
}

}
}
