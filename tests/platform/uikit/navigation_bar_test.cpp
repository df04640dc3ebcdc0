/*
 * Tests the navigation bar that a navigation controller owns. The checks cover its frame under the
 * status bar, the title and buttons built from the top controller's navigation item, and the
 * back-button rules. They also cover how bar tint, title attributes, a contained-in appearance
 * proxy and UINavigationBarAppearance choose colours and fonts, and how attributed text keeps its
 * runs. Each test builds its controllers and then forces layout with layoutIfNeeded before reading
 * the bar, because the bar's title and item buttons are checked only after a layout pass.
 */
#include "platform/foundation/ns_array.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;

namespace {

// A subclass that adds nothing, so that an appearance proxy can target bars inside it and leave
// other UINavigationController instances untouched.
class PickerLikeNavigation : public UINavigationController {
    OBJC_CLASS(PickerLikeNavigation, UINavigationController)
public:
    // Registers no selectors; the class differs from its base only by its identity.
    static void defineMethods(objc::ClassBuilder<PickerLikeNavigation>&) { }
    using UINavigationController::UINavigationController;
};

OBJC_DEFINE_CLASS(PickerLikeNavigation)

class NavigationBarTest : public uikittest::UIKitFixture { };

// Builds one dictionary entry that maps the font attribute to a system font of the given point
// size, so tests can compose attribute dictionaries in one expression.
foundation::NSDictionary::Entry fontEntry(CGFloat size) { return { NSFontAttributeName, UIFont::systemFontOfSize(size) }; }

TEST_F(NavigationBarTest, SitsUnderTheStatusBarAndShowsTheTopItem)
{
    auto root = objc::make<UIViewController>();
    root->setTitle("Albums");
    root->navigationItem()->setRightBarButtonItem(objc::make<UIBarButtonItem>()->initWithTitle("Cancel", 0, nullptr, {}));
    auto navigation = objc::make<UINavigationController>(root);
    auto bar = navigation->navigationBar();
    // The navigation view is laid out first, so the bar and the root view have their frames before
    // the bar lays out its own title and buttons.
    navigation->view()->layoutIfNeeded();
    bar->layoutIfNeeded();

    // The bar starts at y 20 under the status bar, spans the full screen width and is 44 high; the
    // opaque case below relies on these numbers.
    EXPECT_EQ(bar->frame(), (CGRect { { 0, 20 }, { UIScreen::mainScreen()->bounds().size.width, 44 } }));
    EXPECT_EQ(bar->backgroundView()->frame().origin.y, -20) << "the background reaches behind the status bar";
    EXPECT_EQ(bar->titleLabel()->text(), "Albums");
    ASSERT_EQ(bar->itemButtons().size(), 1u);
    EXPECT_EQ(bar->itemButtons()[0]->currentTitle(), "Cancel");
    EXPECT_EQ(root->view()->frame().origin.y, 0) << "a translucent bar lies over the content";

    bar->setTranslucent(false);
    // 64 is the 20-point status bar plus the 44-point bar.
    EXPECT_EQ(root->view()->frame().origin.y, 64) << "an opaque bar pushes the content under it";

    auto grid = objc::make<UIViewController>();
    grid->setTitle("Grid");
    // Pushed without animation, so the stack and the bar change at once and no run loop is needed.
    navigation->pushViewControllerAnimated(grid, false);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->text(), "Grid");
    ASSERT_EQ(bar->itemButtons().size(), 1u);
    // Checked with find rather than equality, so the expectation holds whatever else the button's
    // title carries besides the word.
    EXPECT_NE(bar->itemButtons()[0]->currentTitle().find("Back"), std::string::npos);
    grid->navigationItem()->setHidesBackButton(true);
    // The back item is set on root, the controller below grid, because the button leading back is
    // named by the item under the top one.
    root->navigationItem()->setBackBarButtonItem(objc::make<UIBarButtonItem>()->initWithTitle("Return", 0, nullptr, {}));
    // Marks the bar dirty so that layoutIfNeeded rebuilds its buttons from the changed items;
    // layoutIfNeeded alone skips a view that is not marked.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->itemButtons().empty()) << "a hidden back button";

    grid->navigationItem()->setHidesBackButton(false);
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    ASSERT_EQ(bar->itemButtons().size(), 1u);
    EXPECT_NE(bar->itemButtons()[0]->currentTitle().find("Return"), std::string::npos) << "the item below names the way back";
    // Simulates a tap by sending the touch-up-inside actions directly to the button.
    bar->itemButtons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(navigation->topViewController(), root) << "the back button pops";
}

