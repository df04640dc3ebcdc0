/*
 * Tests the window stack's menu and bar. show passes a store together with click, done and dismiss
 * blocks, and each block appends to log, so a test checks both which blocks ran and in what order.
 * store builds a model titled "More" with one item per title. The bar tests look at visibility,
 * height and where the bar sits among the stack's subviews.
 */
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_menu_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

class MenuAndBar : public RuntimeFixture {
protected:
    void SetUp() override
    {
        startApp();
        stack = app->app()->appWindow();
    }

    void TearDown() override
    {
        stack = nullptr;
        RuntimeFixture::TearDown();
    }

    Ref<QNDVNavMenuStore> store(std::vector<std::string> const& titles)
    {
        auto made = objc::make<QNDVNavMenuStore>();
        made->setTitle("More");
        std::vector<Ref<QNDVNavMenuItem>> items;
        for (auto const& title : titles) {
            items.push_back(objc::make<QNDVNavMenuItem>());
            items.back()->setTitle(title);
        }
        made->setMenuItemArray(items);
        return made;
    }

    void show(Ref<QNDVNavMenuStore> model)
    {
        stack->showMenu(std::move(model), [this] { log.push_back("click"); },
            [this](uikit::NSInteger index) { log.push_back("done " + std::to_string(index)); }, [this] { log.push_back("dismiss"); });
    }

    Ref<TMBAppWindowStack> stack;
    Log log;
};

TEST_F(MenuAndBar, TheButtonOpensTheListAndAChoiceClosesIt)
{
    show(store({ "a", "b" }));
    auto menu = stack->menuView();
    EXPECT_TRUE(stack->isMenuShown());
    // Items can only be chosen once the button has opened the list.
    EXPECT_FALSE(menu->chooseItem(0)) << "the list is not open";
    EXPECT_TRUE(menu->tapButton());
    EXPECT_TRUE(menu->isListOpen());
    // Index 2 is past the end of a two-item list and is refused.
    EXPECT_FALSE(menu->chooseItem(2));
    EXPECT_TRUE(menu->chooseItem(1));
    EXPECT_TRUE(menu->tapButton());
    EXPECT_TRUE(menu->tapOutside());
    // A choice logs "done" with its index and then "dismiss". The second tap reopens the list, and
    // a tap outside closes it with another "dismiss".
    EXPECT_EQ(log, (Log { "click", "done 1", "dismiss", "click", "dismiss" }));
}

TEST_F(MenuAndBar, DismissingClosesAnOpenListAndForgetsTheBlocks)
{
    show(store({ "a" }));
    stack->menuView()->tapButton();
    // This logs "dismiss" once. After it, taps log nothing, because the blocks are gone.
    stack->dismissMenu();
    EXPECT_FALSE(stack->isMenuShown());
    EXPECT_FALSE(stack->menuView()->tapOutside());
    stack->menuView()->tapButton();
    EXPECT_EQ(log, (Log { "click", "dismiss" }));

    auto model = store({});
    stack->setShowMenuStore(model);
    EXPECT_EQ(stack->showMenuStore(), model);
}

TEST_F(MenuAndBar, TheBarIsHiddenUntilShownAndStaysInFrontOfFrames)
{
    EXPECT_TRUE(stack->isBarHidden());
    // Before any setBarRect, the height is kBarHeight.
    EXPECT_EQ(stack->getBarRect().size.height, TMBAppWindowStack::kBarHeight);
    stack->setBarVisble(true);
    EXPECT_FALSE(stack->isBarHidden());
    stack->setBarRect({ { 0, 20 }, { 390, 44.5 } });
    EXPECT_EQ(stack->getBarRect().size.height, 44.5);

    show(store({}));
    auto frame = stack->createFrame("later", TMBCoreAppFrameKindWindow);
    stack->showFrame(frame);
    auto const& views = stack->subviews();
    EXPECT_EQ(views.back(), stack->menuView());
    // From the back, the menu is last and the new frame is two places below it, which leaves one
    // view between them.
    EXPECT_EQ(views[views.size() - 3], frame) << "the bar and the menu above the newest frame";
}

}
