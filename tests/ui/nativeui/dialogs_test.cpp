/*
 * Tests the alert, confirm, prompt and actionSheet actions of the "nativeUI" plugin. Each test
 * calls an action through the fixture's bridge, finds the controller or older-system view it
 * shows, taps it, and reads what the callback id received after the loop runs. Newer systems get a
 * UIAlertController, or an H5CoreAlertViewController for top or bottom confirms. After
 * setSystemVersion(kOlderSystem), prompts and sheets become UIAlertView and UIActionSheet. The
 * tests also check the plugin's popup and uuid bookkeeping, closing by uuid with _NativeObj_close,
 * and that popups whose page has gone answer nothing.
 */
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeui/native_ui_fixture.h"

#include <gtest/gtest.h>

namespace nativeuitest {
namespace {

// Passed to JTDeviceOSInfo::setSystemVersion wherever a test wants the plugin's older-system
// branches. The setting stays in force for the rest of the test, so loops that mix systems set it
// again on each case.
constexpr int kOlderSystem = 2;

// Keeps the controller's action order, so a comparison checks both the labels and where each one
// sits.
std::vector<std::string> titlesOf(uikit::UIAlertController const& alert)
{
    std::vector<std::string> titles;
    for (auto const& action : alert.actions())
        titles.push_back(action->title());
    return titles;
}

// Parallel to titlesOf, so a case's expected styles line up index by index with its expected
// titles.
std::vector<uikit::NSInteger> stylesOf(uikit::UIAlertController const& alert)
{
    std::vector<uikit::NSInteger> styles;
    for (auto const& action : alert.actions())
        styles.push_back(action->style());
    return styles;
}

class Dialogs : public NativeUIFixture {
protected:
    // Taps the action, lets the alert go, and answers what the callback got last.
    Value tap(Ref<uikit::UIAlertController> const& alert, std::size_t index, std::string const& callbackId)
    {
        // EXPECT rather than ASSERT, so a failed tap still goes on to report what the callback
        // got.
        EXPECT_TRUE(alert->tapAction(index)) << index;
        // Answers reach the recorder only as the loop runs, so without this the messages would
        // still be empty.
        loop.runUntilIdle();
        auto got = messages(callbackId);
        // The "(none)" text makes a missing answer show up as a readable mismatch in the caller's
        // EXPECT_EQ, instead of calling back() on an empty vector.
        return got.empty() ? Value("(none)") : got.back();
    }
};

TEST_F(Dialogs, AnAlertShowsItsOneButtonAndAnswersItsIndex)
{
    // The inner array is message, callback id, title: "Saved." becomes the message and "Note" the
    // title.
    call("alert", Value::array({ "cb", Value::array({ "Saved.", "a1", "Note" }) }));
    auto alert = presented<uikit::UIAlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Note");
    EXPECT_EQ(alert->message(), "Saved.");
    EXPECT_EQ(titlesOf(*alert), (std::vector<std::string> { "OK" }));
    EXPECT_EQ(tap(alert, 0, "a1"), Value::dictionary({ { "index", 0 } }));
    // An edge confirm counts as one open popup while it is shown; a plain alert is never counted.
    EXPECT_EQ(plugin()->openPopupCount(), 0u) << "an alert is not tracked";
}

TEST_F(Dialogs, ConfirmOptionsRouteByTheirVerticalAlignment)
{
    // third is the confirm's third argument, either a plain title or an options dictionary. edge
    // says whether the H5CoreAlertViewController path is expected, and align is its expected
    // verticalAlign.
    struct Case {
        char const* name;
        Value third;
        bool edge;
        uikit::NSInteger align;
    } const cases[] = {
        { "a title", "Sure?", false, 0 },
        { "centre", Value::dictionary({ { "title", "T" }, { "verticalAlign", "center" } }), false, 0 },
        { "absent", Value::dictionary({ { "title", "T" } }), false, 0 },
        { "other", Value::dictionary({ { "verticalAlign", "middle" } }), false, 0 },
        { "top", Value::dictionary({ { "title", "T" }, { "verticalAlign", "top" } }), true, H5CoreAlertVerticalAlignTop },
        { "bottom", Value::dictionary({ { "verticalAlign", "bottom" }, { "buttons", Value::array({ "Y", "N", "Later" }) } }), true,
            H5CoreAlertVerticalAlignBottom },
    };
    // The recorder is cleared on each pass so that messages("c1") holds only this case's answer.
    for (auto const& c : cases) {
        app().recorder().clear();
        call("confirm", Value::array({ "cb", Value::array({ "Delete?", "c1", c.third }) }));
        // Only "top" and "bottom" take the edge path. "center", a missing key, an unknown value
        // such as "middle" and a plain title string all give a UIAlertController.
        if (c.edge) {
            auto edge = presented<H5CoreAlertViewController>();
            ASSERT_TRUE(edge) << c.name;
            EXPECT_EQ(edge->verticalAlign(), c.align) << c.name;
            EXPECT_EQ(edge->modalPresentationStyle(), uikit::UIModalPresentationOverFullScreen) << c.name;
            EXPECT_EQ(plugin()->openPopupCount(), 1u) << c.name;
            // Index 1 answers 1 in both branches: here it is the edge controller's second button,
            // and in the alert branch it is "Cancel". The "bottom" case's own Y/N/Later buttons
            // give the same answer.
            edge->tapButtonAtIndex(1);
            loop.runUntilIdle();
            // The test never dismisses the edge controller itself, so this shows that the plugin
            // does.
            EXPECT_EQ(presented<H5CoreAlertViewController>(), nullptr) << c.name << ": the plugin dismisses it";
        } else {
            auto alert = presented<uikit::UIAlertController>();
            ASSERT_TRUE(alert) << c.name;
            EXPECT_EQ(titlesOf(*alert), (std::vector<std::string> { "OK", "Cancel" })) << c.name;
            alert->tapAction(1);
            loop.runUntilIdle();
        }
        EXPECT_EQ(messages("c1"), (std::vector<Value> { 1 })) << c.name;
        EXPECT_EQ(plugin()->openPopupCount(), 0u) << c.name;
    }
}

TEST_F(Dialogs, AnEdgeConfirmWithoutACallbackIdStillGoesAwayWhenTapped)
{
    // A null callback id: the tap still has to dismiss the controller and drop it from the
    // open-popup count.
    call("confirm", Value::array({ "cb", Value::array({ "Delete?", nullptr, Value::dictionary({ { "verticalAlign", "top" } }) }) }));
    auto edge = presented<H5CoreAlertViewController>();
    ASSERT_TRUE(edge);
    edge->tapButtonAtIndex(0);
    loop.runUntilIdle();
    EXPECT_EQ(presented<H5CoreAlertViewController>(), nullptr);
    EXPECT_EQ(plugin()->openPopupCount(), 0u);

    // On the older system the same top confirm is still an edge controller, but it is presented
    // with UIModalPresentationAutomatic rather than OverFullScreen.
    JTDeviceOSInfo::setSystemVersion(kOlderSystem);
    call("confirm", Value::array({ "cb", Value::array({ "Delete?", "c2", Value::dictionary({ { "verticalAlign", "top" } }) }) }));
    ASSERT_TRUE(presented<H5CoreAlertViewController>());
    EXPECT_EQ(presented<H5CoreAlertViewController>()->modalPresentationStyle(), uikit::UIModalPresentationAutomatic);
}

TEST_F(Dialogs, PromptsAnswerTheButtonAndTheTypedText)
{
    using uikit::UIAlertActionStyleCancel;
    using uikit::UIAlertActionStyleDefault;
    // buttons is the prompt's fifth argument. An empty typed means nothing is entered, and answer
    // is what tapping the tapped index should report.
    struct Case {
        char const* name;
        Value buttons;
        std::vector<std::string> titles;
        std::vector<uikit::NSInteger> styles;
        std::string typed;
        std::size_t tapped;
        Value answer;
    } const cases[] = {
        { "own buttons", Value::array({ "Send", "Drop" }), { "Send", "Drop" }, { UIAlertActionStyleDefault, UIAlertActionStyleDefault },
            "hi", 1, Value::dictionary({ { "message", "hi" }, { "index", 1 } }) },
        { "OK without buttons", nullptr, { "OK", "Cancel" }, { UIAlertActionStyleDefault, UIAlertActionStyleCancel }, "", 0,
            Value::dictionary({ { "message", "" }, { "index", 0 } }) },
        { "Cancel without buttons", Value::array({}), { "OK", "Cancel" }, { UIAlertActionStyleDefault, UIAlertActionStyleCancel },
            "x", 1, Value::dictionary({ { "message", "x" }, { "index", 1 } }) },
    };
    for (auto const& c : cases) {
        // The arguments are message, callback id, title, placeholder and buttons; the placeholder
        // "your name" is checked below.
        call("prompt", Value::array({ "cb", Value::array({ "Name?", "p1", "Who", "your name", c.buttons }) }));
        auto alert = presented<uikit::UIAlertController>();
        ASSERT_TRUE(alert) << c.name;
        EXPECT_EQ(titlesOf(*alert), c.titles) << c.name;
        EXPECT_EQ(stylesOf(*alert), c.styles) << c.name;
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields()[0]->placeholder(), "your name");
        // With nothing typed, the answer's message is "", so the field starts empty.
        if (!c.typed.empty())
            alert->textFields()[0]->type(c.typed);
        // The answer pairs the field's text with the tapped index, for example {"message": "x",
        // "index": 1} for "Cancel" after typing "x".
        EXPECT_EQ(tap(alert, c.tapped, "p1"), c.answer) << c.name;
        EXPECT_EQ(presented<uikit::UIAlertController>(), nullptr) << c.name << ": a tapped prompt goes";
    }
}

TEST_F(Dialogs, AnOlderSystemsPromptIsAnAlertViewAnsweredWhenItWent)
{
    JTDeviceOSInfo::setSystemVersion(kOlderSystem);
    call("prompt", Value::array({ "cb", Value::array({ "Name?", "p1", "Who", "your name" }) }));
    auto views = uikit::UIAlertView::visibleAlertViews();
    ASSERT_EQ(views.size(), 1u);
    auto view = views[0];
    EXPECT_EQ(view->alertViewStyle(), uikit::UIAlertViewStylePlainTextInput);
    EXPECT_EQ(view->textFieldAtIndex(0)->placeholder(), "your name");
    // "Cancel" sits at index 1, so the confirming button is at index 0.
    EXPECT_EQ(view->buttonTitleAtIndex(1), "Cancel");
    view->textFieldAtIndex(0)->type("Ann");
    view->tapButtonAtIndex(0);
    // Right after the tap nothing has been recorded; the answer arrives only once the loop has
    // run.
    EXPECT_TRUE(messages("p1").empty()) << "the answer comes once it went";
    loop.runUntilIdle();
    EXPECT_EQ(messages("p1"), (std::vector<Value> { Value::dictionary({ { "message", "Ann" }, { "index", 0 } }) }));
    EXPECT_EQ(plugin()->openPopupCount(), 0u);
}

// Button entries of the sheet tables: P, Q (destructive), R and so on.
Value button(char const* title, bool destructive = false)
{
    // Only destructive entries carry a "style" key; the others have just a title.
    return destructive ? Value::dictionary({ { "title", title }, { "style", "DESTRUCTIVE" } }) : Value::dictionary({ { "title", title } });
}

// One script button list together with what both the newer and the older sheet form should show
// and answer for it.
struct SheetCase {
    char const* name;
    Value buttons;
    // The newer form: the controller's actions and their styles, cancel first.
    std::vector<std::string> actions;
    std::vector<uikit::NSInteger> styles;
    // The older form: the sheet's buttons in its own order, and what tapping each answers.
    std::vector<std::string> olderButtons;
    // olderAnswers[i] is the answer for tapping olderButtons[i]. In the first case, Q is shown
    // first but answers 2, its place among the script buttons counted from 1, and Cancel answers
    // 0.
    std::vector<std::int64_t> olderAnswers;
};

// With two destructives, only the first one (Q) moves to the front in the older form, and R keeps
// its place. Entries that are a bare string or have a numeric title are dropped, which gives the
// same result as the first case.
std::vector<SheetCase> sheetCases()
{
    using uikit::UIAlertActionStyleCancel, uikit::UIAlertActionStyleDefault, uikit::UIAlertActionStyleDestructive;
    return {
        { "P, Q destructive, R", Value::array({ button("P"), button("Q", true), button("R") }), { "Cancel", "P", "Q", "R" },
            { UIAlertActionStyleCancel, UIAlertActionStyleDefault, UIAlertActionStyleDestructive, UIAlertActionStyleDefault },
            { "Q", "P", "R", "Cancel" }, { 2, 1, 3, 0 } },
        { "a leading destructive", Value::array({ button("Q", true), button("P") }), { "Cancel", "Q", "P" },
            { UIAlertActionStyleCancel, UIAlertActionStyleDestructive, UIAlertActionStyleDefault }, { "Q", "P", "Cancel" }, { 1, 2, 0 } },
        { "two destructives", Value::array({ button("P"), button("Q", true), button("R", true), button("S") }), { "Cancel", "P", "Q", "R", "S" },
            { UIAlertActionStyleCancel, UIAlertActionStyleDefault, UIAlertActionStyleDestructive, UIAlertActionStyleDestructive,
                UIAlertActionStyleDefault },
            { "Q", "P", "R", "S", "Cancel" }, { 2, 1, 3, 4, 0 } },
        { "malformed entries skipped", Value::array({ "P?", button("P"), Value::dictionary({ { "title", 7 } }), button("Q", true), button("R") }),
            { "Cancel", "P", "Q", "R" },
            { UIAlertActionStyleCancel, UIAlertActionStyleDefault, UIAlertActionStyleDestructive, UIAlertActionStyleDefault },
            { "Q", "P", "R", "Cancel" }, { 2, 1, 3, 0 } },
    };
}

class ActionSheets : public Dialogs {
protected:
    // Opens a sheet titled "Pick" with an empty cancel text.
    void openSheet(Value buttons, std::string const& uuid = "u1", Value extra = {})
    {
        Value options = Value::dictionary({ { "title", "Pick" }, { "cancel", "" }, { "buttons", std::move(buttons) } });
        // Each key in extra overwrites or adds an option; the pad test uses this to add "popover".
        for (auto const& [key, value] : extra.asDictionary())
            options.set(key, value);
        // The arguments are options, callback id "s1", and the uuid that _NativeObj_close looks
        // the sheet up by.
        call("actionSheet", Value::array({ "cb", Value::array({ options, "s1", uuid }) }));
    }
};

TEST_F(ActionSheets, NewerSheetsNumberTheScriptsButtonsFromOneAndCancelZero)
{
    for (auto const& c : sheetCases()) {
        std::vector<Value> expected;
        // A fresh sheet is opened for each action index, because each tap dismisses the sheet.
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            openSheet(c.buttons);
            auto alert = presented<uikit::UIAlertController>();
            ASSERT_TRUE(alert) << c.name;
            EXPECT_EQ(alert->preferredStyle(), uikit::UIAlertControllerStyleActionSheet);
            EXPECT_EQ(titlesOf(*alert), c.actions) << c.name;
            EXPECT_EQ(stylesOf(*alert), c.styles) << c.name;
            // The answer is the action's position: Cancel comes first and answers 0, and script
            // buttons answer 1 to n. In "P, Q destructive, R", tapping R at position 3 answers 3.
            // tap reads the last message, so answers left from earlier passes do not matter.
            EXPECT_EQ(tap(alert, i, "s1"), Value(static_cast<std::int64_t>(i))) << c.name << " " << c.actions[i];
            EXPECT_EQ(plugin()->openPopupCount(), 0u) << c.name;
            // Once answered, the sheet's uuid entry is gone as well as its popup count.
            EXPECT_EQ(plugin()->closableObjectCount(), 0u) << c.name;
        }
    }
}

