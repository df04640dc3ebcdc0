// The window stack's title bar and menu.

#include "runtime/window/tmb_app_window_stack.h"

#include "platform/dispatch/main_thread_check.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_menu_view.h"

bool TMBAppWindowStack::isBarHidden() const { return m_bar->isHidden(); }

void TMBAppWindowStack::setBarVisble(bool visible)
{
    VX_CHECK_MAIN_THREAD();
    m_bar->setHidden(!visible);
}

CGRect TMBAppWindowStack::getBarRect() const { return m_bar->frame(); }

void TMBAppWindowStack::setBarRect(CGRect rect)
{
    // The menu is placed again from every new bar rect, so the menu button moves and resizes with
    // the bar.
    m_bar->setFrame(rect);
    m_menu->placeInBar(rect);
}

void TMBAppWindowStack::showMenu(Ref<QNDVNavMenuStore> store, MenuClickBlock onClick, MenuDoneBlock onDone, MenuDismissBlock onDismiss)
{
    VX_CHECK_MAIN_THREAD();
    // The model is kept here beyond this show: dismissMenu leaves it, and only setShowMenuStore
    // replaces it.
    m_showMenuStore = store;
    m_menu->setMenu(std::move(store), std::move(onClick), std::move(onDone), std::move(onDismiss));
    // Placed from the bar's current frame even while the bar is hidden.
    m_menu->placeInBar(m_bar->frame());
    m_menu->setHidden(false);
    raiseBarAndMenu();
}

void TMBAppWindowStack::dismissMenu()
{
    VX_CHECK_MAIN_THREAD();
    // Clearing before hiding drops the list, model and blocks held by the menu view;
    // m_showMenuStore is left as it is.
    m_menu->clear();
    m_menu->setHidden(true);
}

bool TMBAppWindowStack::isMenuShown() const { return !m_menu->isHidden(); }

Ref<QNDVNavMenuStore> TMBAppWindowStack::showMenuStore() const { return m_showMenuStore; }

void TMBAppWindowStack::setShowMenuStore(Ref<QNDVNavMenuStore> store) { m_showMenuStore = std::move(store); }

Ref<TMBAppMenuView> TMBAppWindowStack::menuView() const { return m_menu; }

void TMBAppWindowStack::raiseBarAndMenu()
{
    // Bar first, then menu, so the menu ends up above the bar and both above every frame and
    // native view.
    bringSubviewToFront(m_bar);
    bringSubviewToFront(m_menu);
}

void TMBAppWindowStack::layoutSubviews()
{
    // A bar with no height yet gets 44 points; its origin is kept and its width follows the stack.
    // Example: bounds 375 wide, bar frame zero gives {0, 0, 375, 44}, passed through setBarRect so
    // the menu follows.
    CGRect bar = m_bar->frame();
    if (bar.size.height <= 0)
        bar.size.height = kBarHeight;
    bar.size.width = bounds().size.width;
    setBarRect(bar);
}
