/*
 * Tests how UIAlertController behaves when presented: when tapped actions run, what a tap outside
 * does for each idiom and style, when a popover controller exists, which rules throw, and how
 * full-screen modal styles affect the presenter's appearance callbacks. The fixture puts a
 * LoggingController named "root" in a visible key window, drains the run loop and clears the
 * shared controller log, so each test sees only its own entries. make builds alerts whose handlers
 * append their titles to ran. present shows an alert and drains the loop, so checks always follow
 * loop.runUntilIdle.
 */
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/controller_log.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uikit;
using uikittest::controllerLog;
using uikittest::LoggingController;

namespace {

class AlertControllerTest : public uikittest::UIKitFixture {
protected:
    AlertControllerTest()
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
        // The log is cleared last because setting the root and showing the window log appearance
        // entries of their own, which the tests' empty-log checks would otherwise see.
        controllerLog().clear();
    }

    // A controller whose actions log their titles when they run.
    Ref<UIAlertController> make(NSInteger style, std::vector<std::pair<std::string, NSInteger>> const& actions)
    {
        auto alert = UIAlertController::alertControllerWithTitle("T", "M", style);
        for (auto const& [title, actionStyle] : actions)
            alert->addAction(UIAlertAction::actionWithTitle(title, actionStyle, [this](Ref<UIAlertAction> a) { ran.push_back(a->title()); }));
        return alert;
    }

    void present(Ref<UIAlertController> const& alert)
    {
        // Presents with animation and then drains the loop, so the presentation has finished
        // before the test looks at it.
        root->presentViewControllerAnimatedCompletion(alert, true, nullptr);
        loop.runUntilIdle();
    }

    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    Ref<LoggingController> root = objc::make<LoggingController>("root");
    // Titles of the actions whose handlers ran, in running order. Tests that loop over cases clear
    // it themselves.
    std::vector<std::string> ran;
};

TEST_F(AlertControllerTest, ATappedActionRunsOnceAfterTheControllerWent)
{
    auto alert = make(UIAlertControllerStyleAlert, { { "OK", UIAlertActionStyleDefault }, { "No", UIAlertActionStyleCancel } });
    // Tapping an alert that is not presented answers false and runs nothing.
    EXPECT_FALSE(alert->tapAction(0)) << "not presented";
    present(alert);
    // An alert does not take root off screen, so root logs no disappearance.
    EXPECT_TRUE(controllerLog().empty()) << "the presenter stays on screen";

    // Tapping the cancel action at index 1 dismisses the alert at once but defers its handler: ran
    // stays empty and a second tap answers false until the loop drains.
    EXPECT_TRUE(alert->tapAction(1));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(alert->tapAction(0)) << "gone";
    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string> { "No" }));
    EXPECT_TRUE(controllerLog().empty());
}

TEST_F(AlertControllerTest, ATapBesideASheetIsItsCancelAction)
{
    // Each case gives the idiom, the style and whether a Cancel action is added, then whether
    // tapOutside answers true, whether the alert is still presented afterwards and which handlers
    // ran. For example, a phone sheet without Cancel ignores the tap and stays, while a pad sheet
    // without Cancel goes away and runs no handler.
    struct Case {
        char const* name;
        NSInteger idiom;
        NSInteger style;
        bool withCancel;
        bool tapped;
        bool stillPresented;
        std::vector<std::string> ran;
    } const cases[] = {
        { "phone sheet with cancel", UIUserInterfaceIdiomPhone, UIAlertControllerStyleActionSheet, true, true, false, { "Cancel" } },
        { "phone sheet without", UIUserInterfaceIdiomPhone, UIAlertControllerStyleActionSheet, false, false, true, {} },
        { "pad popover without", UIUserInterfaceIdiomPad, UIAlertControllerStyleActionSheet, false, true, false, {} },
        { "alert", UIUserInterfaceIdiomPhone, UIAlertControllerStyleAlert, true, false, true, {} },
    };
    for (auto const& c : cases) {
        // The idiom is set before make, so the controller is built under it.
        UIDevice::setUserInterfaceIdiom(c.idiom);
        ran.clear();
        std::vector<std::pair<std::string, NSInteger>> actions { { "A", UIAlertActionStyleDefault } };
        if (c.withCancel)
            actions.push_back({ "Cancel", UIAlertActionStyleCancel });
        auto alert = make(c.style, actions);
        present(alert);
        EXPECT_EQ(alert->tapOutside(), c.tapped) << c.name;
        loop.runUntilIdle();
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(root->presentedViewController() == alert, c.stillPresented) << c.name;
        // Dismisses whatever is still presented, so the next case presents onto a free root.
        root->dismissViewControllerAnimatedCompletion(false, nullptr);
        loop.runUntilIdle();
    }
}