TEST_F(ActionSheets, OlderSheetsShowTheFirstDestructiveFirstAndAnswerLikeNewerOnes)
{
    JTDeviceOSInfo::setSystemVersion(kOlderSystem);
    for (auto const& c : sheetCases()) {
        for (std::size_t i = 0; i < c.olderButtons.size(); ++i) {
            // Cleared on each pass because the whole message vector is compared below.
            app().recorder().clear();
            openSheet(c.buttons);
            auto sheets = uikit::UIActionSheet::visibleActionSheets();
            ASSERT_EQ(sheets.size(), 1u) << c.name;
            auto sheet = sheets[0];
            std::vector<std::string> shown;
            for (uikit::NSInteger b = 0; b < sheet->numberOfButtons(); ++b)
                shown.push_back(sheet->buttonTitleAtIndex(b));
            EXPECT_EQ(shown, c.olderButtons) << c.name;
            // Every case has a destructive button, and in the older form the first one is always
            // at index 0.
            EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
            EXPECT_EQ(sheet->shownInView(), mainFrame());
            sheet->tapButtonAtIndex(static_cast<uikit::NSInteger>(i));
            loop.runUntilIdle();
            // The older sheet answers in the newer numbering, even though its buttons are shown in
            // a different order.
            EXPECT_EQ(messages("s1"), (std::vector<Value> { c.olderAnswers[i] })) << c.name << " " << c.olderButtons[i];
            EXPECT_EQ(plugin()->openPopupCount(), 0u);
        }
    }
}

