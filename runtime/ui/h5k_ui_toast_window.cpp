/*
 * Gives the toast its own top-level window, sized to the target view's rect or to the whole screen
 * when there is none. show puts the window in a static list, which keeps it alive while shown.
 * When the toast removes itself, willRemoveSubview hides the window and drops it from the list.
 */
#include "runtime/ui/h5k_ui_toast_window.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>

namespace {

std::vector<Ref<H5KUIToastWindow>>& shown()
{
    static std::vector<Ref<H5KUIToastWindow>> windows;
    return windows;
}

}

OBJC_DEFINE_CLASS(H5KUIToastWindow)

void H5KUIToastWindow::defineMethods(objc::ClassBuilder<H5KUIToastWindow>& b)
{
    b.method("initWithSuperView:withType:", &H5KUIToastWindow::initWithSuperView);
    b.method("show:", &H5KUIToastWindow::show);
    b.method("hide:", &H5KUIToastWindow::hide);
}

Ref<H5KUIToastWindow> H5KUIToastWindow::initWithSuperView(Ref<uikit::UIView> superView, bool richText)
{
    // Converts the view's bounds into its window's coordinates through a null target view, so this
    // window lines up over that view.
    setFrame(superView ? superView->convertRectToView(superView->bounds(), nullptr) : uikit::UIScreen::mainScreen()->bounds());
    setWindowLevel(kWindowLevel);
    setUserInteractionEnabled(false);
    m_toast = objc::make<H5KUIToast>()->initWithSuperView(Ref<uikit::UIView>(this), richText);
    return Ref<H5KUIToastWindow>(this);
}

void H5KUIToastWindow::show(bool animated)
{
    if (!m_toast)
        return;
    Ref<H5KUIToastWindow> self(this);
    // Added only once, so showing twice does not hold the window twice.
    if (std::find(shown().begin(), shown().end(), self) == shown().end())
        shown().push_back(self);
    addSubview(m_toast);
    setHidden(false);
    m_toast->show(animated);
}

void H5KUIToastWindow::hide(bool animated)
{
    if (m_toast)
        m_toast->hide(animated);
}

void H5KUIToastWindow::willRemoveSubview(Ref<uikit::UIView> view)
{
    // Only the toast's own removal hides the window; other subviews are ignored.
    if (view != m_toast)
        return;
    setHidden(true);
    // Let go on a later turn: the removal is still running on this window.
    dispatch::MainLoop::main().post([self = Ref<H5KUIToastWindow>(this)] { std::erase(shown(), self); });
}

std::vector<Ref<H5KUIToastWindow>> const& H5KUIToastWindow::shownWindows() { return shown(); }