TEST_F(NavigationBarTest, AppearanceAndAttributesChooseColoursAndFonts)
{
    auto root = objc::make<UIViewController>();
    root->setTitle("Photos");
    auto cancel = objc::make<UIBarButtonItem>()->initWithTitle("Cancel", 0, nullptr, {});
    root->navigationItem()->setRightBarButtonItem(cancel);
    // Uses the subclass so that the appearance proxy set below applies to this bar's buttons.
    auto navigation = objc::make<PickerLikeNavigation>(root);
    auto bar = navigation->navigationBar();
    // Loads the navigation controller's view; the returned reference is discarded.
    navigation->view();

    // 34/255 on each channel gives a dark grey tint; the bar's shown background is expected to
    // equal it until an appearance object replaces it.
    bar->setBarTintColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 1));
    bar->setTitleTextAttributes(foundation::NSDictionary::create({ { NSForegroundColorAttributeName, UIColor::whiteColor() }, fontEntry(19) }));
    // The proxy matches bar button items whose container is an instance of PickerLikeNavigation,
    // and it is set before the layout below so the built buttons pick up its red title colour.
    auto proxy = UIBarButtonItem::appearanceWhenContainedInInstancesOfClasses({ PickerLikeNavigation::staticClass() });
    proxy->setTitleTextAttributesForState(foundation::NSDictionary::create({ { NSForegroundColorAttributeName, UIColor::redColor() } }),
        UIControlStateNormal);
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->shownBackgroundColor()->isEqual(bar->barTintColor().get()));
    EXPECT_TRUE(bar->titleLabel()->textColor()->isEqual(UIColor::whiteColor().get()));
    EXPECT_EQ(bar->titleLabel()->font()->pointSize(), 19);
    ASSERT_EQ(bar->itemButtons().size(), 1u);
    EXPECT_TRUE(bar->itemButtons()[0]->currentTitleColor()->isEqual(UIColor::redColor().get())) << "the containing class's appearance";
    // The controller passed in is the context for the lookup. root sits inside a
    // PickerLikeNavigation, so the proxy's attributes are found, and a fresh controller with no
    // parent gets none.
    EXPECT_TRUE(cancel->effectiveTitleTextAttributes(UIControlStateNormal, root.get())) << "found through the controller's parent";
    EXPECT_FALSE(cancel->effectiveTitleTextAttributes(UIControlStateNormal, objc::make<UIViewController>().get()));

    // The opaque configuration comes first and the colour and font then override it. One object
    // serves as both the standard and the scroll-edge appearance.
    auto appearance = objc::make<UINavigationBarAppearance>();
    appearance->configureWithOpaqueBackground();
    appearance->setBackgroundColor(UIColor::blueColor());
    appearance->setShadowColor(UIColor::clearColor());
    appearance->setTitleTextAttributes(foundation::NSDictionary::create({ fontEntry(17) }));
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->shownBackgroundColor()->isEqual(UIColor::blueColor().get())) << "the appearance before the bar tint";
    EXPECT_EQ(bar->titleLabel()->font()->pointSize(), 17);
    EXPECT_EQ(bar->scrollEdgeAppearance(), appearance);
}

TEST_F(NavigationBarTest, AttributedTextKeepsItsRunsAndMeasures)
{
    // The first run is "Camera Roll", 11 characters in a 16-point font with no colour of its own.
    auto text = objc::make<NSMutableAttributedString>("Camera Roll", foundation::NSDictionary::create({ fontEntry(16) }).get());
    text->appendAttributedString(objc::make<NSAttributedString>("  (12)",
        foundation::NSDictionary::create({ fontEntry(16), { NSForegroundColorAttributeName, UIColor::lightGrayColor() } }).get()));
    EXPECT_EQ(text->string(), "Camera Roll  (12)");
    ASSERT_EQ(text->runs().size(), 2u);
    // The second run starts at 11, right after "Camera Roll", and covers the 6 characters of "
    // (12)", so 11 + 6 = 17 characters in all.
    EXPECT_EQ(text->runs()[1].start, 11u);
    EXPECT_EQ(text->runs()[1].length, 6u);
    EXPECT_FALSE(text->runs()[0].color) << "the label's colour for the name";

    auto label = objc::make<UILabel>();
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), "Camera Roll  (12)");
    CGSize const fits = label->sizeThatFits({});
    // The reference size is the whole string measured in a single 16-point font; both runs use
    // that font, so the widths should agree within 1.5 points.
    CGSize const plain = boundingSizeOfString("Camera Roll  (12)", {}, foundation::NSDictionary::create({ fontEntry(16) }).get());
    EXPECT_NEAR(fits.width, plain.width, 1.5) << "measured in the runs' font";
    // Setting plain text replaces the attributed text, so attributedText then reads as null.
    label->setText("plain");
    EXPECT_FALSE(label->attributedText());
}

}