TEST_F(ActionSheets, NothingIsShownWithoutATitleACancelTextOrAButton)
{
    // A numeric "cancel", no title and a bare-string button: there is nothing to show, so no sheet
    // appears and no popup or uuid is recorded.
    call("actionSheet", Value::array({ "cb", Value::array({ Value::dictionary({ { "cancel", 3 }, { "buttons", Value::array({ "x" }) } }), "s1", "u1" }) }));
    EXPECT_EQ(presented<uikit::UIAlertController>(), nullptr);
    EXPECT_EQ(plugin()->openPopupCount(), 0u);
    EXPECT_EQ(plugin()->closableObjectCount(), 0u);
    // Five seconds of loop time give any delayed answer the chance to arrive; none does.
    loop.advance(5);
    EXPECT_TRUE(answers("s1").empty());
}

TEST_F(ActionSheets, OnThePadASheetPointsAtItsRectangleOrTheBottomCentre)
{
    uikit::UIDevice::setUserInterfaceIdiom(uikit::UIUserInterfaceIdiomPad);
    struct Case {
        char const* name;
        Value popover;
        CGRect rect;
    } const cases[] = {
        { "none", nullptr, { { 195, 844 }, { 1, 1 } } },
        { "zero width", Value::dictionary({ { "left", 10 }, { "top", 20 }, { "width", 0 }, { "height", 30 } }), { { 195, 844 }, { 1, 1 } } },
        { "given", Value::dictionary({ { "left", 10 }, { "top", 20 }, { "width", 40 }, { "height", 30 } }), { { 10, 20 }, { 40, 30 } } },
    };
    for (auto const& c : cases) {
        // A null case leaves out the "popover" key altogether, rather than passing it as null.
        Value extra = c.popover.isNull() ? Value::dictionary({}) : Value::dictionary({ { "popover", c.popover } });
        openSheet(Value::array({ button("P") }), "u1", extra);
        auto alert = presented<uikit::UIAlertController>();
        ASSERT_TRUE(alert);
        auto popover = alert->popoverPresentationController();
        ASSERT_TRUE(popover) << c.name;
        EXPECT_EQ(popover->sourceView(), mainFrame()) << c.name;
        EXPECT_EQ(popover->sourceRect(), c.rect) << c.name;
        EXPECT_EQ(popover->permittedArrowDirections(), uikit::UIPopoverArrowDirectionAny);
        // Tapping dismisses this case's sheet, so the next case's presented() finds its own sheet.
        tap(alert, 0, "s1");
    }
}