TEST_F(AlertControllerTest, OnlyAPadSheetHasAPopoverToPointWith)
{
    // Before the idiom is set to pad, a sheet answers no popover, and on pad an alert still
    // answers none.
    EXPECT_EQ(make(UIAlertControllerStyleActionSheet, {})->popoverPresentationController(), nullptr);
    UIDevice::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    EXPECT_EQ(make(UIAlertControllerStyleAlert, {})->popoverPresentationController(), nullptr);
    auto sheet = make(UIAlertControllerStyleActionSheet, {});
    auto popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    // Asking twice answers the same object, so settings made on it stay.
    EXPECT_EQ(sheet->popoverPresentationController(), popover);
    popover->setSourceView(root->view());
    popover->setSourceRect({ { 195, 844 }, { 1, 1 } });
    EXPECT_EQ(popover->sourceView(), root->view());
    // Arrow directions are Any without being set.
    EXPECT_EQ(popover->permittedArrowDirections(), UIPopoverArrowDirectionAny);
}

TEST_F(AlertControllerTest, ThePlatformsRulesRaise)
{
    auto alert = make(UIAlertControllerStyleAlert, { { "No", UIAlertActionStyleCancel } });
    // A second cancel-style action throws objc::Exception.
    EXPECT_THROW(alert->addAction(UIAlertAction::actionWithTitle("Also no", UIAlertActionStyleCancel, nullptr)), objc::Exception);
    std::string placeholder;
    alert->addTextFieldWithConfigurationHandler([](Ref<UITextField> field) { field->setPlaceholder("name"); });
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "name");
    auto sheet = make(UIAlertControllerStyleActionSheet, {});
    // Text fields belong to the alert style only: adding one to a sheet throws, here with a null
    // handler.
    EXPECT_THROW(sheet->addTextFieldWithConfigurationHandler(nullptr), objc::Exception);
}

TEST_F(AlertControllerTest, FullScreenPresentationsTakeThePresenterOffScreenAndOverFullScreenOnesDoNot)
{
    // Both styles present and dismiss a modal without animation. Only full screen is expected to
    // log root disappearing and reappearing.
    for (NSInteger style : { UIModalPresentationFullScreen, UIModalPresentationOverFullScreen }) {
        controllerLog().clear();
        auto modal = objc::make<LoggingController>("modal");
        modal->setModalPresentationStyle(style);
        root->presentViewControllerAnimatedCompletion(modal, false, nullptr);
        loop.runUntilIdle();
        root->dismissViewControllerAnimatedCompletion(false, nullptr);
        loop.runUntilIdle();
        // Log entries take the form name.callback, with the name given to LoggingController.
        bool const rootLeft = std::find(controllerLog().begin(), controllerLog().end(), "root.viewWillDisappear") != controllerLog().end();
        bool const rootCameBack = std::find(controllerLog().begin(), controllerLog().end(), "root.viewWillAppear") != controllerLog().end();
        EXPECT_EQ(rootLeft, style == UIModalPresentationFullScreen) << style;
        EXPECT_EQ(rootCameBack, style == UIModalPresentationFullScreen) << style;
    }
}

}
