/*
 * Tests the legacy action sheet and alert view: button numbering, the order in which a tap or a
 * dismissal from code reaches the delegate, the system keeping a shown alert alive, and the text
 * fields each alert style provides. ModalDelegate registers one set of three C++ methods under
 * both the alertView: and the actionSheet: selector families, logging each call as "clicked",
 * "will" or "did" with its index. Click and will-dismiss arrive during the tap, while did-dismiss
 * comes only after the main loop runs, so every test runs the loop before checking the full log.
 */
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_alert_view.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uikit;

namespace uikittest {

// Logs the delegate calls of both kinds as "call index".
class ModalDelegate : public NSObject {
    OBJC_CLASS(ModalDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ModalDelegate>& b)
    {
        // One loop registers both families; the sender is taken as a plain NSObject, so one method
        // serves either kind of view.
        for (std::string kind : { "alertView", "actionSheet" }) {
            b.method(objc::Sel(kind + ":clickedButtonAtIndex:"), &ModalDelegate::clicked);
            b.method(objc::Sel(kind + ":willDismissWithButtonIndex:"), &ModalDelegate::willDismiss);
            b.method(objc::Sel(kind + ":didDismissWithButtonIndex:"), &ModalDelegate::didDismiss);
        }
    }
    void clicked(Ref<NSObject>, NSInteger index) { calls.push_back("clicked " + std::to_string(index)); }
    void willDismiss(Ref<NSObject>, NSInteger index) { calls.push_back("will " + std::to_string(index)); }
    void didDismiss(Ref<NSObject>, NSInteger index) { calls.push_back("did " + std::to_string(index)); }

    std::vector<std::string> calls;
};

}

OBJC_DEFINE_CLASS(uikittest::ModalDelegate)

namespace {

using uikittest::ModalDelegate;
using Calls = std::vector<std::string>;

class LegacyModalViewTest : public uikittest::UIKitFixture {
protected:
    // Each test gets a new delegate with an empty log.
    Ref<ModalDelegate> delegate = objc::make<ModalDelegate>();
};

// Traced: with everything given at creation, the destructive button is 0, the others follow, and
// cancel comes last at 3; a title added later lands after cancel, which keeps index 1; with no
// buttons at all, both indexes are -1.
TEST_F(LegacyModalViewTest, SheetButtonsAreNumberedDestructiveFirstThenOthersThenCancel)
{
    struct Case {
        char const* name;
        std::optional<std::string> cancel;
        std::optional<std::string> destructive;
        std::vector<std::string> others;
        std::vector<std::string> added;
        std::vector<std::string> titles;
        NSInteger cancelIndex;
        NSInteger destructiveIndex;
    } const cases[] = {
        { "all at creation", "C", "D", { "A", "B" }, {}, { "D", "A", "B", "C" }, 3, 0 },
        { "added later come after the cancel button", "C", std::nullopt, { "A" }, { "B" }, { "A", "C", "B" }, 1, -1 },
        { "nothing", std::nullopt, std::nullopt, {}, {}, {}, -1, -1 },
    };
    for (auto const& c : cases) {
        // initWithTitle returns the sheet, so the make and init calls chain.
        auto sheet = objc::make<UIActionSheet>()->initWithTitle("T", nullptr, c.cancel, c.destructive, c.others);
        for (auto const& title : c.added)
            sheet->addButtonWithTitle(title);
        std::vector<std::string> titles;
        for (NSInteger i = 0; i < sheet->numberOfButtons(); ++i)
            titles.push_back(sheet->buttonTitleAtIndex(i));
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex) << c.name;
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex) << c.name;
    }
}

TEST_F(LegacyModalViewTest, ATapIsAClickThenADismissalAndADismissalFromCodeIsNoClick)
{
    auto sheet = objc::make<UIActionSheet>()->initWithTitle("T", delegate, "C", "D", { "A" });
    auto host = objc::make<UIView>();
    // Before the sheet is shown, a tap returns false.
    EXPECT_FALSE(sheet->tapButtonAtIndex(1)) << "not shown";
    sheet->showInView(host);
    EXPECT_EQ(sheet->shownInView(), host);
    EXPECT_EQ(UIActionSheet::visibleActionSheets(), (std::vector<Ref<UIActionSheet>> { sheet }));
    // Index 1 is "A", since the destructive "D" is 0; the click and the will-dismiss arrive during
    // the tap, and the did-dismiss only after the loop runs.
    EXPECT_TRUE(sheet->tapButtonAtIndex(1));
    EXPECT_EQ(delegate->calls, (Calls { "clicked 1", "will 1" }));
    loop.runUntilIdle();
    EXPECT_EQ(delegate->calls, (Calls { "clicked 1", "will 1", "did 1" }));
    EXPECT_TRUE(UIActionSheet::visibleActionSheets().empty());

    delegate->calls.clear();
    sheet->showInView(host);
    // Dismissing from code sends no click, only will and did, with the index given here.
    sheet->dismissWithClickedButtonIndex(-1, true);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->calls, (Calls { "will -1", "did -1" }));
}

// The only strong reference to the alert ends with the inner scope; the weak one still locks
// because the alert is shown, and it fails once the tap on cancel has dismissed the alert and the
// loop has run.
TEST_F(LegacyModalViewTest, TheSystemHoldsAShownViewUntilItIsDismissed)
{
    Weak<UIAlertView> weak;
    {
        auto alert = objc::make<UIAlertView>()->initWithTitle("T", "M", nullptr, "Cancel", {});
        alert->show();
        weak = alert;
    }
    ASSERT_TRUE(weak.lock());
    weak.lock()->tapButtonAtIndex(0);
    loop.runUntilIdle();
    EXPECT_FALSE(weak.lock());
}

TEST_F(LegacyModalViewTest, AnAlertNumbersItsCancelButtonFirstAndHasTheFieldsOfItsStyle)
{
    auto alert = objc::make<UIAlertView>()->initWithTitle("T", "M", delegate, "Cancel", { "OK", "Later" });
    // The alert numbers cancel first, so "OK" is 1 and "Later" is 2.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Later");
    // The default style has no text field, so index 0 throws; plain text input gives exactly one
    // field, which is not secure, so index 1 throws.
    EXPECT_THROW(alert->textFieldAtIndex(0), objc::Exception);
    alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    auto field = alert->textFieldAtIndex(0);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_THROW(alert->textFieldAtIndex(1), objc::Exception);

    alert->show();
    // The text typed into the shown alert is still there after the alert has been dismissed.
    field->type("typed");
    EXPECT_TRUE(field->isEditing());
    alert->tapButtonAtIndex(1);
    loop.runUntilIdle();
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "typed");
    EXPECT_EQ(delegate->calls, (Calls { "clicked 1", "will 1", "did 1" }));
}

}