TEST_F(ActionSheets, AScriptClosesAnOpenSheetOnceByItsUuid)
{
    openSheet(Value::array({ button("P") }));
    ASSERT_TRUE(presented<uikit::UIAlertController>());
    // Closing by uuid dismisses the sheet at once, without waiting for the loop.
    call("_NativeObj_close", Value::array({ "u1" }));
    EXPECT_EQ(presented<uikit::UIAlertController>(), nullptr);
    // A second close of the same uuid, an unknown uuid and a close with no argument all add
    // nothing: exactly one -1 is recorded.
    call("_NativeObj_close", Value::array({ "u1" }));
    call("_NativeObj_close", Value::array({ "never" }));
    call("_NativeObj_close", Value::array({}));
    loop.runUntilIdle();
    // A sheet closed by script answers -1.
    EXPECT_EQ(messages("s1"), (std::vector<Value> { -1 }));
    EXPECT_EQ(plugin()->openPopupCount(), 0u);
    EXPECT_EQ(plugin()->closableObjectCount(), 0u);

    app().recorder().clear();
    openSheet(Value::array({ button("P") }), "u2");
    // Index 1 is "P", which answers 1. The later close by the spent uuid adds no -1.
    tap(presented<uikit::UIAlertController>(), 1, "s1");
    call("_NativeObj_close", Value::array({ "u2" }));
    EXPECT_EQ(messages("s1"), (std::vector<Value> { 1 })) << "a sheet answered is not closed again";

    app().recorder().clear();
    // A null callback id with uuid "u4": the close still dismisses the sheet, but nothing at all
    // is recorded.
    call("actionSheet", Value::array({ "cb", Value::array({ Value::dictionary({ { "title", "T" } }), nullptr, "u4" }) }));
    ASSERT_TRUE(presented<uikit::UIAlertController>());
    call("_NativeObj_close", Value::array({ "u4" }));
    EXPECT_EQ(presented<uikit::UIAlertController>(), nullptr);
    EXPECT_TRUE(app().recorder().results().empty()) << "no callback id, no answer";

    // For the older sheet, the close gives exactly one -1, with no second answer from the sheet's
    // own dismissal.
    JTDeviceOSInfo::setSystemVersion(kOlderSystem);
    app().recorder().clear();
    openSheet(Value::array({ button("P") }), "u3");
    call("_NativeObj_close", Value::array({ "u3" }));
    EXPECT_TRUE(uikit::UIActionSheet::visibleActionSheets().empty());
    EXPECT_EQ(messages("s1"), (std::vector<Value> { -1 })) << "the sheet's own dismissal answers nothing more";
}

// Each kind of popup, opened by a page that then goes: tapping the popup afterwards answers
// nothing and touches nothing freed.
TEST_F(Dialogs, PopupsOutliveTheirPluginCleanly)
{
    // call is the inner argument array passed after "cb", and older picks the system version for
    // the case.
    struct Case {
        char const* name;
        bool older;
        char const* action;
        Value call;
    } const cases[] = {
        { "alert", false, "alert", Value::array({ "m", "k" }) },
        { "confirm", false, "confirm", Value::array({ "m", "k", "t" }) },
        { "edge confirm", false, "confirm", Value::array({ "m", "k", Value::dictionary({ { "verticalAlign", "bottom" } }) }) },
        { "prompt", false, "prompt", Value::array({ "m", "k" }) },
        { "older prompt", true, "prompt", Value::array({ "m", "k" }) },
        { "sheet", false, "actionSheet", Value::array({ Value::dictionary({ { "buttons", Value::array({ button("P") }) } }), "k", "u" }) },
        { "older sheet", true, "actionSheet", Value::array({ Value::dictionary({ { "buttons", Value::array({ button("P") }) } }), "k", "u" }) },
    };
    for (auto const& c : cases) {
        // Set on every pass, because the previous case may have left the older version in force.
        JTDeviceOSInfo::setSystemVersion(c.older ? kOlderSystem : JTDeviceOSInfo::kDefaultSystemVersion);
        auto page = openPage();
        // Held weakly, so the check after closing can see that the plugin was freed.
        Weak<TGNativeUI> weak = plugin(page);
        call(c.action, Value::array({ "cb", c.call }), page);
        // Both are captured before the page closes, so the popups can still be tapped after their
        // plugin has gone.
        auto controller = presented<uikit::UIViewController>();
        auto legacy = uikit::UILegacyModalView::visibleViews();
        closePage(page);
        // closePage runs the loop, so by this point the page's plugin must already be freed.
        EXPECT_FALSE(weak.lock()) << c.name << ": the plugin went with its page";

        if (auto alert = objc::ref_cast<uikit::UIAlertController>(controller))
            alert->tapAction(0);
        if (auto edge = objc::ref_cast<H5CoreAlertViewController>(controller))
            edge->tapButtonAtIndex(0);
        for (auto const& view : legacy)
            view->tapButtonAtIndex(0);
        loop.runUntilIdle();
        // Nothing may be recorded under "k" for the closed page's frame.
        EXPECT_TRUE(app().recorder().resultsFor(page->frameID(), "k").empty()) << c.name;
        // Clears whatever is still shown, so the next case's presented() and visibleViews() see
        // only its own popup.
        root->dismissViewControllerAnimatedCompletion(false, nullptr);
        for (auto const& view : uikit::UILegacyModalView::visibleViews())
            view->dismissWithClickedButtonIndex(0, false);
        loop.runUntilIdle();
    }
}

}
}
